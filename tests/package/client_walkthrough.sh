#!/usr/bin/env bash
# Starts a Brevane client on a private X server (Xvfb) with its accessibility bridge on, walks it
# from its home screen to the offline bot's setup (client_walkthrough.py), then stops both. Runs
# inside a D-Bus session with a keyring (scripts/with-keyring).
# Usage: client_walkthrough.sh <Brevane> <seconds> <log>
set -uo pipefail
client=$1 seconds=$2 log=$3
here=$(cd "$(dirname "$0")" && pwd)

xvfb_pid="" client_pid=""
stop() {
  for pid in $client_pid $xvfb_pid; do
    kill "$pid" 2>/dev/null || continue
    for _ in $(seq 1 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
}
trap stop EXIT

# Xvfb picks a free display and writes its number to the file once it accepts clients.
: >"$log.display"
Xvfb -displayfd 5 -screen 0 1280x800x24 -nolisten tcp 5>"$log.display" >"$log.xvfb" 2>&1 &
xvfb_pid=$!
for _ in $(seq 1 300); do
  [[ -s "$log.display" ]] && break
  kill -0 "$xvfb_pid" 2>/dev/null || break
  sleep 0.1
done
display=$(tr -d '[:space:]' <"$log.display")
[[ -n "$display" ]] || { echo "client_walkthrough: Xvfb did not start" >&2; cat "$log.xvfb" >&2; exit 1; }

DISPLAY=":$display" QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 \
  LANG=C.UTF-8 LC_ALL=C.UTF-8 LANGUAGE=en "$client" >"$log" 2>&1 &
client_pid=$!

# Debian's own Python, which has the AT-SPI bindings (python3-gi, gir1.2-atspi-2.0).
/usr/bin/python3 "$here/client_walkthrough.py" "$seconds" &
probe_pid=$!
while kill -0 "$probe_pid" 2>/dev/null; do
  if ! kill -0 "$client_pid" 2>/dev/null; then
    kill "$probe_pid" 2>/dev/null
    wait "$probe_pid" 2>/dev/null
    wait "$client_pid"
    echo "client_walkthrough: the client exited (status $?) before the walk was done; its output:" >&2
    cat "$log" >&2
    exit 1
  fi
  sleep 0.2
done
if ! wait "$probe_pid"; then
  echo "client_walkthrough: the client's output:" >&2
  cat "$log" >&2
  exit 1
fi
