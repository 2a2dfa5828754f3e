#!/usr/bin/env bash
# A private PostgreSQL cluster for the shared-stock tests: initdb into FOLDER,
# the Unix socket in FOLDER, no TCP port. "start FOLDER" (re)creates it and
# starts the server; "stop FOLDER" stops the server by its PID and removes the
# folder; "stop-server" and "start-server" stop and start it, keeping its
# data. As root the server runs as the unprivileged user "nobody", since
# PostgreSQL refuses to run as root.
#
# Roles: pomu_admin (superuser, trusted over the socket), pomu_counters (owns
# the database "pomu", as scripts/shared-stock-server sets up a real one) and
# its member pomu_pw (password only, "pomu-secret"), for the password file.
set -euo pipefail
action=${1:?start or stop}
folder=${2:?folder}
bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)
[ -x "$bin/initdb" ] || { echo "PostgreSQL server programs not found (Debian package postgresql)" >&2; exit 1; }

as_server=()
if [ "$(id -u)" -eq 0 ]; then as_server=(setpriv --reuid=nobody --regid=nogroup --clear-groups --); fi

stop_server() {
  local pidfile=$folder/data/postmaster.pid
  [ -f "$pidfile" ] || return 0
  local pid
  pid=$(head -1 "$pidfile")
  # Fast shutdown, then wait for that process only.
  kill -INT "$pid" 2>/dev/null || return 0
  for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || return 0; sleep 0.1; done
  kill -KILL "$pid" 2>/dev/null || true
}

case $action in
  stop-server)
    # Stops the server and keeps its data, for a start-server later.
    stop_server
    ;;
  start-server)
    "${as_server[@]}" "$bin/pg_ctl" -D "$folder/data" -l "$folder/server.log" -w -t 60 start >/dev/null ||
      { tail -20 "$folder/server.log" >&2; exit 1; }
    ;;
  stop)
    stop_server
    rm -rf "$folder"
    ;;
  start)
    stop_server
    rm -rf "$folder"
    mkdir -p "$folder"
    chmod 755 "$folder"
    [ "$(id -u)" -eq 0 ] && chown nobody:nogroup "$folder"
    "${as_server[@]}" "$bin/initdb" -D "$folder/data" -U pomu_admin --auth-local=trust \
      --no-instructions -E UTF8 --locale=C.UTF-8 >"$folder/initdb.log" 2>&1 ||
      { cat "$folder/initdb.log" >&2; exit 1; }
    # The password role must give its password; everyone else is trusted on
    # the socket of this private folder.
    { echo "local all pomu_pw scram-sha-256"; cat "$folder/data/pg_hba.conf"; } >"$folder/hba.tmp"
    cat "$folder/hba.tmp" >"$folder/data/pg_hba.conf"
    rm -f "$folder/hba.tmp"
    cat >>"$folder/data/postgresql.conf" <<CONF
listen_addresses = ''
unix_socket_directories = '$folder'
unix_socket_permissions = 0777
max_connections = 60
CONF
    # The bounds on every wait, as a real event's server has them.
    "$(dirname "$0")/../../scripts/shared-stock-server" timeouts >>"$folder/data/postgresql.conf"
    "${as_server[@]}" "$bin/pg_ctl" -D "$folder/data" -l "$folder/server.log" -w -t 60 start >/dev/null ||
      { cat "$folder/server.log" >&2; exit 1; }
    "$bin/psql" -h "$folder" -U pomu_admin -d postgres -v ON_ERROR_STOP=1 -q <<SQL
CREATE ROLE pomu_counters NOLOGIN;
CREATE DATABASE pomu OWNER pomu_counters;
CREATE ROLE pomu_pw LOGIN PASSWORD 'pomu-secret' IN ROLE pomu_counters;
SQL
    ;;
  *) echo "start or stop" >&2; exit 2 ;;
esac
