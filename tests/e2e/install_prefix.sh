# `cmake --install` into a fresh prefix gives a game that runs from any
# folder, finds its assets beside itself, and ships a desktop entry,
# metadata, icons and a man page that agree with the executable.
source "$(dirname "$0")/lib.bash"
build=$(dirname "$GAME")
prefix="$WORK/prefix"
cmake --install "$build" --prefix "$prefix" >"$WORK/install.log" 2>&1 ||
    { cat "$WORK/install.log" >&2; fail "cmake --install failed"; }
GAME="$prefix/bin/emberpatrol"
[[ -x "$GAME" ]] || fail "no bin/emberpatrol"
share="$prefix/share"
for f in emberpatrol/world/world.json emberpatrol/levels/levels.json \
         applications/io.emberpatrol.game.desktop metainfo/io.emberpatrol.game.metainfo.xml \
         man/man6/emberpatrol.6.gz; do
    [[ -f "$share/$f" ]] || fail "share/$f is not installed"
done
for size in 16 24 32 48 64 128 256 512; do
    icon="$share/icons/hicolor/${size}x${size}/apps/io.emberpatrol.game.png"
    # PNG signature, then IHDR: width, height, bit depth 8, colour type 6 (RGBA).
    header=$(head -c 26 "$icon" | od -An -tx1 | tr -d ' \n')
    [[ $header == 89504e470d0a1a0a0000000d49484452$(printf '%08x%08x' "$size" "$size")0806 ]] ||
        fail "icon $size: not a ${size}x${size} RGBA PNG"
done
python3 "$(dirname "$0")/png_stats.py" "$share/icons/hicolor/512x512/apps/io.emberpatrol.game.png" \
    512 512 >/dev/null || fail "the 512 px icon shows no picture"

# From an unrelated folder, no source tree in sight.
mkdir -p "$WORK/elsewhere" && cd "$WORK/elsewhere"
unset EMBER_ASSETS_DIR
run --headless --level 1 --autopilot --data-dir "$WORK/data" || fail "exit $?"
[[ "$RESULT" == "result: complete mission=1 level=1 "* ]] || fail "not complete: $RESULT"
# The per-hit lines stay in log.txt; the console shows warnings and errors only.
grep -q '^\[info\]' "$WORK/data/log.txt" || fail "log.txt has no info lines"
! grep -q '^\[info\]' "$WORK/err" || fail "info lines on stderr without --verbose: $(head -3 "$WORK/err")"
run --headless --level 1 --quit-after 1 --data-dir "$WORK/data" --verbose || fail "exit $?"
grep -q '^\[info\]' "$WORK/err" || fail "--verbose printed no info lines"

# One version: CMake's, in --version, the metadata and the man page.
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[[ -n "$version" ]] || fail "no project version in the build's cache"
[[ "$("$GAME" --version)" == "Ember Patrol $version" ]] || fail "--version says '$("$GAME" --version)'"
grep -q "<release version=\"$version\"" "$share/metainfo/io.emberpatrol.game.metainfo.xml" ||
    fail "the metadata's release is not $version"
zcat "$share/man/man6/emberpatrol.6.gz" >"$WORK/man"
grep -q "Ember Patrol $version" "$WORK/man" || fail "the man page is not of version $version"
# Every option --help lists is in the man page.
for option in $("$GAME" --help | sed -n 's/^  \(--[a-z-]*\).*/\1/p'); do
    grep -q -- "fB${option//-/\\\\-}" "$WORK/man" || fail "the man page lacks $option"
done

# The installed tree moved as a whole still finds its assets.
mv "$prefix" "$WORK/moved"
"$WORK/moved/bin/emberpatrol" --headless --level 2 --quit-after 1 --data-dir "$WORK/data" \
    >/dev/null 2>&1 || fail "the moved install does not run"
mv "$WORK/moved" "$prefix"

# Moved away from its assets, or pointed at a wrong folder: one message, exit 1.
mkdir -p "$WORK/lonely/bin" && cp "$GAME" "$WORK/lonely/bin/"
code=0
"$WORK/lonely/bin/emberpatrol" --headless >"$WORK/out" 2>"$WORK/err" || code=$?
[[ $code -eq 1 ]] || fail "without assets it exited $code"
[[ $(wc -l <"$WORK/err") -eq 1 ]] || fail "more than one line without assets: $(cat "$WORK/err")"
grep -q "$WORK/lonely/share/emberpatrol" "$WORK/err" || fail "the message names no folder: $(cat "$WORK/err")"
code=0
EMBER_ASSETS_DIR="$WORK/nowhere" "$GAME" --headless >"$WORK/out" 2>"$WORK/err" || code=$?
[[ $code -eq 1 ]] && grep -q "EMBER_ASSETS_DIR=$WORK/nowhere" "$WORK/err" ||
    fail "a wrong EMBER_ASSETS_DIR: exit $code, $(cat "$WORK/err")"
EMBER_ASSETS_DIR="$share/emberpatrol" "$WORK/lonely/bin/emberpatrol" --headless --quit-after 1 \
    --data-dir "$WORK/data" >/dev/null 2>&1 || fail "EMBER_ASSETS_DIR did not override"

# The desktop's own checkers, where they are installed (scripts/test installs them).
if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$share/applications/io.emberpatrol.game.desktop" ||
        fail "desktop-file-validate"
else
    echo "note: desktop-file-validate not installed; skipped"
fi
if command -v appstreamcli >/dev/null; then
    appstreamcli validate --no-net --explain "$share/metainfo/io.emberpatrol.game.metainfo.xml" ||
        fail "appstreamcli validate"
else
    echo "note: appstreamcli not installed; skipped"
fi
echo ok
