# A new player's way in, by the real buttons: splash, main menu, mission 1,
# level 1, the skin panel, Continue; the autopilot flies it; the advert is
# closed and Home lands on the main menu again.
source "$(dirname "$0")/lib.bash"
data="$WORK/data"
run --verbose --headless --data-dir "$data" --drive "$(dirname "$0")/drive/first_level.drive" --quit-after 900 ||
    fail "exit $? ($(grep 'drive: failed' "$WORK/err"))"
grep -q "drive: script done" "$WORK/err" || fail "the script did not finish"
[[ "$(pref "$data" unlockedMissions)" == "1_2" ]] || fail "unlockedMissions is $(pref "$data" unlockedMissions)"
[[ "$(pref "$data" RemoveAds)" == "false" ]] || fail "RemoveAds was not reset by the menu"
ev=$(events "$data" | tr '\n' '|')
for e in "Main Menu" "Gameplay Starts" "Start_Level_01" "Complete_Level_01" "Home_Level_01"; do
    grep -q "|$e|" <<<"|$ev" || fail "analytics lacks '$e': $ev"
done
[[ $(events "$data" | grep -c '^Main Menu$') -eq 2 ]] || fail "expected two main menu visits: $ev"
echo ok
