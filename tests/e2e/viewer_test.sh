# The last scan report as a user reads it in a real terminal: opened from
# the Misc menu, scrolled to its end and back, and closed with Esc.
# Usage: bash viewer_test.sh /path/to/zorvalink
# shellcheck shell=bash

# shellcheck source=tests/e2e/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

[[ $# -eq 1 && -x "$1" ]] || {
  echo "usage: bash $0 /path/to/zorvalink" >&2
  exit 1
}
PROGRAM=$(readlink -f "$1")

scenario_scan_report() {
  local dir i
  dir=$(e2e_new_dir)
  # Thirty lines: more than the 18 rows of the window.
  for ((i = 1; i <= 30; i++)); do printf 'Report line %d\r\n' "$i"; done >"$dir/VIRUSCAN.RPT"
  e2e_start 80 25 "$dir" "$PROGRAM"
  e2e_wait_text "Save Setup"
  e2e_send Left
  e2e_wait_text "Last Scan results"
  e2e_send s
  e2e_wait_row_text 5 "│Report line 1 "
  e2e_check "row 22 should hold line 18 and the down mark: '$(e2e_row 22)'" \
    [ "$(e2e_row 22)" = "│Report line 18$(printf '%64s' '')↓" ]
  e2e_check "the window's frame should stand on row 4: '$(e2e_row 4)'" e2e_row_has 4 "┌──"
  e2e_check "the status line should show the viewer's keys: '$(e2e_row 25)'" \
    e2e_row_has 25 "F1 - Help  ↑,↓,PgUp,PgDn - Scroll  Esc - Finished"
  e2e_send End
  e2e_wait_row_text 5 "│Report line 13 "
  e2e_check "the last line should be on the last text row: '$(e2e_row 22)'" e2e_row_has 22 "│Report line 30 "
  e2e_check "the up mark should show: '$(e2e_row 5)'" [ "$(e2e_row 5 | tail -c 4)" = "↑" ]
  e2e_send Home
  e2e_wait_row_text 5 "│Report line 1 "
  e2e_send Escape
  e2e_wait_until "the viewer closing" e2e_pane_lacks "Report line"
  e2e_check "the status line should show the menu keys: '$(e2e_row 25)'" e2e_row_has 25 "Enter - Select"
  e2e_check "the Misc menu should still be open" e2e_pane_has "Last Scan results"
  e2e_send M-x
  e2e_wait_exit
  e2e_check "Alt-X should exit with 0, got $E2E_RC" [ "$E2E_RC" = 0 ]
  e2e_check "terminal settings should be restored" [ "$(e2e_stty_after)" = "$(e2e_stty_before)" ]
  e2e_finish
}

e2e_run_scenario "the last scan report is shown, scrolled and closed" scenario_scan_report

e2e_summary
