"""Shared by the reliability runs: what a whole, sound store looks like."""
import json
import os
import re
import subprocess
import sys
import tempfile

# Every key the game writes, with the values it may hold.
CATALOGUE = {
    "sound": lambda v: v in (0, 1),
    "music": lambda v: v in (0, 1),
    "VehicleControl": lambda v: v in ("buttons", "joystick", "tilt"),
    "unlockedMissions": lambda v: isinstance(v, str) and re.fullmatch(r"[1-3]_[0-9]{1,2}", v),
    "tut1": lambda v: v == 1,
    "tut2": lambda v: v == 1,
    "Heli_01": lambda v: v == "Purchased",
    "Heli_02": lambda v: v == "Purchased",
    "Heli_03": lambda v: v == "Purchased",
    "Owned": lambda v: v in (0, 1, 2, 3),
    "totalPoints": lambda v: isinstance(v, int) and 0 <= v <= 100000,
    "RemoveAds": lambda v: v in ("true", "false"),
}


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


def load(folder, name="prefs.json"):
    """The store as a dict ({} when there is none yet); fails when it is not whole."""
    path = os.path.join(folder, name)
    if not os.path.exists(path):
        return {}
    with open(path, "rb") as f:
        raw = f.read()
    try:
        store = json.loads(raw.decode("utf-8"))
    except (UnicodeDecodeError, json.JSONDecodeError) as e:
        fail(f"{name} does not parse ({e}): {raw[:200]!r}")
    if not isinstance(store, dict):
        fail(f"{name} is not an object")
    for key, value in store.items():
        check = CATALOGUE.get(key)
        if check is None:
            fail(f"{name} holds a key the game never writes: {key!r}")
        if not check(value):
            fail(f"{name} holds a value the game never writes: {key!r} = {value!r}")
    return store


def progress(store):
    mission, level = store.get("unlockedMissions", "1_1").split("_")
    return int(mission), int(level)


def snapshot(folder):
    """Every file in the folder with its bytes and times, to show nothing was touched."""
    out = {}
    for root, _, files in os.walk(folder):
        for name in files:
            path = os.path.join(root, name)
            st = os.lstat(path)
            with open(path, "rb") as f:
                out[path] = (f.read(), st.st_mtime_ns, st.st_ctime_ns, st.st_size)
    return out


ENV = dict(os.environ, ALSOFT_DRIVERS="null", SDL_VIDEODRIVER="offscreen")
