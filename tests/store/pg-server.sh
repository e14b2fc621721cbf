#!/usr/bin/env bash
# A throw-away PostgreSQL 15 cluster for the tests of the shared catalogue:
#   pg-server.sh start DIR   initdb in a fresh temporary folder, start the
#                            server on a Unix socket there (no TCP port), and
#                            write DIR/conninfo for the tests;
#   pg-server.sh stop DIR    stop it and remove the cluster.
# As root the server runs as the "postgres" user, since the server refuses
# to run as root. Trust on the socket only: the folder is the server's alone.
set -euo pipefail
action="$1"
dir="$2"
bin="$(ls -d /usr/lib/postgresql/1[5-9]/bin 2>/dev/null | sort -V | tail -1)"
[ -x "$bin/initdb" ] || { echo "PostgreSQL server not installed (postgresql-15)" >&2; exit 1; }

as_server() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}

case "$action" in
start)
  mkdir -p "$dir"
  if [ -f "$dir/cluster" ]; then "$0" stop "$dir" || true; fi
  cluster="$(mktemp -d /tmp/lorvane-pg.XXXXXX)"
  echo "$cluster" > "$dir/cluster"
  [ "$(id -u)" -eq 0 ] && chown postgres "$cluster"
  chmod 700 "$cluster"
  as_server "$bin/initdb" -D "$cluster/data" -U postgres --auth=trust -E UTF8 --locale=C.UTF-8 >"$dir/initdb.log" 2>&1 \
    || { cat "$dir/initdb.log" >&2; exit 1; }
  as_server "$bin/pg_ctl" -D "$cluster/data" -l "$cluster/server.log" -w -t 60 \
    -o "-c listen_addresses='' -c unix_socket_directories='$cluster' -c fsync=off -c max_connections=60" start \
    >"$dir/start.log" 2>&1 || { cat "$dir/start.log" "$cluster/server.log" >&2; exit 1; }
  echo "host=$cluster port=5432 user=postgres" > "$dir/conninfo"
  ;;
stop)
  [ -f "$dir/cluster" ] || exit 0
  cluster="$(cat "$dir/cluster")"
  as_server "$bin/pg_ctl" -D "$cluster/data" -m fast -w stop >/dev/null 2>&1 || true
  rm -rf "$cluster" "$dir/cluster" "$dir/conninfo"
  ;;
*)
  echo "usage: $0 start|stop DIR" >&2; exit 2 ;;
esac
