# Completing the tenth level of mission 1 from the menus opens mission 2:
# Next flies its first level (the banner the result panel showed is gone
# once the controls are back), and a restart offers mission 2 with its
# first level open.
source "$(dirname "$0")/lib.bash"
drive="$(dirname "$0")/drive"
data="$WORK/data"
mkdir -p "$data"
echo '{"unlockedMissions": "1_10", "tut2": 1}' >"$data/prefs.json"
# One interstitial a run, so no advert covers a result panel however long
# the flight takes.
cp -r "$(dirname "$0")/../../assets" "$WORK/assets"
python3 - "$WORK/assets/settings/ads.json" <<'PY'
import json, sys
d = json.load(open(sys.argv[1]))
d["houseAds"]["interstitialMinInterval"] = 1e6
json.dump(d, open(sys.argv[1], "w"))
PY
export EMBER_ASSETS_DIR="$WORK/assets"
run --verbose --headless --data-dir "$data" --drive "$drive/next_mission.drive" --quit-after 600 ||
    fail "exit $? ($(grep 'drive: failed' "$WORK/err"))"
grep -q "drive: line [0-9]*: quit" "$WORK/err" || fail "the first run did not reach its end"
[[ "$(pref "$data" unlockedMissions)" == "2_1" ]] || fail "progress $(pref "$data" unlockedMissions)"
ev=$(game_events "$data" | sed 's/.*Complete Complete_Level_10/Complete Complete_Level_10/')
[[ "$ev" == "Complete Complete_Level_10 Replay Replay_Level_01 Next Next_Level_01 Start Start_Level_01" ]] ||
    fail "analytics events: $ev"
run --verbose --headless --data-dir "$data" --drive "$drive/mission_opened.drive" --quit-after 120 ||
    fail "exit $? ($(grep 'drive: failed' "$WORK/err"))"
grep -q "drive: line [0-9]*: quit" "$WORK/err" || fail "the second run did not reach its end"
echo ok
