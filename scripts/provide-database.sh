#!/usr/bin/env bash
# Does what an installer does: puts an empty database at the default path when none
# is there. The program itself never creates a database file; it creates the schema.
set -euo pipefail
DATA_HOME="${XDG_DATA_HOME:-$HOME/.local/share}"
DB="$DATA_HOME/Tarvelo/BASE.FDB"
if [ ! -f "$DB" ]; then
  mkdir -p "$(dirname "$DB")"
  echo "CREATE DATABASE '$DB' USER 'SYSDBA' PAGE_SIZE 8192 DEFAULT CHARACTER SET ISO8859_1;" \
    | isql-fb -q >/dev/null
  echo "Base de datos vacía creada en $DB"
fi
