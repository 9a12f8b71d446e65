# The desktop as a user sees it in a real terminal: drawing, leaving,
# signals, a too-small terminal and resizing.
# Usage: bash desktop_test.sh /path/to/zorvalink
# shellcheck shell=bash

# shellcheck source=tests/e2e/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

PROGRAM=$(e2e_program "$@") || exit 1
TITLE="Zorvalink 1.40 English version"
# The Desktop menu opens at once over columns 1-22 (its shadow on 23); the
# rest of row 2 is the desktop's shade.
SHADE_RIGHT=$(printf '▒%.0s' {24..80})

start_desktop() {
  e2e_start 80 25 "$(e2e_new_dir)" "$PROGRAM"
  e2e_wait_row_text 10 "$TITLE"
}

# Checks that the pane shows the normal screen again, with the console lines.
check_console_back() {
  e2e_check "row 1 should be the console title line after leaving, got '$(e2e_row 1)'" \
    [ "$(e2e_row 1)" = "$TITLE" ]
  e2e_check "no shade should remain after leaving the alternate screen" \
    e2e_pane_lacks "▒"
}

scenario_start_and_leave() {
  local dir
  dir=$(e2e_new_dir)
  e2e_start 80 25 "$dir" "$PROGRAM"
  e2e_wait_row_text 10 "$TITLE"
  local row2 row9 row10 row17
  row2=$(e2e_row 2) row9=$(e2e_row 9) row10=$(e2e_row 10) row17=$(e2e_row 17)
  # 30 characters centred in the 49 columns from 16: 9 blanks before, 10 after.
  e2e_check "row 10 should have the title from column 25: '$row10'" [ "${row10:24:30}" = "$TITLE" ]
  e2e_check "row 9 should have the title box's corner at column 65: '$row9'" [ "${row9:64:1}" = "┐" ]
  e2e_check "row 17 should have box corners at columns 15 and 65: '$row17'" \
    [ "${row17:14:1}${row17:64:1}" = "└┘" ]
  e2e_check "row 2 should be shade right of the Desktop menu: '$row2'" [ "${row2:23}" = "$SHADE_RIGHT" ]
  e2e_check "row 2 should start with the Desktop menu's frame: '$row2'" [ "${row2:0:1}" = "┌" ]

  e2e_send M-x
  e2e_wait_exit
  e2e_check "Alt-X should exit with 0, got $E2E_RC" [ "$E2E_RC" = 0 ]
  e2e_check_terminal_restored
  check_console_back
  e2e_check "ZORVALIN.DTP should be written with 338 bytes" \
    [ "$(stat -c %s "$dir/ZORVALIN.DTP" 2>/dev/null)" = 338 ]
  e2e_finish
}

scenario_sigterm() {
  start_desktop
  kill -TERM "$E2E_PID"
  e2e_wait_exit
  e2e_check "SIGTERM should end the program by that signal (143), got $E2E_RC" [ "$E2E_RC" = 143 ]
  e2e_check_terminal_restored
  check_console_back
  e2e_finish
}

scenario_small_terminal() {
  e2e_start 70 20 "$(e2e_new_dir)" "$PROGRAM"
  e2e_wait_exit
  e2e_check "a 70 x 20 terminal should give exit code 2, got $E2E_RC" [ "$E2E_RC" = 2 ]
  e2e_check "the message should name the size needed, 80 x 25" e2e_pane_has "80 x 25"
  e2e_check "the message should name the size found, 70 x 20" e2e_pane_has "70 x 20"
  e2e_check "nothing should be drawn" e2e_pane_lacks "▒"
  e2e_check_terminal_restored
  e2e_finish
}

scenario_stop_and_continue() {
  start_desktop
  local tty
  tty=$(e2e_pane_tty)
  kill -TSTP "$E2E_PID"
  e2e_wait_until "the program to stop" e2e_is_stopped "$E2E_PID"
  e2e_check "terminal settings while stopped should equal the saved ones" \
    [ "$(stty -g <"$tty")" = "$(e2e_stty_before)" ]
  check_console_back

  kill -CONT "$E2E_PID"
  e2e_wait_row_text 10 "$TITLE"
  local row2
  row2=$(e2e_row 2)
  e2e_check "row 2 should be drawn again after continuing" [ "${row2:23}" = "$SHADE_RIGHT" ]
  e2e_send M-x
  e2e_wait_exit
  e2e_check "Alt-X after continuing should exit with 0, got $E2E_RC" [ "$E2E_RC" = 0 ]
  e2e_check_terminal_restored
  e2e_finish
}

scenario_resize() {
  start_desktop
  e2e_resize 60 20
  e2e_wait_text "60 x 20"
  e2e_check "the desktop should not show in a 60 x 20 terminal" e2e_pane_lacks "$TITLE"
  e2e_resize 80 25
  e2e_wait_row_text 10 "$TITLE"
  local row9
  row9=$(e2e_row 9)
  e2e_check "row 9 should have the title box's corner again: '$row9'" [ "${row9:64:1}" = "┐" ]
  local row2
  row2=$(e2e_row 2)
  e2e_check "row 2 should be drawn again" [ "${row2:23}" = "$SHADE_RIGHT" ]
  e2e_send M-x
  e2e_wait_exit
  e2e_check "Alt-X after resizing should exit with 0, got $E2E_RC" [ "$E2E_RC" = 0 ]
  e2e_finish
}

e2e_run_scenario "desktop drawn, Alt-X leaves and restores the terminal" scenario_start_and_leave
e2e_run_scenario "SIGTERM restores the terminal and ends by the signal" scenario_sigterm
e2e_run_scenario "too small a terminal is refused before drawing" scenario_small_terminal
e2e_run_scenario "SIGTSTP gives the terminal back, SIGCONT repaints" scenario_stop_and_continue
e2e_run_scenario "shrinking and growing the terminal repaints the desktop" scenario_resize

e2e_summary
