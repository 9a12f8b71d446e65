#!/usr/bin/env bash
# Scanning speed of the outside programs against ClamAV's own tools on the
# same generated tree and the same database, side by side in one run:
#   SCAN.EXE /SUB /A           against  clamscan -r           (goal <= 0.6x)
#   SCAN.EXE through clamd     against  clamdscan --multiscan (goal <= 1.1x)
#   SCAN.EXE NUL /M /BELL /CHKHI, the shell's start-up memory check (goal < 0.3 s)
# The sides alternate over several rounds; min and median are printed.
#   bench/scan_speed.sh BUILD_DIR [FILES] [ROUNDS]
set -euo pipefail

build="$(cd "${1:?usage: scan_speed.sh BUILD_DIR [FILES] [ROUNDS]}" && pwd)"
files=${2:-20000}
rounds=${3:-5}
outside="$build/outside"
work=$(mktemp -d "${TMPDIR:-/tmp}/zorvalink-bench.XXXXXX")
clamd_pid=""
cleanup() {
  [ -z "$clamd_pid" ] || kill "$clamd_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

. "$(dirname "$0")/lib.sh"

# A tree of mixed sizes (mostly small, some up to 1 MB), 200 files a
# directory, and one infected file in every 2,000.
echo "Generating $files files..." >&2
make_tree "$work/tree" "$files" 7 2000 200 1000 4000 16000 64000

export ZORVALIN_DRIVES="C=$work/tree"
export ZORVALIN_DATABASES="$outside/VIRSIG.NDB"
mkdir -p "$work/db" && cp "$outside/VIRSIG.NDB" "$work/db/"

cd "$work/tree"
ours=() theirs=()
for _ in $(seq "$rounds"); do
  ours+=("$(seconds "$outside/SCAN.EXE" 'C:\' /SUB/A/NOMEM/FAST)")
  theirs+=("$(seconds clamscan -r --database="$work/db" "$work/tree")")
done
ratio "in-process: SCAN /SUB /A" 0.6 "${ours[@]}" -- "${theirs[@]}"

# A clamd of our own, on a socket in the work directory.
cat >"$work/clamd.conf" <<CONF
LocalSocket $work/clamd.sock
DatabaseDirectory $work/db
LogFile $work/clamd.log
Foreground yes
PidFile $work/clamd.pid
CONF
clamd --foreground -c "$work/clamd.conf" >/dev/null 2>&1 &
clamd_pid=$!
for _ in $(seq 100); do [ -S "$work/clamd.sock" ] && break; sleep 0.1; done
ours=() theirs=()
for _ in $(seq "$rounds"); do
  ours+=("$(seconds env ZORVALIN_CLAMD="$work/clamd.sock" "$outside/SCAN.EXE" 'C:\' /SUB/A/NOMEM/FAST)")
  theirs+=("$(seconds clamdscan --config-file="$work/clamd.conf" --multiscan --no-summary "$work/tree")")
done
ratio "through clamd: SCAN /SUB /A" 1.1 "${ours[@]}" -- "${theirs[@]}"

unset ZORVALIN_DATABASES
times=()
for _ in $(seq "$rounds"); do times+=("$(seconds "$outside/SCAN.EXE" NUL /M /BELL /CHKHI)"); done
printf '%-34s %s s (goal < 0.3 s)\n' "memory check, default set-up" "$(stats "${times[@]}")"
