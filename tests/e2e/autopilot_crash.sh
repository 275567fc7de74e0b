# Setting the helicopter down on the hillside loses the level.
source "$(dirname "$0")/lib.bash"
data="$WORK/data"
run --headless --data-dir "$data" --level 1 --autopilot=crash --quit-after 120 || fail "exit $?"
[[ "$RESULT" == "result: over mission=1 level=1 "* ]] || fail "not over: $RESULT"
ev=$(game_events "$data")
[[ "$ev" == "Start Start_Level_01 Fail Fail_Level_01" ]] || fail "analytics events: $ev"
[[ "$(pref "$data" unlockedMissions 2>/dev/null || echo 1_1)" == "1_1" ]] || fail "a lost level unlocked progress"
echo ok
