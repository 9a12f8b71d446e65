#!/usr/bin/env bash
# The benchmarks' generated database, at a small size: one seed gives the
# same files every time, and SCAN.EXE loads every line of them without an
# error and finds nothing in real files.
#   tests/bench/make_database_test.sh OUTSIDE_DIR
set -euo pipefail
outside="$(cd "${1:?usage: make_database_test.sh OUTSIDE_DIR}" && pwd)"
generator="$(cd "$(dirname "$0")/../../bench" && pwd)/make_database.py"
work=$(mktemp -d "${TMPDIR:-/tmp}/zorvalink-gen.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

hashes=3000 bodies=2000 logical=200
for copy in one two; do
  python3 "$generator" "$work/$copy" --hashes $hashes --bodies $bodies --logical $logical 2>/dev/null
done
diff -r "$work/one" "$work/two" >/dev/null || fail "two runs with one seed wrote different databases"
for file in bench.hdb bench.hsb bench.ndb bench.ldb; do
  [ -s "$work/one/$file" ] || fail "no $file was written"
done
grep -q '(.*|.*)' "$work/one/bench.ndb" || fail "no body signature has alternatives"
grep -q '{[0-9]*-[0-9]*}' "$work/one/bench.ndb" || fail "no body signature has a ranged gap"

# Real files: a program, its libraries' headers, a document.
mkdir -p "$work/c"
cp "$outside/SCAN.EXE" "$work/c/SCAN.EXE"
cp /usr/include/stdio.h "$work/c/STDIO.H"
cp "$generator" "$work/c/GEN.PY"
output=$(cd "$work/c" && ZORVALIN_DRIVES="C=$work/c" ZORVALIN_DATABASES="$work/one" XDG_CACHE_HOME="$work/cache" \
  "$outside/SCAN.EXE" 'C:\' /A/NOMEM/FAST 2>&1) || fail "SCAN.EXE ended with status $?: $output"
total=$((hashes + bodies + logical))
grep -q "Signatures loaded: $total\$" <<<"$output" || fail "not every signature was loaded: $output"
grep -q "Files scanned: *3 " <<<"$output" || fail "the real files were not all scanned: $output"
grep -q "Viruses found: *0\$" <<<"$output" || fail "a generated signature matched a real file: $output"
echo "ok: $total generated signatures load, the same every time, and match no real file"
