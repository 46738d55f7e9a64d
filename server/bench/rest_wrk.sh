#!/usr/bin/env bash
# Load benchmark of the service's two busiest REST calls with wrk on loopback:
# POST /api/v1/refresh (each credential used once, as clients do) and GET /api/v1/me/ratings.
#
#   server/bench/rest_wrk.sh [path/to/brevane-server] [seconds] [connections] [database URL]
#
# Starts its own brevane-server on a free port over a temporary data folder and stops it. Its
# data is kept in the folder's SQLite file, or in the database named by the URL; on a private
# PostgreSQL server:
#
#   scripts/with-postgres sh -c 'server/bench/rest_wrk.sh "" 10 50 "$BREVANE_TEST_POSTGRES"'

set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
server=${1:-$here/../../build/release/brevane-server}
seconds=${2:-10}
connections=${3:-50}
database=${4:-}
command -v wrk >/dev/null || { echo "rest_wrk.sh: wrk is missing (scripts/setup installs it)" >&2; exit 1; }

data=$(mktemp -d)
log=$data/server.log
"$server" --port 0 --data-dir "$data" ${database:+--database "$database"} >"$log" 2>&1 &
pid=$!
trap 'kill $pid 2>/dev/null; wait $pid 2>/dev/null; rm -rf "$data"' EXIT
for _ in $(seq 100); do
  port=$(sed -n 's/.*listening on .*:\([0-9]*\)$/\1/p' "$log")
  [[ -n "$port" ]] && break
  sleep 0.1
done
[[ -n "${port:-}" ]] || { echo "rest_wrk.sh: the server did not start" >&2; exit 1; }
base=http://127.0.0.1:$port

# One guest session per connection, twice over, so no connection waits for a credential.
cookies=$data/cookies.txt
token=
for _ in $(seq $((connections * 2))); do
  headers=$(curl -s -D - -o "$data/body.json" -X POST -H 'Content-Type: application/json' -d '{}' "$base/api/v1/guest")
  grep -i '^set-cookie:' <<<"$headers" | sed 's/^[Ss]et-[Cc]ookie: *//; s/;.*//' >>"$cookies"
  token=$(sed 's/.*"access":"\([^"]*\)".*/\1/' "$data/body.json")
done

echo "== POST /api/v1/refresh, $connections connections, ${seconds}s"
wrk -t1 -c"$connections" -d"${seconds}s" --latency -s "$here/rest_refresh.lua" "$base" -- "$cookies"
echo "== GET /api/v1/me/ratings, $connections connections, ${seconds}s"
wrk -t1 -c"$connections" -d"${seconds}s" --latency -H "Authorization: Bearer $token" "$base/api/v1/me/ratings"
