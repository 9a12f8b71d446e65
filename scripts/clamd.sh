#!/usr/bin/env bash
# A clamd for the demo: loads Zorvalink's signatures (and ClamAV's own when
# /var/lib/clamav holds them) and listens on a socket under build/clamd, so
# the shell's scans can be run through a daemon as a site's shared one would.
#   scripts/clamd.sh start   start it (once) and say how to use it
#   scripts/clamd.sh stop    stop it
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
dir="$here/build/clamd"
socket="$dir/clamd.sock"
pidfile="$dir/clamd.pid"

running() { [ -f "$pidfile" ] && kill -0 "$(cat "$pidfile")" 2>/dev/null; }

case "${1:-start}" in
  start)
    "$here/scripts/install-deps.sh"
    [ -f "$here/build/outside/VIRSIG.NDB" ] || {
      echo "Build first: scripts/run.sh" >&2
      exit 2
    }
    if ! running; then
      mkdir -p "$dir/db"
      cp -f "$here/build/outside/VIRSIG.NDB" "$dir/db/"
      for db in /var/lib/clamav/*.cvd /var/lib/clamav/*.cld; do
        [ -e "$db" ] && ln -sf "$db" "$dir/db/"
      done
      cat >"$dir/clamd.conf" <<CONF
LocalSocket $socket
DatabaseDirectory $dir/db
LogFile $dir/clamd.log
PidFile $pidfile
TemporaryDirectory $dir
Foreground no
# A limit reached is said, so the scan reports the file as not scanned completely.
AlertExceedsMax yes
CONF
      rm -f "$socket"
      clamd=$(command -v clamd || echo /usr/sbin/clamd)
      "$clamd" -c "$dir/clamd.conf"
      for _ in $(seq 600); do
        [ -S "$socket" ] && break
        sleep 0.1
      done
      [ -S "$socket" ] || {
        echo "clamd did not start; see $dir/clamd.log" >&2
        exit 1
      }
    fi
    echo "clamd is running. Start the shell on it with:"
    echo "  ZORVALIN_CLAMD=$socket scripts/run.sh"
    ;;
  stop)
    if running; then kill "$(cat "$pidfile")"; fi
    rm -f "$socket" "$pidfile"
    ;;
  *)
    echo "usage: scripts/clamd.sh [start|stop]" >&2
    exit 2
    ;;
esac
