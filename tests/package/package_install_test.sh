#!/usr/bin/env bash
# Builds the Debian packages of this build folder with cpack, checks them (lintian, the desktop
# entry, the AppStream description), installs them, starts the installed service and sees it
# answer, starts the installed client under Xvfb until its home screen and on to the offline bot,
# which needs the engine library, and removes the packages.
#
# As root the packages go onto this machine with dpkg, so the maintainer scripts run too: the
# service then runs under its own system user with the options of /etc/default/brevane-server (by
# systemd where systemd runs, else started here the way its unit starts it), and purging must
# leave nothing behind. Otherwise they are unpacked into a scratch root and run from there.
#
# Usage: package_install_test.sh <build folder> <source folder> <service port>
# Exit 77 (skipped) where dpkg is absent.
set -euo pipefail
build=$(cd "$1" && pwd) source=$(cd "$2" && pwd) port=$3
packages=(brevane brevane-server brevane-engine)

for tool in dpkg dpkg-deb; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is absent; the Debian packages are built and tried only where dpkg is."
    exit 77
  fi
done
for tool in cpack lintian desktop-file-validate appstreamcli Xvfb setpriv; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (scripts/setup installs it)" >&2; exit 1; }
done

work="$build/package-test"
rm -rf "$work"
mkdir -p "$work"
installed=0 service_pid=""
cleanup() {
  if [[ -n "$service_pid" ]]; then
    kill "$service_pid" 2>/dev/null || true
    for _ in $(seq 1 100); do kill -0 "$service_pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$service_pid" 2>/dev/null || true
    wait "$service_pid" 2>/dev/null || true
  fi
  if [[ $installed == 1 ]]; then
    dpkg -P "${packages[@]}" >"$work/purge.log" 2>&1 || cat "$work/purge.log" >&2
  fi
}
trap cleanup EXIT
step() { printf '== %s (%ss)\n' "$1" "$SECONDS"; }
fail() { echo "FAIL: $*" >&2; exit 1; }

# The local service's port: the installed client looks for its service there.
port_free() { ! (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; }
port_free || fail "port $port on 127.0.0.1 is held by another program (a local service from ./run?); stop it and run again"

step "cpack"
(cd "$build" && cpack -G DEB -B "$work/out" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log" >&2; fail "cpack did not make the packages"; }
debs=()
for p in "${packages[@]}"; do
  made=("$work/out/${p}_"*.deb)
  deb=${made[0]}
  [[ -f "$deb" ]] || fail "cpack made no package $p (made: $(ls "$work/out"))"
  debs+=("$deb")
  echo "$(basename "$deb"): $(dpkg-deb -f "$deb" Depends)"
done

step "lintian"
# Errors fail the test; the warnings that remain are explained in cmake/BrevanePackaging.cmake.
lintian --fail-on error --tag-display-limit 0 "${debs[@]}" >"$work/lintian.log" 2>&1 || {
  cat "$work/lintian.log" >&2
  fail "lintian reports errors"
}
cat "$work/lintian.log"

step "desktop entry and AppStream description"
mkdir -p "$work/contents"
for deb in "${debs[@]}"; do dpkg-deb -x "$deb" "$work/contents"; done
desktop-file-validate "$work/contents/usr/share/applications/app.brevane.client.desktop" ||
  fail "desktop-file-validate rejects the desktop entry"
appstreamcli validate --no-net "$work/contents/usr/share/metainfo/app.brevane.client.metainfo.xml" ||
  fail "appstreamcli rejects the AppStream description"

if [[ $(id -u) == 0 ]]; then
  step "install on this machine"
  for p in "${packages[@]}"; do
    if [[ $(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true) != "" &&
          $(dpkg-query -W -f='${Status}' "$p" 2>/dev/null) != "unknown ok not-installed" ]]; then
      fail "$p is already installed here; the test would replace it (remove it with dpkg -P $p)"
    fi
  done
  installed=1
  dpkg -i "${debs[@]}" >"$work/install.log" 2>&1 || { cat "$work/install.log" >&2; fail "dpkg -i failed"; }
  root=""
  getent passwd brevane-server >/dev/null || fail "the package made no brevane-server user"
  [[ $(stat -c %U /var/lib/brevane-server) == brevane-server ]] ||
    fail "/var/lib/brevane-server is not owned by the brevane-server user"
  if command -v systemd-analyze >/dev/null; then
    unit=$(dpkg -L brevane-server | grep '/systemd/system/brevane-server.service$')
    systemd-analyze verify "$unit" || fail "systemd-analyze rejects the service's unit $unit"
  fi
else
  step "unpack into a scratch root (not root: maintainer scripts not run)"
  root="$work/root"
  mkdir -p "$root"
  for deb in "${debs[@]}"; do dpkg-deb -x "$deb" "$root"; done
fi

step "installed service"
health() {
  /usr/bin/python3 - "$port" <<'PY'
import sys, urllib.request
with urllib.request.urlopen(f"http://127.0.0.1:{sys.argv[1]}/api/v1/health", timeout=5) as r:
    body = r.read()
sys.exit(0 if r.status == 200 and body == b'{"status":"ok"}' else 1)
PY
}
if [[ -z "$root" && -d /run/systemd/system ]]; then
  # The package's own maintainer scripts have started it through systemd.
  systemctl is-active --quiet brevane-server || fail "systemd did not start brevane-server: $(systemctl status brevane-server 2>&1)"
  journal() { journalctl -u brevane-server --no-pager 2>&1; }
elif [[ -z "$root" ]]; then
  # No systemd here: start it as its unit does, as its own user with the installed defaults.
  BREVANE_SERVER_OPTS=""
  # shellcheck disable=SC1091
  . /etc/default/brevane-server
  # shellcheck disable=SC2086
  (cd / && exec setpriv --reuid=brevane-server --regid=brevane-server --clear-groups \
      /usr/bin/brevane-server --data-dir /var/lib/brevane-server $BREVANE_SERVER_OPTS) \
      >"$work/service.log" 2>&1 &
  service_pid=$!
  journal() { cat "$work/service.log"; }
else
  mkdir -p "$work/data"
  "$root/usr/bin/brevane-server" --data-dir "$work/data" --port "$port" >"$work/service.log" 2>&1 &
  service_pid=$!
  journal() { cat "$work/service.log"; }
fi
for _ in $(seq 1 100); do
  health 2>/dev/null && break
  [[ -z "$service_pid" ]] || kill -0 "$service_pid" 2>/dev/null || break
  sleep 0.2
done
health 2>/dev/null || { journal >&2; fail "the installed service does not answer /api/v1/health on port $port"; }
if journal | grep -q "engine did not load"; then
  journal >&2
  fail "the installed service did not find the engine library"
fi
if [[ -z "$root" ]]; then
  # It runs as its own user and keeps its data in its folder.
  pid=${service_pid:-$(systemctl show -p MainPID --value brevane-server 2>/dev/null)}
  [[ $(ps -o user= -p "$pid") == brevane-server ]] || fail "the service does not run as the brevane-server user"
  [[ -n $(find /var/lib/brevane-server -type f -user brevane-server) ]] ||
    fail "the service keeps no data of its own in /var/lib/brevane-server"
fi
echo "the installed service answers on port $port"

step "installed client: home screen, then the offline bot"
scripts_dir="$source/tests/package"
"$source/scripts/with-keyring" "$scripts_dir/client_walkthrough.sh" "${root}/usr/games/Brevane" 90 "$work/client.log" ||
  fail "the installed client did not reach its home screen or its offline bot"

if [[ $installed == 1 ]]; then
  step "purge"
  cleanup
  installed=0 service_pid=""
  for p in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
    [[ -z "$status" || "$status" == "unknown ok not-installed" ]] || fail "$p is still there after purge ($status)"
  done
  for path in /usr/games/Brevane /usr/bin/brevane-server /etc/default/brevane-server /var/lib/brevane-server \
              /etc/systemd/system/multi-user.target.wants/brevane-server.service \
              /var/lib/systemd/deb-systemd-helper-enabled/brevane-server.service.dsh-also \
              "$(dirname "$(dpkg-deb -c "${debs[2]}" | awk '/libzahak.so/ {print $NF}' | sed 's|^\.||')")"; do
    [[ ! -e "$path" ]] || fail "$path is left after purge"
  done
  ! getent passwd brevane-server >/dev/null || fail "the brevane-server user is left after purge"
fi
# The packages and the logs stay for a look; the unpacked copies go.
rm -rf "$work/out/_CPack_Packages" "$work/contents" "$work/root"
step "done"
