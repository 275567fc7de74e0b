# The autopilot completes the hardest level, hurdles and all.
source "$(dirname "$0")/lib.bash"
data="$WORK/data"
run --headless --data-dir "$data" --mission 1 --level 10 --autopilot --quit-after 600 || fail "exit $?"
[[ "$RESULT" == "result: complete mission=1 level=10 "* ]] || fail "not complete: $RESULT"
expected=$(( 10 * 500 + $(bonus "$(field remaining)") ))
points=$(pref "$data" totalPoints)
[[ "$points" == "$expected" ]] || fail "totalPoints $points, expected $expected"
ev=$(game_events "$data")
[[ "$ev" == "Start Start_Level_10 Complete Complete_Level_10" ]] || fail "analytics events: $ev"
echo ok
