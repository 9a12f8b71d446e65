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

# check_wide_desktop COLS ROWS OFFSET: the shade and the status line span
# the terminal, the status line is its last row, the title box keeps its
# columns on rows moved down by OFFSET to centre it (the open Scan menu may
# cover its top left corner), and the Scan menu opens at column 12.
check_wide_desktop() {
  local cols=$1 rows=$2 offset=$3 row2 shaded status top bottom
  row2=$(e2e_row 2) shaded=$(e2e_row $((rows - 1))) status=$(e2e_row "$rows")
  top=$(e2e_row $((offset + 9))) bottom=$(e2e_row $((offset + 17)))
  e2e_check "$cols x $rows: the shade should reach column $cols: '$row2'" \
    [ "${#row2}" = "$cols" -a "${row2: -1}" = "▒" -a "${shaded: -1}" = "▒" ]
  e2e_check "$cols x $rows: the status line should be row $rows: '$status'" [ "${status:1:11}" = "F1 - Help  " ]
  e2e_check "$cols x $rows: the title box should span columns 15 to 65 of rows $((offset + 9)) to $((offset + 17))" \
    [ "${top:64:1}${bottom:14:1}${bottom:64:1}" = "┐└┘" ]
  e2e_check "$cols x $rows: the Scan menu should open at columns 12 to 35: '$row2'" \
    [ "${row2:11:1}${row2:34:1}" = "┌┐" ]
}

scenario_wide_terminal() {
  e2e_start 120 40 "$(e2e_new_dir)" "$PROGRAM" /X
  e2e_wait_row_text 20 "$TITLE"
  e2e_send Right
  e2e_wait_text "AV/RD functions"
  check_wide_desktop 120 40 10

  # From one size to the other and back: each time drawn afresh at the new
  # size, the open menu where it was. On 25 rows the Scan menu covers the
  # start of the title.
  e2e_resize 80 25
  e2e_wait_row_text 25 "F1"
  e2e_wait_row_text 10 "English version"
  check_wide_desktop 80 25 0
  e2e_resize 120 40
  e2e_wait_row_text 40 "F1"
  e2e_wait_row_text 20 "$TITLE"
  check_wide_desktop 120 40 10

  e2e_send M-x
  e2e_wait_exit
  e2e_check "Alt-X should exit with 0, got $E2E_RC" [ "$E2E_RC" = 0 ]
  e2e_check_terminal_restored
  e2e_finish
}

e2e_run_scenario "desktop drawn, Alt-X leaves and restores the terminal" scenario_start_and_leave
e2e_run_scenario "SIGTERM restores the terminal and ends by the signal" scenario_sigterm
e2e_run_scenario "too small a terminal is refused before drawing" scenario_small_terminal
e2e_run_scenario "SIGTSTP gives the terminal back, SIGCONT repaints" scenario_stop_and_continue
e2e_run_scenario "shrinking and growing the terminal repaints the desktop" scenario_resize
e2e_run_scenario "the desktop fills a 120 x 40 terminal and follows its resizes" scenario_wide_terminal

e2e_summary
