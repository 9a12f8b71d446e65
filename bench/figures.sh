#!/usr/bin/env bash
# Prints every figure the benchmark programs measure, each beside its goal.
# Usage: bench/figures.sh BUILD   (a Release build directory)
set -eu
build=${1:?usage: bench/figures.sh BUILD}
"$build/zorvalink_bench_window"
"$build/zorvalink_bench_frames"
