# Nobody closes a headless run: one that no autopilot can end (a menu, or
# no pilot at all) stops after --quit-after or the stated default.
source "$(dirname "$0")/lib.bash"
grep -q "stops after 900 s" <("$GAME" --help) || fail "--help states no default"
run --headless --fps 10 --data-dir "$WORK/menu" --scene MainMenu || fail "exit $?"
grep -q "900 s are up" "$WORK/menu/log.txt" || fail "the menu run did not stop at the default"
run --headless --fps 10 --data-dir "$WORK/idle" --level 1 --quit-after 20 || fail "exit $?"
[[ "$RESULT" == "result: running "* ]] || fail "unexpected: $RESULT"
grep -q "20 s are up" "$WORK/idle/log.txt" || fail "the idle run did not stop after 20 s"
echo ok
