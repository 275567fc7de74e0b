# An offscreen window run writes its last frame: the chase view with the HUD.
source "$(dirname "$0")/lib.bash"
export SDL_VIDEODRIVER=offscreen
run --data-dir "$WORK/data" --level 1 --quit-after 8 --window 640x360 --screenshot "$WORK/shot.png" ||
    fail "exit $?"
[[ "$RESULT" == "result: running mission=1 level=1 "* ]] || fail "unexpected result: $RESULT"
python3 "$(dirname "$0")/png_stats.py" "$WORK/shot.png" 640 360 || fail "screenshot has no content"
echo ok
