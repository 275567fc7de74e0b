# A run maps only the libraries it uses: a headless level opens neither SDL
# nor libcurl, a window opens SDL, and the menus open libcurl for the
# catalogue. What was opened is read from the dynamic loader's own log.
source "$(dirname "$0")/lib.bash"
# loads NAME ARGS... : runs the game, the loader's log in $WORK/loads
loads() {
    LD_DEBUG=files LD_DEBUG_OUTPUT="$WORK/loads" "$GAME" "$@" >"$WORK/out" 2>"$WORK/err" ||
        fail "exit $? for $*: $(tail -3 "$WORK/err")"
}
# grep reads the files itself: with pipefail, cat killed by the early exit of
# grep -q would turn a match into a failure.
opened() { grep -q "file=$1" "$WORK"/loads.*; }
loads --headless --data-dir "$WORK/level" --level 1 --quit-after 1
! opened libSDL2 || fail "a headless level loaded SDL"
! opened libcurl || fail "a headless level loaded libcurl"
rm -f "$WORK"/loads.*
loads --headless --data-dir "$WORK/menu" --scene MainMenu --quit-after 2
grep -q "process games" "$WORK/menu/log.txt" || fail "the catalogue was not read"
opened libcurl || fail "the menus read the catalogue without loading libcurl"
rm -f "$WORK"/loads.*
loads --data-dir "$WORK/window" --level 1 --quit-after 0.1
opened libSDL2 || fail "a window run did not load SDL"
echo ok
