#!/usr/bin/env bash
# Runs the fuzz targets (fuzz/*_fuzz.cpp), each for SECONDS, on a copy of
# its seeds in fuzz/corpus/<name>. New inputs land in a scratch directory,
# never in the repository. Fails when any target finds a crash, a leak or
# undefined behaviour, and names the input that shows it.
#
#   scripts/fuzz.sh SECONDS [TARGET...]     e.g. scripts/fuzz.sh 300 help tail
set -euo pipefail
cd "$(dirname "$0")/.."

if [ $# -lt 1 ] || ! [[ $1 =~ ^[0-9]+$ ]]; then
  echo "usage: scripts/fuzz.sh SECONDS [TARGET...]" >&2
  exit 2
fi
seconds=$1
shift

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for source in fuzz/*_fuzz.cpp; do
    name=$(basename "$source" .cpp)
    targets+=("${name%_fuzz}")
  done
fi

export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD}
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DZORVALINK_FUZZ=ON -DZORVALINK_TESTS=OFF "${launcher[@]}" >/dev/null
build=()
for target in "${targets[@]}"; do build+=(-t "${target}_fuzz"); done
cmake --build build-fuzz -j "$(nproc)" "${build[@]}"

scratch=$(mktemp -d "${TMPDIR:-/tmp}/zorvalink-fuzz-run.XXXXXX")
echo "fuzzing ${targets[*]} for ${seconds}s each; new inputs and findings in $scratch"
failed=()
for target in "${targets[@]}"; do
  corpus=$scratch/$target/corpus
  findings=$scratch/$target/findings
  mkdir -p "$corpus" "$findings"
  cp fuzz/corpus/"$target"/* "$corpus"/ 2>/dev/null || true
  log=$scratch/$target/log
  # -rss_limit_mb keeps a runaway allocation a finding rather than the
  # machine's problem; help and the virus list read files of a few MB.
  if build-fuzz/"${target}_fuzz" "$corpus" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 \
      -print_final_stats=1 -artifact_prefix="$findings/" >"$log" 2>&1; then
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo '?')
    echo "  $target: clean, $runs runs"
  else
    echo "  $target: FOUND A PROBLEM (log $log)"
    grep -E 'ERROR: |runtime error|SUMMARY' "$log" | head -5 | sed 's/^/    /'
    for input in "$findings"/*; do
      [ -e "$input" ] && echo "    reproduce: build-fuzz/${target}_fuzz $input"
    done
    failed+=("$target")
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzzing found problems in: ${failed[*]}" >&2
  exit 1
fi
rm -rf "$scratch"
