#!/usr/bin/env bash
# Builds the Debian package of a build in a scratch folder and checks what it holds,
# what it asks for, and that the program it holds runs.
# Usage: check-package.sh BUILD_DIR VERSION SOURCE_DIR "ICON SIZES"
set -euo pipefail
build="$1" version="$2" src="$3"
read -ra sizes <<<"$4"

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

if ! cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1; then
  cat "$scratch/cpack.log" >&2
  fail "cpack did not build the package"
fi
arch="$(dpkg --print-architecture)"
deb="$scratch/out/lorvane_${version}_${arch}.deb"
[ -f "$deb" ] || fail "no lorvane_${version}_${arch}.deb; cpack made: $(ls "$scratch/out")"

# The control fields.
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = lorvane ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version), project $version"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture: $(field Architecture)"
# lists FIELD PACKAGE...: the control field names each package (a pattern).
lists() {
  local name="$1" value
  value="$(field "$1")"
  shift
  for p in "$@"; do
    grep -Eq "(^|, )${p}( |,|$)" <<<"$value" || fail "$name lacks $p: $value"
  done
}
# Linked libraries (found by dpkg-shlibdeps; libqt6gui6 also holds the X11 platform
# plugin), then what the program reads without linking it: Qt's Italian buttons, the
# printed catalogue's fonts.
lists Depends libqt6gui6 libqt6widgets6 libqt6printsupport6 libqt6multimedia6 libsqlite3-0 'libicu[0-9]+' \
  libyaz5 qt6-translations-l10n fonts-liberation2 fonts-comic-neue
depends="$(field Depends)"
if grep -Eq -- '-dev( |,|$)' <<<"$depends"; then fail "Depends names a development package: $depends"; fi

# Every file it holds, and nothing else (no test, benchmark or library of the build).
expected=(./usr/bin/lorvane ./usr/share/applications/lorvane.desktop
  ./usr/share/lorvane/Setup0.wav ./usr/share/lorvane/lorvane.hlp ./usr/share/man/man1/lorvane.1.gz)
for s in "${sizes[@]}"; do expected+=("./usr/share/icons/hicolor/${s}x${s}/apps/lorvane.png"); done
dpkg-deb -c "$deb" >"$scratch/contents"
held="$(awk '$1 !~ /^d/ { print $6 }' "$scratch/contents" | sort)"
want="$(printf '%s\n' "${expected[@]}" | sort)"
[ "$held" = "$want" ] || fail "the package holds:
$held
expected:
$want"
grep -Eq '^-rwxr-xr-x root/root .* \./usr/bin/lorvane$' "$scratch/contents" ||
  fail "usr/bin/lorvane is not an executable of root: $(grep 'usr/bin/lorvane$' "$scratch/contents")"
if grep -v '^d' "$scratch/contents" | grep -v 'usr/bin/lorvane$' | grep -Evq '^-rw-r--r-- root/root '; then
  fail "a data file is not -rw-r--r-- root/root:
$(grep -v '^d' "$scratch/contents")"
fi

dpkg-deb -x "$deb" "$scratch/root"
root="$scratch/root"
for f in lorvane.hlp Setup0.wav; do
  cmp -s "$src/resources/$f" "$root/usr/share/lorvane/$f" || fail "usr/share/lorvane/$f differs from resources/$f"
done
# The manual page is the one written, and speaks of this version.
gzip -dc "$root/usr/share/man/man1/lorvane.1.gz" | cmp -s - "$src/resources/desktop/lorvane.1" ||
  fail "usr/share/man/man1/lorvane.1.gz is not resources/desktop/lorvane.1"
grep -q "^\.TH LORVANE 1 .*\"Lorvane $version\"" "$src/resources/desktop/lorvane.1" ||
  fail "the manual page does not name version $version in its .TH line"
if readelf -S "$root/usr/bin/lorvane" | grep -q '\.debug_info'; then fail "usr/bin/lorvane is not stripped"; fi

# Each icon is a PNG of its folder's size.
for s in "${sizes[@]}"; do
  png="$root/usr/share/icons/hicolor/${s}x${s}/apps/lorvane.png"
  [ "$(head -c 8 "$png" | od -An -tx1 | tr -d ' ')" = 89504e470d0a1a0a ] || fail "${s}x${s}/apps/lorvane.png is not a PNG"
  read -r w1 w2 w3 w4 h1 h2 h3 h4 < <(od -An -tu1 -j16 -N8 "$png")
  w=$(((w1 << 24) | (w2 << 16) | (w3 << 8) | w4)) h=$(((h1 << 24) | (h2 << 16) | (h3 << 8) | h4))
  [ "$w" = "$s" ] && [ "$h" = "$s" ] || fail "${s}x${s}/apps/lorvane.png is ${w}x${h}"
done

# The desktop entry is valid and names the installed program and icon.
entry="$root/usr/share/applications/lorvane.desktop"
desktop-file-validate "$entry" || fail "desktop-file-validate refused lorvane.desktop"
exec_line="$(sed -n 's/^Exec=//p' "$entry")"
[ -x "$root/usr/bin/${exec_line%% *}" ] || fail "Exec=$exec_line is not the installed program"
[ "$(sed -n 's/^Icon=//p' "$entry")" = lorvane ] || fail "Icon= is not lorvane"

# The program it holds runs: it tells its version and stops before opening any window.
out="$(cd "$scratch" && QT_QPA_PLATFORM=offscreen timeout 30 "$root/usr/bin/lorvane" --version 2>&1)" ||
  fail "usr/bin/lorvane --version failed ($?): $out"
[ "$out" = "lorvane $version" ] || fail "usr/bin/lorvane --version said: $out"

echo "$(basename "$deb"): $(grep -vc '^d' "$scratch/contents") files; Depends: $depends"
