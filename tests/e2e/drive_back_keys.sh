# Escape (the phone's back key, a pad's B) leaves each selection screen at
# once and closes the quit dialog; locked levels and missions stay locked;
# the arrow keys and Return play the menus.
source "$(dirname "$0")/lib.bash"
run --verbose --headless --data-dir "$WORK/data" --drive "$(dirname "$0")/drive/back_keys.drive" --quit-after 300 ||
    fail "exit $? ($(grep 'drive: failed' "$WORK/err"))"
grep -q "drive: line [0-9]*: quit" "$WORK/err" || fail "the script did not reach its end"
[[ "$(pref "$WORK/data" unlockedMissions)" == "1_1" ]] || fail "progress changed"
echo ok
