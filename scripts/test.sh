#!/usr/bin/env bash
# Installs what is missing, builds and runs every test: first all of them on the
# embedded engine, then those labelled "server" against a Firebird server on
# 127.0.0.1 (started here when none is running, stopped again afterwards).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh

export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure -j "$(nproc)" "$@"

started_server=0
cleanup() { if [ "$started_server" = 1 ]; then bash scripts/firebird-server.sh stop || true; fi; }
trap cleanup EXIT
if ! bash scripts/firebird-server.sh status; then
  bash scripts/firebird-server.sh start
  started_server=1
fi
# The server's SYSDBA password is generated at install time; it is read here, never stored.
TARVELO_DB_PASSWORD="$(. /etc/firebird/3.0/SYSDBA.password; echo "$ISC_PASSWORD")" \
TARVELO_TEST_SERVER=1 \
  ctest --test-dir build --output-on-failure -j "$(nproc)" -L server "$@"
