#!/usr/bin/env bash
# The outside programs on real work, side by side with ClamAV's own tools in
# one run: a corpus of this machine's own files (bench/make_corpus.sh) and a
# database of the size and mix of ClamAV's published ones
# (bench/make_database.py). Each figure alternates the two sides over
# several rounds and prints min and median:
#   SCAN /SUB /A                against  clamscan -r                      (goal <= 0.6x)
#   SCAN /SUB /A through clamd  against  clamdscan --multiscan --fdpass   (goal <= 1.0x)
#   loading the database, time and peak memory, against clamscan's load  (goal <= 1.0x)
#   the installed copy's start-up memory check as a normal user, warm
#   (goal < 0.3 s) and the first start after a database change (goal < 2 s)
# The daemon runs with DisableCache, so neither side gains from the files
# the other had it scan.
#   bench/real_files.sh BUILD [MEGABYTES [ROUNDS [HASHES [BODIES]]]]
# BUILD is a Release build directory; by default a 300 MB corpus, 3 rounds,
# 4,000,000 hash and 120,000 body signatures.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "${1:?usage: real_files.sh BUILD [MEGABYTES [ROUNDS [HASHES [BODIES]]]]}" && pwd)"
megabytes=${2:-300}
rounds=${3:-3}
hashes=${4:-4000000}
bodies=${5:-120000}
. "$here/lib.sh"

work=$(mktemp -d "${TMPDIR:-/tmp}/zorvalink-real.XXXXXX")
clamd_pid=""
cleanup() {
  [ -z "$clamd_pid" ] || kill "$clamd_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
corpus="$work/corpus" db="$work/db" empty="$work/empty"

echo "$(nproc) cores, $(date +%F), load average $(cut -d' ' -f1-3 /proc/loadavg) at the start" >&2
"$here/make_corpus.sh" "$corpus" "$megabytes"
python3 "$here/make_database.py" "$db" --hashes "$hashes" --bodies "$bodies"
# Our own test signatures as well, so that both sides find the corpus's test viruses.
cp "$build/outside/VIRSIG.NDB" "$db/"
mkdir -p "$empty" && : >"$empty/EMPTY.TXT"
# Every side reads the corpus and the database from the page cache.
find "$corpus" "$db" -type f -exec cat {} + >/dev/null

scan=("$build/outside/SCAN.EXE" 'C:\' /SUB/A/NOMEM/FAST)
export ZORVALIN_DATABASES="$db"

# Rounds of two commands, split by --, the first side first in odd rounds;
# each side's times land in the arrays `ours` and `theirs`.
alternate() {
  local first=() second=() side=first v
  for v in "$@"; do
    if [ "$v" = -- ]; then side=second; continue; fi
    if [ $side = first ]; then first+=("$v"); else second+=("$v"); fi
  done
  ours=() theirs=()
  for round in $(seq "$rounds"); do
    if [ $((round % 2)) = 1 ]; then
      ours+=("$(seconds "${first[@]}")")
      theirs+=("$(seconds "${second[@]}")")
    else
      theirs+=("$(seconds "${second[@]}")")
      ours+=("$(seconds "${first[@]}")")
    fi
  done
}

cd "$corpus"
alternate env ZORVALIN_DRIVES="C=$corpus" "${scan[@]}" -- clamscan -r --database="$db" "$corpus"
ratio "in-process: SCAN /SUB /A" 0.6 "${ours[@]}" -- "${theirs[@]}"

# The load alone: each side scans one empty file. Peak memory is the
# largest of the program and its workers.
load_ours=() load_theirs=() peak_ours=() peak_theirs=()
for round in $(seq "$rounds"); do
  read -r s kb < <(seconds_and_peak env ZORVALIN_DRIVES="C=$empty" "$build/outside/SCAN.EXE" 'C:\EMPTY.TXT' /NOMEM/FAST)
  load_ours+=("$s") peak_ours+=("$((kb / 1024))")
  read -r s kb < <(seconds_and_peak clamscan --database="$db" "$empty/EMPTY.TXT")
  load_theirs+=("$s") peak_theirs+=("$((kb / 1024))")
done
ratio "database load: time" 1.0 "${load_ours[@]}" -- "${load_theirs[@]}"
ratio_in MB "database load: peak memory" 1.0 "${peak_ours[@]}" -- "${peak_theirs[@]}"

# A clamd of our own on the same database, without its cache of clean files.
cat >"$work/clamd.conf" <<CONF
LocalSocket $work/clamd.sock
DatabaseDirectory $db
LogFile $work/clamd.log
TemporaryDirectory $work
PidFile $work/clamd.pid
Foreground yes
DisableCache yes
CONF
clamd=$(command -v clamd || echo /usr/sbin/clamd)
"$clamd" --foreground -c "$work/clamd.conf" >/dev/null 2>&1 &
clamd_pid=$!
for _ in $(seq 600); do [ -S "$work/clamd.sock" ] && break; sleep 0.5; done
[ -S "$work/clamd.sock" ] || { echo "clamd did not start; see $work/clamd.log" >&2; cat "$work/clamd.log" >&2; exit 1; }
alternate env ZORVALIN_DRIVES="C=$corpus" ZORVALIN_CLAMD="$work/clamd.sock" "${scan[@]}" -- \
  clamdscan --config-file="$work/clamd.conf" --multiscan --fdpass --no-summary "$corpus"
ratio "through clamd: SCAN /SUB /A" 1.0 "${ours[@]}" -- "${theirs[@]}"
kill "$clamd_pid" && wait "$clamd_pid" 2>/dev/null || true
clamd_pid=""
cd "$work"

# The installed copy, run as a normal user with a cache of their own: the
# check loads only our own signatures and remembers the running programs it
# found clean until a database changes.
unset ZORVALIN_DATABASES
cmake --install "$build" --prefix "$work/prefix" >/dev/null
chmod 755 "$work"
mkdir -p "$work/user"
user=()
if [ "$(id -u)" = 0 ]; then
  chown nobody "$work/user"
  user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
fi
check=("${user[@]}" env HOME="$work/user" XDG_CACHE_HOME="$work/user/cache"
  "$work/prefix/lib/zorvalink/SCAN.EXE" NUL /M /BELL /CHKHI)
seconds "${check[@]}" >/dev/null
warm=() first=()
for _ in $(seq "$rounds"); do warm+=("$(seconds "${check[@]}")"); done
for _ in $(seq "$rounds"); do
  touch "$work/prefix/lib/zorvalink/VIRSIG.NDB"
  first+=("$(seconds "${check[@]}")")
done
printf '%-34s %s s (goal < 0.3 s)\n' "memory check, warm" "$(stats "${warm[@]}")"
printf '%-34s %s s (goal < 2 s)\n' "memory check, database changed" "$(stats "${first[@]}")"
