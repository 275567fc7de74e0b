# The shipped sample catalogue works offline on a fresh data folder: the
# menu promotes a sample game, the more-games panel opens and closes, and
# "Play now" opens that game's https store page.
source "$(dirname "$0")/lib.bash"
run --verbose --headless --data-dir "$WORK/data" --drive "$(dirname "$0")/drive/crosspromo.drive" --quit-after 120 ||
    fail "exit $? ($(grep 'drive: failed' "$WORK/err"))"
grep -q "drive: line [0-9]*: quit" "$WORK/err" || fail "the script did not reach its end"
[[ $(grep -c "process games" "$WORK/err") -eq 4 ]] || fail "the sample catalogue was not processed"
grep -q "not loaded" "$WORK/err" && fail "a sample picture did not load: $(grep 'not loaded' "$WORK/err")"
grep -q "openUrl: https://play.google.com/store/apps/details?id=io.emberpatrol.sample." "$WORK/err" ||
    fail "Play now did not open a sample game's page"
echo ok
