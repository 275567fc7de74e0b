# Wrong arguments print the usage and exit 2; --help exits 0.
source "$(dirname "$0")/lib.bash"
for args in "--bogus" "--level" "--level 11" "--level x" "--mission 0" "--quit-after -3" "--window 12" \
            "--autopilot=sideways" "--fps 5"; do
    code=0
    "$GAME" $args >"$WORK/out" 2>"$WORK/err" || code=$?
    [[ $code -eq 2 ]] || fail "'$args' exited $code, expected 2"
    grep -q "usage: emberpatrol" "$WORK/err" || fail "'$args' printed no usage"
done
"$GAME" --help >"$WORK/out" 2>&1 || fail "--help failed"
grep -q -- "--autopilot" "$WORK/out" || fail "--help lists no options"
echo ok
