#!/usr/bin/env bash
# Scanning speed of SCAN.EXE through a pool of one, two and three local
# clamd daemons on the same generated tree. The pool sizes alternate over
# several rounds; min and median are printed, with each size's speed-up over
# one daemon. On one machine the daemons share its cores, so the figure
# shows what the pool costs or gains here, not what separate hosts give.
#   bench/clamd_pool.sh BUILD_DIR [FILES] [ROUNDS]
set -euo pipefail

build="$(cd "${1:?usage: clamd_pool.sh BUILD_DIR [FILES] [ROUNDS]}" && pwd)"
files=${2:-10000}
rounds=${3:-3}
outside="$build/outside"
work=$(mktemp -d "${TMPDIR:-/tmp}/zorvalink-pool-bench.XXXXXX")
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

. "$(dirname "$0")/lib.sh"

# Mostly small files, some up to 1 MB, 200 a directory, one infected in
# every 1,000.
echo "Generating $files files..." >&2
make_tree "$work/tree" "$files" 11 1000 300 2000 8000 32000

# Three daemons, each with its own socket and a copy of the same database.
sockets=()
for n in 1 2 3; do
  mkdir -p "$work/clamd$n/db"
  cp "$outside/VIRSIG.NDB" "$work/clamd$n/db/"
  cat >"$work/clamd$n/clamd.conf" <<CONF
LocalSocket $work/clamd$n/clamd.sock
DatabaseDirectory $work/clamd$n/db
LogFile $work/clamd$n/clamd.log
TemporaryDirectory $work/clamd$n
Foreground yes
CONF
  clamd --foreground -c "$work/clamd$n/clamd.conf" >/dev/null 2>&1 &
  pids+=($!)
  sockets+=("$work/clamd$n/clamd.sock")
done
for socket in "${sockets[@]}"; do
  for _ in $(seq 300); do [ -S "$socket" ] && break; sleep 0.1; done
done

export ZORVALIN_DRIVES="C=$work/tree"
export ZORVALIN_DATABASES="$outside/VIRSIG.NDB"

one=() two=() three=()
pool() { local IFS=,; echo "${sockets[*]:0:$1}"; }
cd "$work/tree"
for _ in $(seq "$rounds"); do
  one+=("$(seconds env ZORVALIN_CLAMD="$(pool 1)" "$outside/SCAN.EXE" 'C:\' /SUB/A/NOMEM/FAST)")
  two+=("$(seconds env ZORVALIN_CLAMD="$(pool 2)" "$outside/SCAN.EXE" 'C:\' /SUB/A/NOMEM/FAST)")
  three+=("$(seconds env ZORVALIN_CLAMD="$(pool 3)" "$outside/SCAN.EXE" 'C:\' /SUB/A/NOMEM/FAST)")
done
base=$(median "${one[@]}")
for size in one two three; do
  declare -n times=$size
  printf 'clamd pool of %-5s  min %.3f s  median %.3f s  speed-up %.2fx (%s files, %s cores)\n' "$size" \
    "$(least "${times[@]}")" "$(median "${times[@]}")" "$(echo "$base / $(median "${times[@]}")" | bc -l)" \
    "$files" "$(nproc)"
done
