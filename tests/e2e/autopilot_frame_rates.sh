# The controls move one step per frame, so a slow machine or a fast display
# changes how the helicopter answers; the autopilot still completes a level
# with hurdles on the way, and still crashes when asked, at each rate.
source "$(dirname "$0")/lib.bash"
for fps in 20 30 120; do
    run --headless --fps "$fps" --data-dir "$WORK/fly$fps" --level 6 --autopilot --quit-after 600 ||
        fail "exit $? at $fps fps"
    [[ "$RESULT" == "result: complete mission=1 level=6 "* ]] || fail "not complete at $fps fps: $RESULT"
    run --headless --fps "$fps" --data-dir "$WORK/crash$fps" --level 2 --autopilot=crash --quit-after 300 ||
        fail "exit $? at $fps fps"
    [[ "$RESULT" == "result: over "* ]] || fail "no crash at $fps fps: $RESULT"
done
echo ok
