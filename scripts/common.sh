# Shared by setup.sh and test.sh: install what is missing, then build.
# Sourced, not run.

MERIDANE_SRC=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
MERIDANE_BUILD=${MERIDANE_BUILD:-$MERIDANE_SRC/build}

# What the program needs to build and run.
RUNTIME_PACKAGES="build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6sql6-mysql qt6-multimedia-dev libgl-dev
  mariadb-server-core mariadb-client libmariadb-dev libsodium-dev libpcre2-dev zlib1g-dev"
# What the tests need besides.
TEST_PACKAGES="googletest libgtest-dev ngircd python3 xvfb xdotool qt6-qpa-plugins"

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# Installs the named Debian packages that are not installed yet; silent when none is missing.
install_missing() {
  local missing=""
  for pkg in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
      missing="$missing $pkg"
    fi
  done
  [ -z "$missing" ] && return 0
  echo "Installing:$missing"
  # A package's own service must not start here: the program runs its own database server.
  local policy=/usr/sbin/policy-rc.d added=""
  if [ ! -e "$policy" ]; then
    as_root sh -c "printf '#!/bin/sh\nexit 101\n' > $policy && chmod 755 $policy" && added=1
  fi
  as_root env DEBIAN_FRONTEND=noninteractive apt-get update -qq >/dev/null
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $missing >/dev/null
  local rc=$?
  [ -n "$added" ] && as_root rm -f "$policy"
  return $rc
}

build_meridane() {
  local quiet_log
  quiet_log=$(mktemp)
  if ! { cmake -S "$MERIDANE_SRC" -B "$MERIDANE_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" &&
         cmake --build "$MERIDANE_BUILD" -j"$(nproc)"; } >"$quiet_log" 2>&1; then
    cat "$quiet_log"
    rm -f "$quiet_log"
    echo "Build failed." >&2
    return 1
  fi
  rm -f "$quiet_log"
}
