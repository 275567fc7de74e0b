# The autopilot completes level 1 from a fresh data folder; progress, score
# and analytics are stored as the game promises.
source "$(dirname "$0")/lib.bash"
data="$WORK/data"
run --headless --data-dir "$data" --mission 1 --level 1 --autopilot --quit-after 600 || fail "exit $?"
[[ "$RESULT" == "result: complete mission=1 level=1 "* ]] || fail "not complete: $RESULT"
[[ "$(pref "$data" unlockedMissions)" == "1_2" ]] || fail "unlockedMissions is $(pref "$data" unlockedMissions)"
# The level bonus (500 a level) and the seconds left, rounded halves to even.
expected=$(( 500 + $(bonus "$(field remaining)") ))
points=$(pref "$data" totalPoints)
[[ "$points" == "$expected" ]] || fail "totalPoints $points, expected $expected"
ev=$(game_events "$data")
[[ "$ev" == "Start Start_Level_01 Complete Complete_Level_01" ]] || fail "analytics events: $ev"
[[ -s "$data/log.txt" ]] || fail "no log.txt"
echo ok
