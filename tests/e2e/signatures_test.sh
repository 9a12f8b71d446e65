# The shell with the real SCAN.EXE on the demo and nothing but Zorvalink's
# built-in test signatures, as on a machine where freshclam never ran: the
# run window, the report and a batch run's report must all say that the scan
# finds test files, not real viruses.
# Usage: bash signatures_test.sh /path/to/zorvalink
# shellcheck shell=bash

# shellcheck source=tests/e2e/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

PROGRAM=$(e2e_program "$@") || exit 1
BUILD=$(dirname "$PROGRAM")
E2E_TIMEOUT=60
WARNING="WARNING: Only Zorvalink's built-in test signatures are loaded: this scan"

# The demo in this run's own directory, with our signatures alone whatever
# this machine holds in /var/lib/clamav.
demo_environment() { e2e_demo_environment "$BUILD" "ZORVALIN_DATABASES=$BUILD/outside/VIRSIG.NDB" "ZORVALIN_CLAMD="; }

scenario_test_signatures_are_named_everywhere() {
  demo_environment
  e2e_start 80 25 "$DEMO/c/ZORVALIN" "$PROGRAM" /X
  e2e_wait_text "Save Setup"
  e2e_send Right
  e2e_wait_text "NetScan"
  e2e_scan_past_the_alarm "Scan!"
  e2e_check "the run window should warn of test signatures" e2e_pane_has "$WARNING"
  e2e_check "the run window should count the signatures" e2e_pane_has "Signatures:            6 (test signatures only)"
  e2e_send Enter
  e2e_wait_until "the run window closing" e2e_pane_lacks "Press any Key"
  e2e_send M-x
  e2e_wait_exit
  e2e_check "Alt-X should exit with 0, got $E2E_RC" [ "$E2E_RC" = 0 ]

  local work="$DEMO/c/ZORVALIN"
  e2e_check "the report should name the database" grep -q "  VIRSIG.NDB, file of " "$work/VIRUSCAN.RPT"
  e2e_check "the report should warn of test signatures" grep -qF "$WARNING" "$work/VIRUSCAN.RPT"

  # The same setup run unattended: the report it names carries the warning.
  cp "$work/ZORVALIN.DTP" "$work/WEEKLY.DTP"
  rm "$work/VIRUSCAN.RPT"
  local out
  out=$(cd "$E2E_CWD" && env "${E2E_ENV[@]}" "$PROGRAM" /X /BWEEKLY </dev/null 2>&1)
  e2e_check "the batch run should name its report: $out" grep -qF 'C:\ZORVALIN\VIRUSCAN.RPT' <<<"$out"
  e2e_check "the batch run's report should warn of test signatures" grep -qF "$WARNING" "$work/VIRUSCAN.RPT"
  e2e_check "the batch output should warn of them once: $out" [ "$(grep -cF "■ $WARNING" <<<"$out")" = 1 ]
  e2e_check "with the rest of the warning: $out" grep -qF "  your distribution's freshclam service" <<<"$out"
  e2e_finish
}

e2e_run_scenario "Test signatures only, named in the window, the report and the batch output" \
  scenario_test_signatures_are_named_everywhere
e2e_summary
