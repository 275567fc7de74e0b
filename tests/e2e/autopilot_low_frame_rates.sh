# At a low frame rate the engine ramps slowly, and with the tutorial shown
# (a fresh data folder) the pause it makes shifts every later moment: the
# autopilot must still lift straight off the pad before it turns, and
# complete the levels with hurdles near the pad. The whole grid of levels,
# missions and rates is in scripts/soak.
source "$(dirname "$0")/lib.bash"
for case in "10 5" "10 6" "10 7" "10 10" "15 6" "15 10"; do
    read -r fps level <<<"$case"
    data="$WORK/d$fps-$level"
    run --headless --fps "$fps" --data-dir "$data" --level "$level" --autopilot --quit-after 900 ||
        fail "exit $? at $fps fps on level $level"
    [[ "$RESULT" == "result: complete mission=1 level=$level "* ]] ||
        fail "not complete at $fps fps on level $level: $RESULT"
    [[ "$(pref "$data" tut2)" == "1" ]] || fail "the tutorial was not shown and dismissed"
done
echo ok
