#!/usr/bin/env bash
# Installs what is missing, builds, provides the default database and starts the program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
DATA_HOME="${XDG_DATA_HOME:-$HOME/.local/share}"
new_database=0
[ -f "$DATA_HOME/Tarvelo/BASE.FDB" ] || new_database=1
bash scripts/provide-database.sh
# A new database's administrator (user code "A") gets the password typed here; the
# program keeps only its hash.
if [ "$new_database" = 1 ] && [ -z "${TARVELO_ADMIN_PASSWORD:-}" ]; then
  if [ -t 0 ]; then
    while :; do
      read -r -s -p "Contraseña inicial del administrador (usuario A): " first; echo
      read -r -s -p "Repita la contraseña: " second; echo
      if [ -z "$first" ]; then echo "La contraseña no puede quedar vacía."; continue; fi
      if [ "$first" != "$second" ]; then echo "Las dos contraseñas no coinciden."; continue; fi
      break
    done
    export TARVELO_ADMIN_PASSWORD="$first"
    unset first second
  else
    echo "El administrador (usuario A) queda sin contraseña: sin una terminal no se la puede pedir." >&2
    echo "Dela en la variable TARVELO_ADMIN_PASSWORD al iniciar el programa." >&2
  fi
fi
exec ./build/tarvelo "$@"
