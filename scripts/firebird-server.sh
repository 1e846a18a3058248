#!/usr/bin/env bash
# Starts, stops or reports a Firebird server on 127.0.0.1:3050 for the tests labelled "server".
# The server runs as the user "firebird"; its guard's process id is kept in a file so
# that "stop" ends exactly the processes "start" began (the guard, then its server).
# The SYSDBA password is not handled here: it is in /etc/firebird/3.0/SYSDBA.password.
set -euo pipefail

RUN_DIR=/run/firebird3.0
SERVER_PID_FILE=$RUN_DIR/tarvelo-firebird.pid  # written by fbguard: the server's id
PID_FILE=$RUN_DIR/tarvelo-fbguard.pid          # the guard's id, found from the server's
PORT=3050
CONF=/etc/firebird/3.0/firebird.conf
LOG=/var/log/firebird/firebird3.0.log

listening() { (exec 3<>/dev/tcp/127.0.0.1/$PORT) 2>/dev/null; }

# The addresses something listens on at port $1, from the kernel's tables (no tool needed).
listen_addresses() {
  local hex
  hex=$(printf '%04X' "$1")
  awk -v port="$hex" '
    function dec(h,   i, n) {
      n = 0
      for (i = 1; i <= length(h); i++) n = n * 16 + index("0123456789ABCDEF", substr(h, i, 1)) - 1
      return n
    }
    FNR == 1 { next }
    {
      split($2, local, ":")
      if ($4 != "0A" || local[2] != port) next
      a = local[1]
      if (length(a) == 8) {
        printf "%d.%d.%d.%d:%d\n", dec(substr(a, 7, 2)), dec(substr(a, 5, 2)),
               dec(substr(a, 3, 2)), dec(substr(a, 1, 2)), dec(port)
      } else if (a == "00000000000000000000000000000000") {
        printf "[::]:%d\n", dec(port)
      } else if (a == "00000000000000000000000001000000") {
        printf "[::1]:%d\n", dec(port)
      } else {
        printf "[%s]:%d\n", a, dec(port)
      }
    }' /proc/net/tcp /proc/net/tcp6 2>/dev/null
}

# What a failed start found: where the server listens, what it was told, its log.
diagnose() {
  local found
  found=$(listen_addresses "$PORT" || true)
  if [ -n "$found" ]; then
    echo "El puerto $PORT escucha en: $(echo "$found" | tr '\n' ' ')" >&2
  else
    echo "Nada escucha en el puerto $PORT." >&2
  fi
  if [ -f "$CONF" ]; then
    echo "En $CONF: $(grep -E '^[[:space:]]*(RemoteBindAddress|RemoteServicePort)[[:space:]]*=' "$CONF" | tr '\n' ' ')" >&2
  fi
  echo "localhost resuelve a: $(getent ahosts localhost 2>/dev/null | awk '{print $1}' | sort -u | tr '\n' ' ')" >&2
  if [ -f "$LOG" ]; then
    echo "Últimas líneas de $LOG:" >&2
    tail -n 15 "$LOG" >&2
  fi
}

wait_for() {  # wait_for up|down
  for _ in $(seq 1 100); do
    if [ "$1" = up ] && listening; then return 0; fi
    if [ "$1" = down ] && ! listening; then return 0; fi
    sleep 0.1
  done
  return 1
}

start() {
  if listening; then
    echo "Firebird ya escucha en 127.0.0.1:$PORT"
    return 0
  fi
  mkdir -p "$RUN_DIR"
  chown firebird:firebird "$RUN_DIR"
  rm -f "$PID_FILE" "$SERVER_PID_FILE"
  su -s /bin/sh firebird -c "/usr/sbin/fbguard -daemon -forever -pidfile $SERVER_PID_FILE"
  if ! wait_for up; then
    echo "Firebird no empezó a escuchar en 127.0.0.1:$PORT" >&2
    diagnose
    return 1
  fi
  local server guard
  server=$(cat "$SERVER_PID_FILE")
  guard=$(ps -o ppid= -p "$server" | tr -d ' ')
  if [ "$(ps -o comm= -p "$guard")" != fbguard ]; then
    echo "No se encontró el guardián del servidor $server" >&2
    return 1
  fi
  echo "$guard" > "$PID_FILE"
  echo "Firebird escucha en 127.0.0.1:$PORT (guardián $guard, servidor $server)"
}

stop() {
  if [ ! -s "$PID_FILE" ]; then
    echo "No hay un servidor iniciado por este script"
    return 0
  fi
  local guard children
  guard=$(cat "$PID_FILE")
  children=$(ps -o pid= --ppid "$guard" 2>/dev/null || true)
  # the guard first, so that it does not start the server again
  kill "$guard" 2>/dev/null || true
  for pid in $children; do
    kill "$pid" 2>/dev/null || true
  done
  rm -f "$PID_FILE" "$SERVER_PID_FILE"
  if ! wait_for down; then
    echo "Firebird sigue escuchando en 127.0.0.1:$PORT" >&2
    return 1
  fi
  echo "Firebird detenido"
}

case "${1:-}" in
  start) start ;;
  stop) stop ;;
  status) listening ;;  # 0 while a server answers on 127.0.0.1:3050
  diagnose) diagnose ;;
  *) echo "uso: $0 start|stop|status|diagnose" >&2; exit 2 ;;
esac
