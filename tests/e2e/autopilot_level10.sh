# The autopilot completes the hardest level, hurdles and all.
source "$(dirname "$0")/lib.bash"
data="$WORK/data"
run --headless --data-dir "$data" --mission 1 --level 10 --autopilot --quit-after 600 || fail "exit $?"
[[ "$RESULT" == "result: complete mission=1 level=10 "* ]] || fail "not complete: $RESULT"
points=$(pref "$data" totalPoints)
(( points >= 5000 )) || fail "totalPoints $points lacks the level bonus"
ev=$(events "$data" | tr '\n' ' ')
for e in Start Start_Level_10 Complete Complete_Level_10; do
    grep -qw "$e" <<<"$ev" || fail "analytics lacks $e: $ev"
done
echo ok
