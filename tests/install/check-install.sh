#!/usr/bin/env bash
# The installed client, as a distribution or a school's IT department gets it:
# installs the build into a fresh prefix, checks the desktop entry and the
# AppStream description with their own validators, starts the installed
# binary from the prefix (sign-in area, in Dutch), and with a package
# builder at hand builds the Debian package, lists its files and runs
# lintian over it.
#   check-install.sh BUILD_DIR APPLICATION_ID LIBDIR [--package]
set -euo pipefail
build=$1
id=$2
libdir=$3
package=${4:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

echo "== install into a fresh prefix"
DESTDIR="$work/root" cmake --install "$build" --prefix /usr > "$work/install.log"
prefix="$work/root/usr"
expected="bin/tbx-client
$libdir/tbx-client/modules/tbx-webengine.so
share/applications/$id.desktop
share/doc/tbx-client/changelog.gz
share/doc/tbx-client/copyright
share/icons/hicolor/128x128/apps/$id.png
share/icons/hicolor/256x256/apps/$id.png
share/icons/hicolor/48x48/apps/$id.png
share/icons/hicolor/512x512/apps/$id.png
share/icons/hicolor/64x64/apps/$id.png
share/icons/hicolor/scalable/apps/$id.svg
share/man/man1/tbx-client.1.gz
share/metainfo/$id.metainfo.xml"
installed=$(cd "$prefix" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
echo "$installed"
[ "$installed" = "$(echo "$expected" | LC_ALL=C sort)" ] || fail "installed files differ from: $expected"
for size in 48 64 128 256 512; do
  kind=$(file "$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png")
  grep -q "$size x $size" <<< "$kind" || fail "the ${size}px icon is not ${size}x${size}"
done

echo "== desktop-file-validate"
out=$(desktop-file-validate "$prefix/share/applications/$id.desktop" 2>&1) || fail "$out"
[ -z "$out" ] || fail "desktop-file-validate: $out"
grep -qx "Icon=$id" "$prefix/share/applications/$id.desktop" || fail "the desktop entry names another icon"
grep -qx "StartupWMClass=$id" "$prefix/share/applications/$id.desktop" || fail "the window class differs"

echo "== appstreamcli validate (installed, and with screenshots)"
appstreamcli validate --no-net --strict "$prefix/share/metainfo/$id.metainfo.xml" \
  "$build/data/with-screenshots/$id.metainfo.xml"

echo "== the installed client, from the prefix, in Dutch"
client="$prefix/bin/tbx-client"
paths=$(readelf -d "$client" | grep -E 'R(UN)?PATH' || true)
if [ -n "$paths" ] && grep -q -e "$build" -e "$(cd "$build/.." && pwd)" <<< "$paths"; then
  fail "the installed binary still looks in the build or source tree"
fi
# The web engine is a module loaded with the first web page: starting maps
# none of it.
if grep -q WebEngine <<< "$(ldd "$client")"; then fail "the client links the web engine"; fi
if grep -q "not found" <<< "$(ldd "$prefix/$libdir/tbx-client/modules/tbx-webengine.so")"; then
  fail "the web engine module misses a library"
fi
version=$("$client" --version)
grep -qx "$id [0-9.]*" <<< "$version" || fail "--version: $version"
mkdir -m 700 "$work/runtime" "$work/data"
# The sanitizers' settings pass on (a sanitizer build is checked too).
sanitizers=(ASAN_OPTIONS="${ASAN_OPTIONS:-}" UBSAN_OPTIONS="${UBSAN_OPTIONS:-}")
screen=$(cd / && env -i PATH="$PATH" HOME="$work" XDG_RUNTIME_DIR="$work/runtime" "${sanitizers[@]}" \
  LANG=nl_NL.UTF-8 QT_QPA_PLATFORM=offscreen TBX_DATA_DIR="$work/data" \
  timeout 60 "$client" --idiom phone --directory http://127.0.0.1:9 --print-first-screen)
echo "$screen"
grep -qx "Kies organisatie" <<< "$screen" || fail "the sign-in area is not shown in Dutch"
# The installed module loads from the prefix, where it can run.
run() {
  (cd / && env -i PATH="$PATH" HOME="$work" XDG_RUNTIME_DIR="$work/runtime" "${sanitizers[@]}" QT_QPA_PLATFORM=offscreen \
    TBX_DATA_DIR="$work/data" "$@")
}
web=$(run QTWEBENGINE_DISABLE_SANDBOX=1 "$client" --print-web-view)
[ "$web" = "web engine" ] || fail "the installed web engine module is not used: $web"
if [ "$(id -u)" = 0 ]; then
  web=$(run "$client" --print-web-view)
  grep -q "system administrator" <<< "$web" || fail "as root with the sandbox: $web"
fi
if out=$(env XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=offscreen TBX_DATA_DIR="$work/data" \
  "$client" --directory http://directory.invalid 2>&1); then fail "plain http accepted"; fi
grep -q "https" <<< "$out" || fail "no reason given for a refused address: $out"

if [ "$package" = "--package" ]; then
  echo "== the Debian package"
  cpack --config "$build/CPackConfig.cmake" -B "$work/package" > "$work/cpack.log" \
    || { cat "$work/cpack.log"; fail "cpack"; }
  deb=$(ls "$work"/package/*.deb)
  listing=$(dpkg-deb -c "$deb")
  echo "$listing"
  grep -q "./usr/share/applications/$id.desktop" <<< "$listing" || fail "no desktop entry in the package"
  dpkg-deb -f "$deb" Depends
  lintian --fail-on error,warning "$deb" || fail "lintian"
fi
echo "install check passed"
