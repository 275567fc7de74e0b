# cpack builds the Debian package: its dependencies are the runtime
# libraries the executable links (found by dpkg-shlibdeps) plus the UI font,
# never a -dev package; lintian finds no error; unpacked, the game flies.
# Built once, from the release build, where the Debian tools exist.
source "$(dirname "$0")/lib.bash"
build=$(dirname "$GAME")
if grep -q '^EMBER_SANITIZE:BOOL=ON' "$build/CMakeCache.txt"; then
    echo "skipped: packages are made from the release build"; exit 0
fi
for tool in dpkg-deb dpkg-shlibdeps; do
    command -v $tool >/dev/null || { echo "skipped: no $tool here"; exit 0; }
done
cpack --config "$build/CPackConfig.cmake" -B "$WORK/pkg" >"$WORK/cpack.log" 2>&1 ||
    { cat "$WORK/cpack.log" >&2; fail "cpack failed"; }
deb=$(ls "$WORK"/pkg/emberpatrol_*.deb)
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[[ "$(dpkg-deb -f "$deb" Version)" == "$version" ]] || fail "package version is not $version"
depends=$(dpkg-deb -f "$deb" Depends)
grep -q 'fonts-dejavu-core' <<<"$depends" || fail "no font dependency: $depends"
! grep -q -- '-dev' <<<"$depends" || fail "a -dev package in Depends: $depends"
# Every library the executable links comes from a package it depends on.
names=$(tr ',' '\n' <<<"$depends" | sed 's/^ *//; s/[ (].*//')
for soname in $(readelf -d "$GAME" | sed -n 's/.*Shared library: \[\(.*\)\]/\1/p'); do
    path=$(ldd "$GAME" | awk -v s="$soname" '$1 == s {print $3}')
    [[ -n "$path" ]] || fail "ldd does not resolve $soname"
    owner=$(dpkg -S "$path" 2>/dev/null || dpkg -S "$(readlink -f "$path")" 2>/dev/null) ||
        fail "no package owns $path"
    package=$(head -1 <<<"$owner" | cut -d: -f1)
    grep -qxF "$package" <<<"$names" || fail "$soname ($package) is not in Depends: $depends"
done
# The two the game opens only when it needs them (a window, a download).
for package in libsdl2-2.0-0 libcurl4; do
    grep -qxF "$package" <<<"$names" || fail "$package (opened at run time) is not in Depends: $depends"
done
if command -v lintian >/dev/null; then
    lintian --fail-on error "$deb" >"$WORK/lintian" 2>&1 || { cat "$WORK/lintian" >&2; fail "lintian"; }
else
    echo "note: lintian not installed; skipped"
fi
dpkg-deb -x "$deb" "$WORK/root"
GAME="$WORK/root/usr/games/emberpatrol"
cd "$WORK"
run --headless --level 1 --autopilot --data-dir "$WORK/data" || fail "exit $?"
[[ "$RESULT" == "result: complete mission=1 level=1 "* ]] || fail "not complete: $RESULT"
echo ok
