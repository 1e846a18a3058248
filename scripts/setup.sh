#!/usr/bin/env bash
# Installs everything the build, the program and the tests need on Debian 12.
# Idempotent and quiet when all is in place.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config lld
  qt6-base-dev qt6-multimedia-dev qt6-translations-l10n qt6-webengine-dev
  firebird3.0-server-core firebird3.0-utils firebird-dev libfbclient2
  firebird3.0-server
  libgtest-dev libgmock-dev libbenchmark-dev
  libxlsxwriter-dev libzip-dev libcups2-dev cups libcurl4-openssl-dev
  libjpeg-dev zlib1g-dev libssl-dev libsodium-dev
  liblua5.4-dev clang-14 libclang-rt-14-dev clang-format
  qpdf poppler-utils fonts-liberation2 openssl python3
  fontconfig fonts-dejavu-core locales
  fonts-wine tango-icon-theme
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

# What the engine and the server need in firebird.conf (external functions, the address
# the server listens on).
if [ -f /etc/firebird/3.0/firebird.conf ]; then
  $SUDO bash "$(dirname "$0")/firebird-conf.sh" /etc/firebird/3.0/firebird.conf
fi

# An Argentine workstation's locale, so tests prove that numbers and SQL do not
# depend on the process's C locale (Qt sets it from the environment).
# The tests need it: without it they would prove nothing, so its absence is an error.
has_es_ar() { locale -a 2>/dev/null | grep -qiE '^es_AR\.utf-?8$'; }
if ! has_es_ar; then
  $SUDO localedef -i es_AR -f UTF-8 es_AR.UTF-8 || true
  if ! has_es_ar; then
    echo "No se pudo generar la configuración regional es_AR.UTF-8 (localedef, paquete locales)." >&2
    exit 1
  fi
fi
