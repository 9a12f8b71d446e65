#!/usr/bin/env bash
# Prepares the demo set-up under a build directory and prints what starts
# the shell on it: "NAME=value" lines for the environment, and "CWD=dir",
# the directory to start in.
#   scripts/demo.sh BUILD_DIR [--new]
# The demo is made once; --new throws away the old one (its setups,
# reports and quarantine) and makes it afresh.
#
# Drives of the demo:
#   A: (FD) demo/a      a "diskette" holding one file only /EXT finds
#   C: (HD) demo/c      C:\ZORVALIN is the shell's own directory (help,
#                       setups, reports, ZORVALIN.DAT)
#   D: (HD) demo/d      a small tree of clean programs and test viruses
#   H: (HD) $HOME       your own files, when HOME is set
#   Z: (HD) outside     the outside programs and VIRLIST.TXT; the shell
#                       keeps DOS paths, so what it starts lies on a drive
set -euo pipefail

build="$(cd "${1:?usage: demo.sh BUILD_DIR [--new]}" && pwd)"
# ZORVALINK_DEMO_DIR puts the demo elsewhere (the tests use their own).
demo="${ZORVALINK_DEMO_DIR:-$build/demo}"
outside="$build/outside"

if [ "${2:-}" = "--new" ]; then rm -rf "$demo"; fi

# The test files carry the markers of our own demonstration signatures.
# Each marker is put together here from two halves so that this script
# itself never holds one whole and is never reported by a scan.
marker() { printf '%s%s' "ZVDEMO-" "$1"; }
extra_marker() { printf '%s%s' "ZVEXTRA-" "$1"; }
# The EICAR test file, the industry's harmless stand-in for a virus.
eicar() { printf '%s%s%s' 'X5O!P%@AP[4\PZX54(P^)7CC)7}$' 'EICAR-STANDARD-ANTIVIRUS' '-TEST-FILE!$H+H*'; }

# A small "program": some filler bytes around an optional marker.
program() {
  local file="$1" mark="${2:-}"
  {
    printf 'MZ demo program %s\r\n' "$(basename "$file")"
    head -c 2048 /dev/zero | tr '\0' '\220'
    if [ -n "$mark" ]; then printf '%s' "$mark"; fi
    printf '\r\nend of program\r\n'
  } >"$file"
}

make_demo() {
  mkdir -p "$demo/a" "$demo/c/ZORVALIN" "$demo/c/DOS" "$demo/d/GAMES" "$demo/d/TOOLS/OLD" "$demo/d/DOCS"
  program "$demo/c/DOS/COMMAND.COM"
  program "$demo/c/DOS/FORMAT.COM"
  program "$demo/d/GAMES/PACMAN.COM"
  program "$demo/d/GAMES/TETRIS.EXE" "$(marker KESTREL-7F3A)"
  program "$demo/d/GAMES/CHESS.EXE"
  program "$demo/d/TOOLS/EDIT.EXE" "$(marker MARMOT-2B91)"
  program "$demo/d/TOOLS/OLD/PKZIP.EXE" "$(marker KESTREL-7F3A)"
  program "$demo/d/TOOLS/OLD/MOUSE.SYS" "$(marker OCELOT-93D7)"
  printf 'Welcome to the Zorvalink demo.\r\nThese files are harmless.\r\n' >"$demo/d/DOCS/README.TXT"
  # Found only when all files are scanned (/A): a document, not a program.
  { printf 'Quarterly figures\r\n'; marker QUOKKA-C40E; printf '\r\n'; } >"$demo/d/DOCS/LETTER.DOC"
  eicar >"$demo/d/DOCS/EICAR.COM"
  # Found only with the extra signature file ZORVALIN.DAT (/EXT).
  program "$demo/a/SETUP.EXE" "$(extra_marker TAPIR-51C2)"
}

[ -d "$demo/d" ] || make_demo
# The shell's own files are refreshed at every start: a rebuild may have
# changed them.
cp -f "$build/ZORVALIN.HLP" "$demo/c/ZORVALIN/" 2>/dev/null || true
cp -f "$outside/ZORVALIN.DAT" "$demo/c/ZORVALIN/"

drives="A:FD=$demo/a;C=$demo/c;D=$demo/d"
case "${HOME:-}" in
  /?*) drives="$drives;H=$HOME" ;;
esac
drives="$drives;Z=$outside"
echo "ZORVALIN_DRIVES=$drives"
echo "ZORVALIN=C:\\ZORVALIN"
echo "ZORVALIN_QUARANTINE=$demo/quarantine"
echo "PATH=$outside:$PATH"
echo "CWD=$demo/d"
