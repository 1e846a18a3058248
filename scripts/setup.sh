#!/usr/bin/env bash
# Installs everything the build, the program and the tests need on Debian 12.
# Idempotent and quiet when all is in place.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config
  qt6-base-dev qt6-multimedia-dev
  firebird3.0-server-core firebird3.0-utils firebird-dev libfbclient2
  firebird3.0-server
  libgtest-dev libgmock-dev libbenchmark-dev
  libxlsxwriter-dev libzip-dev libcups2-dev cups libcurl4-openssl-dev
  libjpeg-dev zlib1g-dev libssl-dev libsodium-dev
  liblua5.4-dev clang-14 libclang-rt-14-dev
  fontconfig fonts-dejavu-core locales
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  # The server package must not start a daemon during install on machines without systemd.
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# The schema declares external functions from ib_udf and fbudf; Debian ships the
# engine with UdfAccess = None, which refuses them.
CONF=/etc/firebird/3.0/firebird.conf
if [ -f "$CONF" ] && ! grep -Eq '^[[:space:]]*UdfAccess[[:space:]]*=[[:space:]]*Restrict[[:space:]]+UDF' "$CONF"; then
  if grep -Eq '^[[:space:]]*UdfAccess[[:space:]]*=' "$CONF"; then
    $SUDO sed -i -E 's/^[[:space:]]*UdfAccess[[:space:]]*=.*/UdfAccess = Restrict UDF/' "$CONF"
  else
    echo 'UdfAccess = Restrict UDF' | $SUDO tee -a "$CONF" >/dev/null
  fi
fi

# An Argentine workstation's locale, so tests prove that numbers and SQL do not
# depend on the process's C locale (Qt sets it from the environment).
if ! locale -a 2>/dev/null | grep -qi '^es_AR\.utf8$'; then
  $SUDO localedef -i es_AR -f UTF-8 es_AR.UTF-8 >/dev/null 2>&1 || true
fi
