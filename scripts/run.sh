#!/usr/bin/env bash
# Builds the shell and starts it in the current directory.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/install-deps.sh"
cmake -S "$here" -B "$here/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZORVALINK_TESTS=OFF >/dev/null
cmake --build "$here/build" -j "$(nproc)" >/dev/null
exec "$here/build/zorvalink" "$@"
