#!/usr/bin/env bash
# Install what is missing, build, and run every test through CTest.
# On CI (CI=true) the suite runs a second time under AddressSanitizer and
# UndefinedBehaviorSanitizer.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
install_packages
build "$ROOT/build"
(cd "$ROOT/build" && ctest --output-on-failure -j"$(nproc)")
if [ "${CI:-}" = "true" ]; then
  build "$ROOT/build-sanitize" -DLORVANE_SANITIZE=ON -DLORVANE_BENCH=OFF
  (cd "$ROOT/build-sanitize" && ctest --output-on-failure -j"$(nproc)")
fi
