# Batch mode as cron or a user at a terminal runs it: one scan with a saved
# setup, the outcome on the console, the exit code.
# Usage: bash batch_test.sh /path/to/zorvalink
# shellcheck shell=bash

# shellcheck source=tests/e2e/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

PROGRAM=$(e2e_program "$@") || exit 1
CLEAN_LINE="■ Zorvalink did not find any virus infections."

# A stand-in scanner: memory is clean; a scan writes its report and ends
# with SCAN_STATUS (0 nothing found, 1 a virus).
write_scanner() {
  cat >"$1/SCAN.EXE" <<'SCANNER'
#!/bin/sh
here=$(dirname "$0")
[ "$1" = NUL ] && { echo "No virus in memory"; exit 0; }
echo "Scanning $*"
printf 'Scan report\r\n' >"$here/VIRUSCAN.RPT"
exit "${SCAN_STATUS:-0}"
SCANNER
  chmod 755 "$1/SCAN.EXE"
}

# A directory with the scanner and WEEKLY.DTP, saved by the shell itself.
prepare() {
  local dir=$1
  write_scanner "$dir"
  e2e_start 80 25 "$dir" "$PROGRAM" /X
  e2e_wait_text "Save Setup"
  e2e_send M-x
  e2e_wait_exit
  cp "$dir/ZORVALIN.DTP" "$dir/WEEKLY.DTP"
}

# run_piped DIR OUT [ENV...]: a batch run with no terminal at all.
run_piped() {
  local dir=$1 out=$2
  shift 2
  (cd "$dir" && env ZORVALIN="$dir" "$@" timeout 30 "$PROGRAM" /BWEEKLY </dev/null >"$out" 2>&1)
}

scenario_without_a_terminal() {
  local dir rc
  dir=$(e2e_new_dir)
  prepare "$dir"
  run_piped "$dir" "$dir/clean.out"
  rc=$?
  e2e_check "a clean run should end with 0, got $rc" [ "$rc" = 0 ]
  e2e_check "a clean run should say so: $(cat "$dir/clean.out")" grep -qF "$CLEAN_LINE" "$dir/clean.out"
  e2e_check "the console should name the report" grep -qF "Report: " "$dir/clean.out"
  e2e_check "no escape sequence should reach the output" [ -z "$(grep -l $'\e' "$dir/clean.out")" ]

  run_piped "$dir" "$dir/virus.out" SCAN_STATUS=1
  rc=$?
  e2e_check "a run that found a virus should end with 0, got $rc" [ "$rc" = 0 ]
  e2e_check "it should report the virus: $(cat "$dir/virus.out")" \
    grep -qF "■ Zorvalink detected one or more virus infections," "$dir/virus.out"
  e2e_check "and that no removal failed" grep -qF "  and was probably able to remove them." "$dir/virus.out"

  rm "$dir/WEEKLY.DTP"
  run_piped "$dir" "$dir/missing.out"
  rc=$?
  e2e_check "a missing setup should end with 1, got $rc" [ "$rc" = 1 ]
  e2e_check "it should name the file: $(cat "$dir/missing.out")" \
    grep -qF "■ Unable to access Setup file" "$dir/missing.out"
  e2e_check "and say it stops" grep -qF "■ Exiting!" "$dir/missing.out"
  e2e_finish
}

scenario_in_a_terminal() {
  local dir
  dir=$(e2e_new_dir)
  prepare "$dir"
  e2e_start 80 25 "$dir" "$PROGRAM" /BWEEKLY
  e2e_wait_exit
  e2e_check "a clean batch run should end with 0, got $E2E_RC" [ "$E2E_RC" = 0 ]
  e2e_check "the outcome should stand on the console" e2e_pane_has "$CLEAN_LINE"
  e2e_check "the desktop should be gone" e2e_pane_lacks "▒"
  e2e_check_terminal_restored

  e2e_start 80 25 "$dir" "$PROGRAM" /BMISSING
  e2e_wait_exit
  e2e_check "a missing setup should end with 1, got $E2E_RC" [ "$E2E_RC" = 1 ]
  e2e_check "it should say which file" e2e_pane_has "MISSING.DTP"
  e2e_check "nothing should be drawn" e2e_pane_lacks "▒"
  e2e_finish
}

scenario_interactive_needs_a_terminal() {
  local dir rc
  dir=$(e2e_new_dir)
  (cd "$dir" && ZORVALIN="$dir" timeout 30 "$PROGRAM" </dev/null >"$dir/out" 2>&1)
  rc=$?
  e2e_check "the menus without a terminal should end with 2, got $rc" [ "$rc" = 2 ]
  e2e_check "and say why: $(cat "$dir/out")" grep -qF "needs a terminal" "$dir/out"
  e2e_finish
}

e2e_run_scenario "batch mode without a terminal prints its outcome" scenario_without_a_terminal
e2e_run_scenario "batch mode in a terminal gives the screen back and prints its outcome" scenario_in_a_terminal
e2e_run_scenario "the menus without a terminal are refused with 2" scenario_interactive_needs_a_terminal

e2e_summary
