#!/usr/bin/env bash
# Builds the shell and the outside programs and starts the shell on the
# demo set-up (see scripts/demo.sh).
#   scripts/run.sh [--new-demo] [shell switches...]
# --new-demo throws the old demo away (setups, reports, quarantine) first.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
fresh=()
if [ "${1:-}" = "--new-demo" ]; then
  fresh=(--new)
  shift
fi
"$here/scripts/install-deps.sh"
echo "Building Zorvalink in $here/build ..."
# Configured once; the build itself configures again when a CMake file
# changed, so a start after that rebuilds only what changed.
if [ ! -f "$here/build/CMakeCache.txt" ]; then
  cmake -S "$here" -B "$here/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZORVALINK_TESTS=OFF
fi
cmake --build "$here/build" -j "$(nproc)"
settings=$("$here/scripts/demo.sh" "$here/build" "${fresh[@]}")
while IFS= read -r line; do
  name=${line%%=*} value=${line#*=}
  if [ "$name" = CWD ]; then cd "$value"; else export "$name=$value"; fi
done <<<"$settings"
exec "$here/build/zorvalink" "$@"
