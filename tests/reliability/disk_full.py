"""A full disk: the level plays on, every failed progress save is an error
in the log, and what is on disk is still a whole store.

Needs a small tmpfs of its own (a mount namespace); skipped with a message
where the machine does not allow one.
"""
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(__file__))
import store  # noqa: E402

SKIP = 77
game = sys.argv[1]

if os.environ.get("EMBER_IN_FULL_DISK") != "1":
    # Re-run this script inside a private mount namespace.
    with tempfile.TemporaryDirectory() as work:
        cmd = ["unshare", "-rm", "--", sys.executable, __file__, game, work]
        if os.geteuid() == 0:
            cmd = ["unshare", "-m", "--", sys.executable, __file__, game, work]
        probe = subprocess.run(["unshare", "-rm", "true"] if os.geteuid() else ["unshare", "-m", "true"],
                               capture_output=True)
        if probe.returncode != 0:
            print("disk full: skipped, no private mount namespace here: "
                  + probe.stderr.decode().strip())
            sys.exit(SKIP)
        sys.exit(subprocess.run(cmd, env=dict(store.ENV, EMBER_IN_FULL_DISK="1")).returncode)

work = sys.argv[2]
data = os.path.join(work, "data")
os.makedirs(data)
mount = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=256k", "tmpfs", data],
                       capture_output=True)
if mount.returncode != 0:
    print("disk full: skipped, cannot mount a small tmpfs: " + mount.stderr.decode().strip())
    sys.exit(SKIP)

# A first level with room: the store holds 1_2.
run = lambda level: subprocess.run(
    [game, "--headless", "--fps", "15", "--data-dir", data, "--level", str(level), "--autopilot",
     "--quit-after", "900"], capture_output=True, env=store.ENV, timeout=600)
first = run(1)
if first.returncode != 0 or store.progress(store.load(data)) != (1, 2):
    store.fail(f"the first level did not save: {first.returncode} {store.load(data)}")
before = store.load(data)

# Fill the disk to the last byte, then play the next level.
fd = os.open(os.path.join(data, "filler"), os.O_WRONLY | os.O_CREAT)
for chunk in (65536, 4096, 1):
    try:
        while True:
            os.write(fd, b"\0" * chunk)
    except OSError:
        pass
os.close(fd)
second = run(2)
log = second.stderr.decode("utf-8", "replace")
if second.returncode != 0 or "result: complete" not in second.stdout.decode():
    store.fail(f"the level did not play on over a full disk: exit {second.returncode}\n{log[-2000:]}")
errors = [l for l in log.splitlines() if l.startswith("[error] prefs: progress not saved")]
# The level-complete panel alone stores the unlock and the score.
if len(errors) < 2:
    store.fail(f"{len(errors)} save errors logged, expected one per failed save:\n{log[-2000:]}")
after = store.load(data)
if after != before:
    store.fail(f"the store changed on a full disk: {before} -> {after}")
store.load(data, "prefs.json.bak")
print(f"disk full: the level played on, {len(errors)} failed saves each logged as an error, "
      "the store on disk still whole")
