# --autopilot from the splash clicks through Play, the newest unlocked
# mission and level, Play and Continue, closes the advert and flies it.
source "$(dirname "$0")/lib.bash"
data="$WORK/data"
mkdir -p "$data"
echo '{"unlockedMissions": "1_3", "tut2": 1}' >"$data/prefs.json"
run --verbose --headless --autopilot --data-dir "$data" --quit-after 900 || fail "exit $?"
[[ "$RESULT" == "result: complete mission=1 level=3 "* ]] || fail "not level 3 complete: $RESULT"
for step in "menu pilot: Play" "menu pilot: Mission1" "menu pilot: Level3" "menu pilot: PlayLevel" \
            "menu pilot: Continue"; do
    grep -q "$step" "$WORK/err" || fail "no '$step'"
done
[[ "$(pref "$data" unlockedMissions)" == "1_4" ]] || fail "unlockedMissions is $(pref "$data" unlockedMissions)"
echo ok
