# Shared helpers for the end-to-end runs (sourced, not a test itself).
set -euo pipefail
GAME=$1
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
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
pref() { python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))[sys.argv[2]])' "$1/prefs.json" "$2"; }
events() { python3 -c 'import json,sys; [print(json.loads(l)["event"]) for l in open(sys.argv[1])]' "$1/analytics.jsonl"; }
