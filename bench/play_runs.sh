#!/usr/bin/env bash
# Whole-run figures of the game: headless simulation speed over an
# autopiloted level, offscreen frame time in flight, peak memory, and time
# to the first play frame. Usage: bench/play_runs.sh [build dir]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
game=$build/emberpatrol
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
export ALSOFT_DRIVERS=null

echo "== headless autopiloted level 10 (simulated seconds per wall second)"
start=$(date +%s.%N)
line=$("$game" --headless --data-dir "$data/a" --level 10 --autopilot --quit-after 900 2>/dev/null | tail -1)
end=$(date +%s.%N)
simulated=$(sed -n 's/.*run: ended after \([0-9.]*\) s.*/\1/p' "$data/a/log.txt")
python3 -c "import sys; f,s,e=float(sys.argv[1]),float(sys.argv[2]),float(sys.argv[3]); \
print(f'{f:.1f} simulated s in {e-s:.2f} wall s: {f/(e-s):.0f}x')" "$simulated" "$start" "$end"
echo "$line"

echo "== peak memory of that level"
/usr/bin/time -v "$game" --headless --data-dir "$data/b" --level 10 --autopilot --quit-after 900 2>&1 >/dev/null |
    grep "Maximum resident"

echo "== time to the first play frame (headless, one frame)"
hyperfine -N --warmup 2 --runs 15 "$game --headless --data-dir $data/c --level 1 --quit-after 0.016" 2>/dev/null |
    grep -E "Time|Range"

echo "== offscreen 1280x720 in flight, LP_NUM_THREADS=2 (uncapped), and its peak memory"
SDL_VIDEODRIVER=offscreen LP_NUM_THREADS=2 EMBER_UNCAPPED=1 /usr/bin/time -v \
    "$game" --data-dir "$data/d" --level 3 --autopilot --quit-after 30 2>&1 >/dev/null |
    grep "Maximum resident" || true
grep "frames in play" "$data/d/log.txt" | tail -1
