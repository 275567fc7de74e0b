# The menu's "Featured game" opens the more-games interstitial over the
# sample catalogue; mouse and keys open a sample game's https store page
# and close the card, and no press lands on a covered button.
source "$(dirname "$0")/lib.bash"
run --verbose --headless --data-dir "$WORK/data" --drive "$(dirname "$0")/drive/featured_game.drive" --quit-after 120 ||
    fail "exit $? ($(grep 'drive: failed' "$WORK/err"))"
grep -q "drive: line [0-9]*: quit" "$WORK/err" || fail "the script did not reach its end"
[[ $(grep -c "Start More Games" "$WORK/err") -eq 3 ]] || fail "the card did not open three times"
[[ $(grep -c "openUrl: https://play.google.com/store/apps/details?id=io.emberpatrol.sample." "$WORK/err") -eq 2 ]] ||
    fail "Download did not open a sample game's page once by mouse and once by key"
grep -q "is covered by" "$WORK/err" && fail "a press landed on a covered button: $(grep 'is covered by' "$WORK/err")"
echo ok
