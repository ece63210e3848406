#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite: once as
# shipped (build/), once with AddressSanitizer and UBSan (build-asan/).
set -euo pipefail
cd "$(dirname "$0")/.."
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}

./scripts/setup.sh
(cd build && ctest --output-on-failure -j"$(nproc)")

if [ "${TOVALEN_SKIP_ASAN:-0}" != 1 ]; then
  BUILD_DIR=build-asan CMAKE_BUILD_TYPE=Debug CMAKE_ARGS="-DTOVALEN_SANITIZE=ON" ./scripts/setup.sh
  # Sanitizer builds check the logic and the device; the window tests ran above.
  (cd build-asan && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
     ctest --output-on-failure -j"$(nproc)" -E '^e2e_')
fi
