# The autopilot completes level 1 from a fresh data folder; progress, score
# and analytics are stored as the game promises.
source "$(dirname "$0")/lib.bash"
data="$WORK/data"
run --headless --data-dir "$data" --mission 1 --level 1 --autopilot --quit-after 600 || fail "exit $?"
[[ "$RESULT" == "result: complete mission=1 level=1 "* ]] || fail "not complete: $RESULT"
[[ "$(pref "$data" unlockedMissions)" == "1_2" ]] || fail "unlockedMissions is $(pref "$data" unlockedMissions)"
remaining=$(field remaining)
expected=$(python3 -c "import sys; print(round(float(sys.argv[1])) + 500)" "$remaining")
points=$(pref "$data" totalPoints)
# The shown remaining time is rounded to a tenth; allow the bonus to differ by one.
(( points >= expected - 1 && points <= expected + 1 )) || fail "totalPoints $points, expected about $expected"
ev=$(events "$data" | tr '\n' ' ')
for e in Start Start_Level_01 Complete Complete_Level_01; do
    grep -qw "$e" <<<"$ev" || fail "analytics lacks $e: $ev"
done
[[ -s "$data/log.txt" ]] || fail "no log.txt"
echo ok
