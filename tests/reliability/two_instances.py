"""A second game on the same data folder says the game is already running
and exits 1 without touching any file; once the first is gone it starts."""
import os
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(__file__))
import store  # noqa: E402

game = sys.argv[1]
with tempfile.TemporaryDirectory() as work:
    data = os.path.join(work, "data")
    first = subprocess.Popen(
        [game, "--headless", "--fps", "10", "--data-dir", data, "--level", "1", "--quit-after",
         "800"], stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=store.ENV)
    # Held once the first game's log exists (it is opened after the lock).
    for _ in range(2000):
        if os.path.exists(os.path.join(data, "log.txt")):
            break
        time.sleep(0.005)
    else:
        store.fail("the first game never started")
    first.send_signal(signal.SIGSTOP)  # holds the lock, writes nothing
    try:
        before = store.snapshot(data)
        second = subprocess.run([game, "--headless", "--data-dir", data, "--level", "2"],
                                capture_output=True, env=store.ENV, timeout=60)
        after = store.snapshot(data)
    finally:
        first.send_signal(signal.SIGCONT)
    if second.returncode != 1:
        store.fail(f"the second game exited {second.returncode}, expected 1")
    message = second.stderr.decode()
    if "already running with the data folder" not in message or data not in message:
        store.fail(f"the second game did not say why: {message!r}")
    if before != after:
        changed = sorted(set(before) ^ set(after) | {p for p in before if before.get(p) != after.get(p)})
        store.fail(f"the second game touched {changed}")
    first.send_signal(signal.SIGTERM)
    out, _ = first.communicate(timeout=60)
    if first.returncode != 0 or b"result:" not in out:
        store.fail(f"the first game did not end cleanly on SIGTERM: {first.returncode}")
    third = subprocess.run([game, "--headless", "--fps", "10", "--data-dir", data, "--level", "1",
                            "--quit-after", "2"], capture_output=True, env=store.ENV, timeout=60)
    if third.returncode != 0:
        store.fail(f"a game after the first one ended exited {third.returncode}")
    print("two instances: the second was refused, nothing touched; the lock freed on exit")
