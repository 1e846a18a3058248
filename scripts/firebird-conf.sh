#!/usr/bin/env bash
# Sets what the program and the tests need in a Firebird configuration file, leaving
# the rest alone; running it again changes nothing.
#   scripts/firebird-conf.sh [FILE]   (default /etc/firebird/3.0/firebird.conf)
set -euo pipefail
CONF="${1:-/etc/firebird/3.0/firebird.conf}"
[ -f "$CONF" ] || exit 0

# set_key KEY VALUE: one active line "KEY = VALUE", replacing the active one if any.
set_key() {
  local key=$1 value=$2 pattern
  pattern="^[[:space:]]*${key}[[:space:]]*="
  if awk -v key="$key" -v value="$value" '
      BEGIN { found = 0 }
      $0 ~ "^[[:space:]]*" key "[[:space:]]*=" {
        v = $0; sub("^[^=]*=[[:space:]]*", "", v); sub("[[:space:]]+$", "", v); gsub("[[:space:]]+", " ", v)
        if (v == value) found = 1; else found = -1
      }
      END { exit found == 1 ? 0 : 1 }' "$CONF"; then
    return 0
  fi
  if grep -Eq "$pattern" "$CONF"; then
    sed -i -E "s/${pattern}.*/${key} = ${value}/" "$CONF"
  else
    printf '%s = %s\n' "$key" "$value" >> "$CONF"
  fi
  echo "firebird.conf: $key = $value"
}

# The schema declares external functions from ib_udf and fbudf; Debian ships the
# engine with UdfAccess = None, which refuses them.
set_key UdfAccess "Restrict UDF"
# The server listens where the program and the tests connect. Debian's "localhost"
# binds it to ::1 alone where /etc/hosts maps localhost to ::1 as well.
set_key RemoteBindAddress 127.0.0.1
