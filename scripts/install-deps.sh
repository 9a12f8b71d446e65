#!/usr/bin/env bash
# Installs what building and testing need when this machine lacks it.
set -euo pipefail

missing=()
command -v cmake >/dev/null || missing+=(cmake)
command -v g++ >/dev/null || missing+=(g++)
command -v tmux >/dev/null || missing+=(tmux)
# The terminal tests read each terminal's key sequences from its terminfo
# entry; older systems keep rxvt-unicode's in ncurses-term.
command -v tput >/dev/null || missing+=(ncurses-bin)
infocmp rxvt-unicode >/dev/null 2>&1 || missing+=(ncurses-term)
command -v pkg-config >/dev/null || missing+=(pkg-config)
[ -f /usr/include/gtest/gtest.h ] || missing+=(libgtest-dev)
# The outside programs scan with ClamAV's engine; the tests start a clamd.
[ -f /usr/include/clamav.h ] || missing+=(libclamav-dev)
# The fuzz targets build with clang and its libFuzzer and sanitizer runtimes.
command -v clang++ >/dev/null || missing+=(clang)
compgen -G "/usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a" >/dev/null ||
  missing+=(libclang-rt-14-dev)
command -v clamscan >/dev/null || missing+=(clamav)
[ -x /usr/sbin/clamd ] || missing+=(clamav-daemon)
# The tests pack test viruses into archives.
command -v zip >/dev/null || missing+=(zip)
# The install test renders the manual pages.
command -v groff >/dev/null || missing+=(groff-base)

if [ ${#missing[@]} -eq 0 ]; then exit 0; fi
echo "installing: ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}"
