# The input dialogs as a user drives them in a real terminal: a path typed
# into Scan > Scan Path/Drives > Path to scan is saved when the shell is left.
# Usage: bash inputdialogs_test.sh /path/to/zorvalink
# shellcheck shell=bash

# shellcheck source=tests/e2e/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

PROGRAM=$(e2e_program "$@") || exit 1
readonly SCAN_PATH_OFFSET=5  # a length byte, then 72 characters
readonly FILL=$'\u00b7'      # the empty positions of a field

# The scan path a setup file holds, its bytes as they stand.
saved_scan_path() {
  local length
  length=$(od -An -tu1 -j "$SCAN_PATH_OFFSET" -N1 "$1" | tr -d ' ')
  dd if="$1" bs=1 skip=$((SCAN_PATH_OFFSET + 1)) count="${length:-0}" 2>/dev/null
}

# Alt-X twice, from the submenu of the path dialogs: the shell saves the
# setup and ends with 0, the terminal as it was.
quit_from_the_path_dialogs_submenu() {
  e2e_send M-x
  e2e_wait_until "the submenu closing" e2e_pane_lacks "Path to scan"
  e2e_send M-x
  e2e_wait_exit
  e2e_check "Alt-X should exit with 0, got $E2E_RC" [ "$E2E_RC" = 0 ]
  e2e_check_terminal_restored
}

scenario_scan_path_typed_and_saved() {
  local dir
  dir=$(e2e_new_dir)
  e2e_start 80 25 "$dir" "$PROGRAM"
  e2e_wait_text "Save Setup"
  e2e_send Right
  e2e_wait_text "AV/RD functions"
  e2e_open_scan_path
  e2e_check "the field should show the path and empty positions" e2e_row_has 15 "C:\\$FILL$FILL$FILL"
  e2e_check "the dialog's hint should be shown" e2e_row_has 25 "Enter - Accept  Esc - Abandon"
  e2e_send d o s
  e2e_wait_row_text 15 "C:\\DOS$FILL"
  e2e_send Enter
  e2e_wait_until "the dialog closing" e2e_pane_lacks "Enter path to Scan:"
  e2e_check "the submenu's hint should be back" e2e_row_has 25 "Esc - Last menu"
  quit_from_the_path_dialogs_submenu
  local path
  path=$(saved_scan_path "$dir/ZORVALIN.DTP")
  e2e_check "ZORVALIN.DTP should hold the typed path (got '$path')" [ "$path" = 'C:\DOS' ]
  e2e_finish
}

# A national keyboard's letters share their code-page-437 bytes with the
# PC's codes for the mouse and Alt-X (é a move left, ä the right button, ¡
# Alt-X): on the menus they do nothing, in a field they are text.
scenario_national_letters() {
  local dir
  dir=$(e2e_new_dir)
  e2e_start 80 25 "$dir" "$PROGRAM"
  e2e_wait_text "Save Setup"
  e2e_send Right
  e2e_wait_text "AV/RD functions"
  e2e_send -l "éäÇ¡"
  e2e_check "the Scan menu should still be the open one" e2e_pane_has "AV/RD functions"
  e2e_open_scan_path
  e2e_send -l "éäÇ¡"
  e2e_wait_row_text 15 "C:\\éäÇ¡$FILL"
  e2e_send Enter
  e2e_wait_until "the dialog closing" e2e_pane_lacks "Enter path to Scan:"
  quit_from_the_path_dialogs_submenu
  local path
  path=$(saved_scan_path "$dir/ZORVALIN.DTP" | od -An -tx1 | tr -d ' \n')
  e2e_check "ZORVALIN.DTP should hold the letters as PC bytes (got '$path')" [ "$path" = 433a5c828480ad ]
  e2e_finish
}

# A Linux path typed where a DOS path is asked for: "~/..." is stored in
# its DOS form, and one that no drive holds is refused at once, saying how
# to add a drive, with the text left in the field to be put right.
scenario_host_paths_typed() {
  local dir
  dir=$(e2e_new_dir)
  mkdir -p "$dir/home/Downloads"
  E2E_ENV=("HOME=$dir/home" "ZORVALIN_DRIVES=C=$dir;D=$dir/home")
  e2e_start 80 25 "$dir" "$PROGRAM"
  e2e_wait_text "Save Setup"
  e2e_send Right
  e2e_wait_text "AV/RD functions"
  e2e_open_scan_path
  e2e_send M-d
  e2e_send -l "/nowhere"
  e2e_send Enter
  e2e_wait_text "No drive holds /NOWHERE."
  e2e_check "the message should name the map" e2e_pane_has "The drive map, ZORVALIN_DRIVES, has C:"
  e2e_check "the message should say how to add a drive" e2e_pane_has "ZORVALIN_DRIVES='C=$dir;"
  e2e_send Space
  e2e_wait_until "the message closing" e2e_pane_lacks "No drive holds"
  e2e_check "the dialog should still be open" e2e_pane_has "Enter path to Scan:"
  e2e_check "the field should keep what was typed" e2e_row_has 15 "/NOWHERE$FILL"
  e2e_send M-d
  # shellcheck disable=SC2088  # the tilde is typed, not expanded here
  e2e_send -l "~/downloads"
  e2e_send Enter
  e2e_wait_until "the dialog closing" e2e_pane_lacks "Enter path to Scan:"
  e2e_send p
  e2e_wait_text "Enter path to Scan:"
  e2e_check "the field should show the DOS form" e2e_row_has 15 "D:\\DOWNLOADS$FILL"
  e2e_send Escape
  e2e_wait_until "the dialog closing" e2e_pane_lacks "Enter path to Scan:"
  quit_from_the_path_dialogs_submenu
  local path
  path=$(saved_scan_path "$dir/ZORVALIN.DTP")
  e2e_check "ZORVALIN.DTP should hold the DOS form (got '$path')" [ "$path" = 'D:\DOWNLOADS' ]
  e2e_finish
}

# While the drive list is up, the row above the status line names the
# folder the highlighted drive stands for.
scenario_drive_folders_shown() {
  local dir
  dir=$(e2e_new_dir)
  mkdir -p "$dir/home"
  E2E_ENV=("HOME=$dir/home" "ZORVALIN_DRIVES=C=$dir;D=$dir/home")
  e2e_start 80 25 "$dir" "$PROGRAM"
  e2e_wait_text "Save Setup"
  e2e_send Right
  e2e_wait_text "AV/RD functions"
  e2e_send p
  e2e_wait_text "Drives to scan"
  e2e_send d
  e2e_wait_text "C: (HD)"
  e2e_wait_row_text 24 " C: stands for $dir "
  e2e_send Down
  e2e_wait_row_text 24 " D: stands for $dir/home"
  e2e_check "the list's hint should stay" e2e_row_has 25 "Space - Toggle  Enter - Accept  Esc - Abandon"
  e2e_send Escape
  e2e_wait_until "the drive list closing" e2e_pane_lacks "C: (HD)"
  e2e_check "the row should be put back" e2e_pane_lacks "stands for"
  e2e_send M-x M-x M-x
  e2e_wait_exit
  e2e_check "Alt-X should exit with 0, got $E2E_RC" [ "$E2E_RC" = 0 ]
  e2e_finish
}

e2e_run_scenario "a path typed into the scan path dialog is saved" scenario_scan_path_typed_and_saved
e2e_run_scenario "a Linux path typed is stored in its DOS form or refused" scenario_host_paths_typed
e2e_run_scenario "the drive list names the highlighted drive's folder" scenario_drive_folders_shown
e2e_run_scenario "national letters are text in a field and nothing on the menus" scenario_national_letters

e2e_summary
