# A failed expectation ends the run with exit code 3 and names its line; a
# script with an unknown step is refused before the game starts (exit 2).
source "$(dirname "$0")/lib.bash"
printf 'wait-scene MainMenu 10\n# a comment\n\nexpect-scene MissionSelection\nclick Play\n' >"$WORK/bad.drive"
code=0
run --verbose --headless --data-dir "$WORK/data" --drive "$WORK/bad.drive" || code=$?
[[ $code -eq 3 ]] || fail "exit $code, expected 3"
grep -q "drive: failed at line 4: expect-scene MissionSelection" "$WORK/err" || fail "no failure line"
grep -q "drive: line 5" "$WORK/err" && fail "a step after the failure ran"

printf 'click NoSuchButton\n' >"$WORK/missing.drive"
code=0
run --verbose --headless --data-dir "$WORK/data" --scene MainMenu --drive "$WORK/missing.drive" || code=$?
[[ $code -eq 3 ]] || fail "exit $code for a missing button, expected 3"
grep -q "drive: failed at line 1: click NoSuchButton: no active, interactable button" "$WORK/err" ||
    fail "the missing button is not named"

printf 'wait-scene MainMenu\nfly away\n' >"$WORK/unknown.drive"
code=0
"$GAME" --headless --data-dir "$WORK/data" --drive "$WORK/unknown.drive" >"$WORK/out" 2>"$WORK/err" || code=$?
[[ $code -eq 2 ]] || fail "exit $code for an unknown step, expected 2"
grep -q "line 2: unknown step 'fly'" "$WORK/err" || fail "the unknown step is not named"
echo ok
