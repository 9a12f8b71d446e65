# The menus as a user drives them in a real terminal: an option changed in
# a submenu is shown at once and saved when the shell is left.
# Usage: bash menus_test.sh /path/to/zorvalink
# shellcheck shell=bash

# shellcheck source=tests/e2e/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

PROGRAM=$(e2e_program "$@") || exit 1

scenario_toggle_and_save() {
  local dir
  dir=$(e2e_new_dir)
  e2e_start 80 25 "$dir" "$PROGRAM"
  e2e_wait_text "Save Setup"
  e2e_toggle_data_files
  e2e_send M-x
  e2e_wait_until "the submenu closing" e2e_pane_lacks "Scan Data files"
  e2e_check "the Scan menu should still be open" e2e_pane_has "AV/RD functions"
  e2e_send M-x
  e2e_wait_exit
  e2e_check "Alt-X should exit with 0, got $E2E_RC" [ "$E2E_RC" = 0 ]
  e2e_check_terminal_restored
  local saved
  saved=$(e2e_data_files_flag "$dir/ZORVALIN.DTP")
  e2e_check "ZORVALIN.DTP should hold the changed option (got '$saved')" [ "$saved" = 1 ]
  e2e_finish
}

scenario_quit_pick() {
  local dir
  dir=$(e2e_new_dir)
  e2e_start 80 25 "$dir" "$PROGRAM"
  e2e_wait_text "Quit Zorvalink"
  e2e_send q
  e2e_wait_exit
  e2e_check "Quit should exit with 0, got $E2E_RC" [ "$E2E_RC" = 0 ]
  e2e_check "ZORVALIN.DTP should be written" test -s "$dir/ZORVALIN.DTP"
  e2e_finish
}

e2e_run_scenario "an option toggled in Scan > Set Options is shown and saved" scenario_toggle_and_save
e2e_run_scenario "the Quit pick ends the shell" scenario_quit_pick

e2e_summary
