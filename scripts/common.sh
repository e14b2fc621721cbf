# Shared by run.sh and test.sh: install what is missing, configure, build.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

PACKAGES=(
  g++ cmake make pkg-config
  qt6-base-dev qt6-qpa-plugins qt6-multimedia-dev qt6-translations-l10n
  gstreamer1.0-plugins-base
  libsqlite3-dev libicu-dev libbenchmark-dev
  xvfb xauth fonts-dejavu-core clang-format
  # the printed catalogue's Arial and Comic Sans MS (metric twins); pdftotext for its tests
  fonts-liberation2 fonts-comic-neue poppler-utils
  # records in and out (YAZ), and the library server the tests start (Zebra)
  libyaz-dev yaz idzebra-2.0
  # the shared catalogue: PostgreSQL's client library, and the server the tests start
  libpq-dev postgresql-15
  # the Debian package: its dependencies (dpkg-shlibdeps) and its desktop entry's check
  dpkg-dev desktop-file-utils
)

install_packages() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if ((${#missing[@]})); then
    local SUDO=""
    [ "$(id -u)" -eq 0 ] || SUDO="sudo"
    $SUDO apt-get update -q
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
  fi
}

# build DIR [extra cmake args...]
build() {
  local dir="$1"; shift
  cmake -S "$ROOT" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
  cmake --build "$dir" -j"$(nproc)"
}
