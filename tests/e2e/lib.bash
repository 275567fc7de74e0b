# Shared helpers for the end-to-end runs (sourced, not a test itself).
set -euo pipefail
GAME=$1
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
# Runs that name no data folder keep out of the user's own (and of each other's).
export XDG_DATA_HOME="$WORK/xdg-data"
fail() { echo "FAIL: $*" >&2; [[ -f "$WORK/out" ]] && tail -20 "$WORK/out" >&2; exit 1; }
# run ARGS... : runs the game, stdout in $WORK/out, stderr in $WORK/err; sets $RESULT
run() {
    local code=0
    "$GAME" "$@" >"$WORK/out" 2>"$WORK/err" || code=$?
    RESULT=$(grep '^result:' "$WORK/out" | tail -1 || true)
    LAST=$(tail -1 "$WORK/out")
    [[ "$LAST" == "$RESULT" ]] || fail "the last stdout line is not the result line: '$LAST'"
    return $code
}
field() { sed -n "s/.* $1=\([^ ]*\).*/\1/p" <<<"$RESULT"; }
# pref DATA KEY : the stored value; a missing key fails the run, naming it.
pref() {
    python3 -c 'import json,sys
d = json.load(open(sys.argv[1]))
sys.exit("prefs.json lacks " + sys.argv[2]) if sys.argv[2] not in d else print(d[sys.argv[2]])' \
        "$1/prefs.json" "$2" || fail "prefs.json has no '$2'"
}
events() { python3 -c 'import json,sys; [print(json.loads(l)["event"]) for l in open(sys.argv[1])]' "$1/analytics.jsonl"; }
# game_events DATA : the game's own events in order, after the session set-up up to "login".
game_events() { events "$1" | sed '1,/^login$/d' | tr '\n' ' ' | sed 's/ $//'; }
# bonus REMAINING : the time bonus, the remaining seconds rounded halves to even.
bonus() { python3 -c 'import sys; print(round(float(sys.argv[1])))' "$1"; }
