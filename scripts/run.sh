#!/usr/bin/env bash
# Install what is missing, build, and start Lorvane.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
install_packages
build "$ROOT/build"
exec "$ROOT/build/lorvane" "$@"
