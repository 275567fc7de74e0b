# Wrong arguments print the usage and exit 2; --help exits 0 whatever else
# the line holds. Every number is read one way: plain decimal, no blanks.
source "$(dirname "$0")/lib.bash"
bad=("--bogus" "--level" "--level 11" "--level x" "--mission 0" "--mission 4" "--mission 9999"
     "--quit-after -3" "--window 12" "--autopilot=sideways" "--fps 5" "--data-dir")
for args in "${bad[@]}"; do
    code=0
    "$GAME" $args >"$WORK/out" 2>"$WORK/err" || code=$?
    [[ $code -eq 2 ]] || fail "'$args' exited $code, expected 2"
    grep -q "usage: emberpatrol" "$WORK/err" || fail "'$args' printed no usage"
done
# Values the shell would lose when split: an empty folder, blanks, hex floats.
for pair in "--data-dir|" "--fps| 30" "--level|+3" "--level|3 " "--mission| 1" "--quit-after| 5" \
            "--quit-after|0x1p3" "--quit-after|inf" "--quit-after|nan" "--window| 640x480" \
            "--window|640x 480"; do
    flag=${pair%%|*} value=${pair#*|}
    code=0
    "$GAME" "$flag" "$value" >"$WORK/out" 2>"$WORK/err" || code=$?
    [[ $code -eq 2 ]] || fail "'$flag' '$value' exited $code, expected 2"
    grep -q "usage: emberpatrol" "$WORK/err" || fail "'$flag' '$value' printed no usage"
done
for args in "--help" "-h" "--bogus --help" "--level 99 -h" "--help --data-dir"; do
    code=0
    "$GAME" $args >"$WORK/out" 2>&1 || code=$?
    [[ $code -eq 0 ]] || fail "'$args' exited $code, expected 0"
    grep -q -- "--autopilot" "$WORK/out" || fail "'$args' lists no options"
done
echo ok
