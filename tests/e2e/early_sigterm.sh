# A SIGTERM that arrives before the window or the first scene exists still
# ends the run cleanly: the game starts with the signal already pending
# (held back by an inherited mask, which it must lift), and must quit on it.
source "$(dirname "$0")/lib.bash"
code=0
python3 - "$GAME" "$WORK/data" >"$WORK/out" 2>"$WORK/err" <<'PY' || code=$?
import os, signal, sys
game, data = sys.argv[1], sys.argv[2]
signal.pthread_sigmask(signal.SIG_BLOCK, {signal.SIGTERM})
os.kill(os.getpid(), signal.SIGTERM)  # pending from the first instruction on
os.execv(game, [game, "--headless", "--data-dir", data, "--level", "1", "--autopilot"])
PY
[[ $code -eq 0 ]] || fail "exit $code, expected a clean 0"
grep -q '^result: ' "$WORK/out" || fail "no result line"
grep -q "ended after 0" "$WORK/data/log.txt" || fail "the run did not stop at once: $(grep 'ended after' "$WORK/data/log.txt")"
echo ok
