#!/usr/bin/env bash
# Installs what the tests need, builds Meridane with its tests and runs every test.
# The tests start their own MariaDB and ngircd servers on free loopback ports and remove them after.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/common.sh"

install_missing $RUNTIME_PACKAGES $TEST_PACKAGES
build_meridane -DMERIDANE_BUILD_TESTS=ON
cd "$MERIDANE_BUILD"
QT_QPA_PLATFORM=offscreen MERIDANE_UNATTENDED=1 ctest --output-on-failure -j"$(nproc)" "$@"
