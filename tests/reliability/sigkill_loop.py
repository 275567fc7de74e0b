"""Kills autopiloted levels on one shared data folder at random moments.

After every kill the store parses, holds only values the game writes, and
progress never goes backwards; the next start is never locked out. Every
fifth run is left to finish its level, so progress keeps moving.
Rounds: EMBER_KILL_ROUNDS (default 40); seed: EMBER_KILL_SEED.
"""
import os
import random
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(__file__))
import store  # noqa: E402

game = sys.argv[1]
rounds = int(os.environ.get("EMBER_KILL_ROUNDS", "40"))
seed = int(os.environ.get("EMBER_KILL_SEED", "14"))
rng = random.Random(seed)

with tempfile.TemporaryDirectory() as work:
    data = os.path.join(work, "data")
    best = (1, 1)
    kills = completed = 0
    for round_ in range(rounds):
        mission, level = best
        mission, level = min(mission, 2), min(level, 10)
        fps = rng.choice([10, 15, 30])
        err = open(os.path.join(work, "err"), "wb")
        child = subprocess.Popen(
            [game, "--headless", "--fps", str(fps), "--data-dir", data, "--mission", str(mission),
             "--level", str(level), "--autopilot", "--quit-after", "900"],
            stdout=subprocess.DEVNULL, stderr=err, env=store.ENV)
        if round_ % 5 == 4:
            # Every fifth run plays to its end, so progress moves on however
            # slow the machine is and the next kills have more to lose.
            code = child.wait(timeout=900)
        else:
            # Mostly inside the level, sometimes at start-up.
            time.sleep(rng.uniform(0.0, 0.05) if rng.random() < 0.2 else rng.uniform(0.0, 0.5))
            if child.poll() is None:
                child.kill()
            code = child.wait()
        kills += code == -9
        err.close()
        text = open(os.path.join(work, "err"), "rb").read().decode("utf-8", "replace")
        if "already running" in text:
            store.fail(f"round {round_}: the lock outlived a killed game")
        if code not in (0, -9):
            store.fail(f"round {round_}: exit {code}\n{text[-2000:]}")
        if code == 0:
            completed += 1
        s = store.load(data)
        store.load(data, "prefs.json.bak")
        now = store.progress(s)
        if now < best:
            store.fail(f"round {round_}: progress went back from {best} to {now}")
        best = now
    print(f"sigkill loop: {rounds} rounds (seed {seed}), {kills} kills, {completed} runs "
          f"finished, progress {best[0]}_{best[1]}")
    if best <= (1, 1) and rounds >= 20:
        store.fail("no progress was ever saved")
