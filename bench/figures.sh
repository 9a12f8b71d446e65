#!/usr/bin/env bash
# Prints every figure the benchmark programs measure, each beside its goal.
# Usage: bench/figures.sh BUILD   (a Release build directory)
set -eu
build=${1:?usage: bench/figures.sh BUILD}
"$build/zorvalink_bench_window"
"$build/zorvalink_bench_frames"
"$build/zorvalink_bench_startup" 20
"$build/zorvalink_bench_viewer" 1000000 5
"$build/zorvalink_bench_virusindex" 25000 9
