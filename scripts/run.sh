#!/usr/bin/env bash
# Install what is missing, build, and start Lorvane.
# Without a display (no DISPLAY or WAYLAND_DISPLAY) the program runs inside a
# virtual X server, so that it still starts; see the README for screenshots.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
install_packages
build "$ROOT/build"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1600x1000x24" "$ROOT/build/lorvane" "$@"
fi
exec "$ROOT/build/lorvane" "$@"
