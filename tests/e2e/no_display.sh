# With no display to open a window on, a windowed run says so, points at
# --headless and exits 1 at once, instead of flying in an invisible window.
source "$(dirname "$0")/lib.bash"
code=0
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u XDG_RUNTIME_DIR \
    "$GAME" --data-dir "$WORK/data" --level 1 >"$WORK/out" 2>"$WORK/err" || code=$?
[[ $code -eq 1 ]] || fail "exited $code, expected 1"
grep -q "no display" "$WORK/err" || fail "no word of the display: $(cat "$WORK/err")"
grep -q -- "--headless" "$WORK/err" || fail "no --headless hint: $(cat "$WORK/err")"
# Asked for by name, the offscreen driver still serves captures and tests.
SDL_VIDEODRIVER=offscreen run --data-dir "$WORK/data" --level 1 --quit-after 0.5 || fail "offscreen: exit $?"
echo ok
