# Batch mode as cron or a user at a terminal runs it: one scan with a saved
# setup, the outcome on the console, the exit code.
# Usage: bash batch_test.sh /path/to/zorvalink
# shellcheck shell=bash

# shellcheck source=tests/e2e/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

PROGRAM=$(e2e_program "$@") || exit 1
CLEAN_LINE="■ Zorvalink did not find any virus infections."

# A stand-in scanner: memory is clean; a scan writes its report (with a
# virus line when SCAN_STATUS is 1) and ends with SCAN_STATUS (0 nothing
# found, 1 a virus, 2 errors), or is killed when SCAN_KILLED is set.
write_scanner() {
  cat >"$1/SCAN.EXE" <<'SCANNER'
#!/bin/sh
here=$(dirname "$0")
[ "$1" = NUL ] && { echo "No virus in memory"; exit 0; }
echo "Scanning $*"
[ -n "$SCAN_KILLED" ] && kill -KILL $$
if [ "${SCAN_STATUS:-0}" = 1 ]; then
  printf 'Scan report\r\n  C:\\UP\\X.COM\r\n  Found virus Xyz [Xyz]\r\n' >"$here/VIRUSCAN.RPT"
else
  printf 'Scan report\r\n' >"$here/VIRUSCAN.RPT"
fi
exit "${SCAN_STATUS:-0}"
SCANNER
  chmod 755 "$1/SCAN.EXE"
}

# A stand-in remover: writes its control file and ends with CLEAN_STATUS.
write_remover() {
  cat >"$1/CLEAN.EXE" <<'REMOVER'
#!/bin/sh
here=$(dirname "$0")
printf 'Removed %s\r\n' "$1" >"$here/VIRAUTO.RPT"
exit "${CLEAN_STATUS:-0}"
REMOVER
  chmod 755 "$1/CLEAN.EXE"
}

readonly AUTORUN_CLEAN_OFFSET=188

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
  e2e_check "with its host path beside it: $(cat "$dir/clean.out")" grep -qF "VIRUSCAN.RPT ($dir/VIRUSCAN.RPT)" \
    "$dir/clean.out"
  e2e_check "no escape sequence should reach the output" [ -z "$(grep -l $'\e' "$dir/clean.out")" ]

  run_piped "$dir" "$dir/virus.out" SCAN_STATUS=1
  rc=$?
  e2e_check "a virus nothing removed should end with 4, got $rc" [ "$rc" = 4 ]
  e2e_check "it should report the virus: $(cat "$dir/virus.out")" \
    grep -qF "■ Zorvalink detected one or more virus infections," "$dir/virus.out"
  e2e_check "and that it was not removed" grep -qF "  but was unable to remove them." "$dir/virus.out"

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

# run_cron DIR OUT [ENV...]: a batch run as cron starts it, with nothing of
# the user's environment and no terminal.
run_cron() {
  local dir=$1 out=$2
  shift 2
  (cd "$dir" && env -i PATH=/usr/bin:/bin ZORVALIN="$dir" "$@" timeout 30 "$PROGRAM" /BWEEKLY </dev/null >"$out" 2>&1)
}

# One row per outcome a cron job must tell apart: the case, what to do
# first, the environment of the run, the exit code, a line the output must
# hold, and the reports "Report:" must name ("-" for none).
readonly CRON_CASES=(
  "no virus|:|SCAN_STATUS=0|0|■ Zorvalink did not find any virus infections.|VIRUSCAN.RPT"
  "virus, Autorun Clean off|:|SCAN_STATUS=1|4|  but was unable to remove them.|VIRUSCAN.RPT"
  "virus removed|autoclean|SCAN_STATUS=1|3|  and was probably able to remove them.|VIRUSCAN.RPT VIRCLEAN.RPT"
  "remover fails|autoclean|SCAN_STATUS=1 CLEAN_STATUS=1|4|  but was unable to remove them.|VIRUSCAN.RPT VIRCLEAN.RPT"
  "scanner missing|rm -f SCAN.EXE|SCAN_STATUS=0|5|■ The scan did not complete: SCAN.EXE was not found in the current directory or along PATH.|-"
  "scanner refuses the tail|:|SCAN_STATUS=2|5|■ The scan did not complete: SCAN.EXE ended with exit status 2: see its report.|VIRUSCAN.RPT"
  "scanner killed|:|SCAN_KILLED=1|5|■ The scan did not complete: SCAN.EXE was ended by signal 9 before it finished.|-"
)

autoclean() {
  write_remover .
  printf '\001' | dd of=WEEKLY.DTP bs=1 seek="$AUTORUN_CLEAN_OFFSET" conv=notrunc status=none
}

scenario_cron_outcomes() {
  local template row name setup environment code line reports dir rc report
  template=$(e2e_new_dir)
  prepare "$template"
  for row in "${CRON_CASES[@]}"; do
    IFS='|' read -r name setup environment code line reports <<<"$row"
    dir=$(e2e_new_dir)
    cp -p "$template"/* "$dir/"
    # An old report from an earlier run must never pass for this run's.
    printf 'old\r\n' >"$dir/VIRUSCAN.RPT"
    printf 'old\r\n' >"$dir/VIRCLEAN.RPT"
    (cd "$dir" && eval "$setup")
    # shellcheck disable=SC2086  # the row's environment is words
    run_cron "$dir" "$dir/out" $environment
    rc=$?
    e2e_check "$name: exit code $code expected, got $rc: $(cat "$dir/out")" [ "$rc" = "$code" ]
    e2e_check "$name: \"$line\" expected: $(cat "$dir/out")" grep -qxF "$line" "$dir/out"
    for report in VIRUSCAN.RPT VIRCLEAN.RPT; do
      if [[ " $reports " == *" $report "* ]]; then
        e2e_check "$name: the report $report should be named" grep -qF "$report" "$dir/out"
      else
        e2e_check "$name: $report was not written by this run" bash -c "! grep -qF '$report' '$dir/out'"
      fi
    done
  done
  e2e_finish
}

e2e_run_scenario "batch mode without a terminal prints its outcome" scenario_without_a_terminal
e2e_run_scenario "a cron job tells every outcome from the exit code and the lines" scenario_cron_outcomes
e2e_run_scenario "batch mode in a terminal gives the screen back and prints its outcome" scenario_in_a_terminal
e2e_run_scenario "the menus without a terminal are refused with 2" scenario_interactive_needs_a_terminal

e2e_summary
