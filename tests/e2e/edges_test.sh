# How the shell starts, ends and keeps the user's setup at the edges: the
# default drive map, refusals before drawing, hang-ups and interrupts, and
# setup files that are not plain files.
# Usage: bash edges_test.sh /path/to/zorvalink
# shellcheck shell=bash

# shellcheck source=tests/e2e/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

PROGRAM=$(e2e_program "$@") || exit 1
REMINDER="[Type EXIT to return to Zorvalink !]"

# SigIgn in /proc is a hexadecimal mask; SIGINT is bit 1 (signal 2).
sigint_ignored() {
  local mask
  mask=$(awk '/^SigIgn:/ { print $2 }' "/proc/$1/status" 2>/dev/null) || return 1
  [[ -n "$mask" ]] && (((16#$mask & 2) != 0))
}


scenario_default_map() {
  local dir
  dir=$(e2e_new_dir)
  mkdir "$dir/home"
  E2E_ENV=(-u ZORVALIN_DRIVES "HOME=$dir/home")
  e2e_start 80 25 "$dir" "$PROGRAM"
  e2e_wait_text "Save Setup"
  e2e_send Right
  e2e_wait_text "AV/RD functions"
  e2e_send p
  e2e_wait_text "Drives to scan"
  e2e_send d
  e2e_wait_text "A: (FD)"
  e2e_check "C: should be offered" e2e_pane_has "   C: (HD)"
  e2e_check "D:, the home directory, should be ticked in a fresh setup" e2e_pane_has "√ D: (HD)"
  e2e_send Escape
  e2e_wait_until "the drive list closing" e2e_pane_lacks "A: (FD)"
  e2e_send M-x M-x M-x
  e2e_wait_exit
  e2e_check "Alt-X should exit with 0, got $E2E_RC" [ "$E2E_RC" = 0 ]
  e2e_finish
}

scenario_outside_the_map() {
  local dir
  dir=$(e2e_new_dir)
  mkdir "$dir/c"
  E2E_ENV=("ZORVALIN_DRIVES=C=$dir/c")
  e2e_start 80 25 "$dir" "$PROGRAM"
  e2e_wait_exit
  e2e_check "a start outside the map should end with 2, got $E2E_RC" [ "$E2E_RC" = 2 ]
  e2e_check "the message should name the directory" e2e_pane_has "cannot start in $dir"
  e2e_check "the message should say how to fix it" e2e_pane_has "ZORVALIN_DRIVES=\"...;E=$dir\""
  e2e_check "nothing should be drawn" e2e_pane_lacks "▒"
  e2e_check "no setup should be written" [ ! -e "$dir/ZORVALIN.DTP" ]
  e2e_check_terminal_restored
  e2e_finish
}

scenario_dumb_terminal() {
  E2E_ENV=(TERM=dumb)
  e2e_start 80 25 "$(e2e_new_dir)" "$PROGRAM"
  e2e_wait_exit
  e2e_check "TERM=dumb should end with 2, got $E2E_RC" [ "$E2E_RC" = 2 ]
  e2e_check "the message should say why" e2e_pane_has "place the cursor; TERM=dumb"
  e2e_check "nothing should be drawn" e2e_pane_lacks "▒"
  e2e_finish
}

scenario_hang_up_saves() {
  local dir
  dir=$(e2e_new_dir)
  e2e_start 80 25 "$dir" "$PROGRAM"
  e2e_wait_text "Save Setup"
  e2e_toggle_data_files
  kill -HUP "$E2E_PID"
  e2e_wait_exit
  e2e_check "SIGHUP should end with 129, got $E2E_RC" [ "$E2E_RC" = 129 ]
  e2e_check "the changed option should be saved (got '$(e2e_data_files_flag "$dir/ZORVALIN.DTP")')" \
    [ "$(e2e_data_files_flag "$dir/ZORVALIN.DTP")" = 1 ]
  e2e_check "the console should say the setup was saved" e2e_pane_has "the setup was saved to"
  e2e_check "no shade should remain" e2e_pane_lacks "▒"
  e2e_check_terminal_restored
  e2e_finish
}

scenario_interrupts_ignored() {
  local dir
  dir=$(e2e_new_dir)
  e2e_start 80 25 "$dir" "$PROGRAM"
  e2e_wait_until "the program to reach its first instruction" sigint_ignored "$E2E_PID"
  # Typed while the title lines are printed and the configuration is read.
  e2e_send C-c C-c C-c
  e2e_wait_text "Save Setup"
  kill -INT "$E2E_PID"
  e2e_send C-c
  sleep 0.3
  e2e_check "the shell should still run after Ctrl-C and SIGINT" [ ! -s "$E2E_RUN/rc" ]
  e2e_send M-x
  e2e_wait_exit
  e2e_check "Alt-X should exit with 0, got $E2E_RC" [ "$E2E_RC" = 0 ]
  e2e_finish
}

# Once the interpreter has written its id into PIDFILE: a hang-up ends the
# shell with 129, the interpreter with it, and the terminal is as it was.
hang_up_in_the_dos_shell() {
  local pidfile=$1 interpreter
  e2e_wait_until "the interpreter's id" test -s "$pidfile"
  interpreter=$(<"$pidfile")
  kill -HUP "$E2E_PID"
  e2e_wait_exit
  e2e_check "SIGHUP during Shell to DOS should end with 129, got $E2E_RC" [ "$E2E_RC" = 129 ]
  e2e_wait_until "the interpreter to end" test ! -e "/proc/$interpreter"
  e2e_check_terminal_restored
  e2e_finish
}

scenario_hang_up_in_the_dos_shell() {
  local dir
  dir=$(e2e_new_dir)
  E2E_ENV=(-u COMSPEC -u ENV "SHELL=/bin/bash" "HOME=$dir")
  e2e_start 80 25 "$dir" "$PROGRAM"
  e2e_wait_text "Save Setup"
  e2e_send d
  e2e_wait_row_text 1 "$REMINDER"
  e2e_wait_text ">> $dir>"
  e2e_send "echo \$\$ >interpreter.pid" Enter
  hang_up_in_the_dos_shell "$dir/interpreter.pid"
}

# An interpreter that ignores the hang-up, and has left the terminal raw,
# is killed: the shell still gives the terminal back as it found it.
scenario_hang_up_with_a_raw_interpreter() {
  local dir
  dir=$(e2e_new_dir)
  printf '#!/bin/sh\ntrap "" HUP\nstty raw -echo\necho $$ >interpreter.pid\nwhile :; do sleep 1; done\n' >"$dir/hold.sh"
  chmod +x "$dir/hold.sh"
  E2E_ENV=(-u ENV "COMSPEC=$dir/hold.sh" "HOME=$dir")
  e2e_start 80 25 "$dir" "$PROGRAM"
  e2e_wait_text "Save Setup"
  e2e_send d
  hang_up_in_the_dos_shell "$dir/interpreter.pid"
}

scenario_fifo_configuration() {
  local dir
  dir=$(e2e_new_dir)
  mkfifo "$dir/ZORVALIN.CFG"
  e2e_start 80 25 "$dir" "$PROGRAM"
  e2e_wait_text "Save Setup"
  e2e_send M-x
  e2e_wait_exit
  e2e_check "Alt-X should exit with 0, got $E2E_RC" [ "$E2E_RC" = 0 ]
  e2e_finish
}

scenario_read_only_setup() {
  local dir before
  dir=$(e2e_new_dir)
  head -c 338 /dev/zero >"$dir/ZORVALIN.DTP"
  chmod 444 "$dir/ZORVALIN.DTP"
  before=$(md5sum <"$dir/ZORVALIN.DTP")
  e2e_start 80 25 "$dir" "$PROGRAM"
  e2e_wait_text "Save Setup"
  e2e_send M-x
  e2e_wait_text "Unable to save the setupfile"
  e2e_send Enter
  e2e_wait_exit
  e2e_check "an unwritable setup should end with 255, got $E2E_RC" [ "$E2E_RC" = 255 ]
  e2e_check "the read-only file should stay unchanged" [ "$(md5sum <"$dir/ZORVALIN.DTP")" = "$before" ]
  e2e_check "the reason should stay on the console" e2e_pane_has "fatal error has occurred: Unable to save"
  e2e_check_terminal_restored
  e2e_finish
}

scenario_linked_setup() {
  local dir
  dir=$(e2e_new_dir)
  mkdir "$dir/kept"
  ln -s kept/mine.dtp "$dir/ZORVALIN.DTP"
  e2e_start 80 25 "$dir" "$PROGRAM"
  e2e_wait_text "Save Setup"
  e2e_toggle_data_files
  e2e_send M-x M-x M-x
  e2e_wait_exit
  e2e_check "Alt-X should exit with 0, got $E2E_RC" [ "$E2E_RC" = 0 ]
  e2e_check "the link should stay a link" [ -L "$dir/ZORVALIN.DTP" ]
  e2e_check "its target should get the setup" [ "$(e2e_data_files_flag "$dir/kept/mine.dtp")" = 1 ]
  e2e_finish
}

e2e_run_scenario "without a map A:, C: and D: (home, ticked) are offered" scenario_default_map
e2e_run_scenario "a start outside the drive map is refused with 2" scenario_outside_the_map
e2e_run_scenario "TERM=dumb is refused with 2" scenario_dumb_terminal
e2e_run_scenario "SIGHUP saves the changed setup and ends with 129" scenario_hang_up_saves
e2e_run_scenario "Ctrl-C at start-up and SIGINT do not end the shell" scenario_interrupts_ignored
e2e_run_scenario "SIGHUP during Shell to DOS ends the interpreter too" scenario_hang_up_in_the_dos_shell
e2e_run_scenario "SIGHUP with a raw interpreter that ignores it gives the terminal back" scenario_hang_up_with_a_raw_interpreter
e2e_run_scenario "a FIFO named ZORVALIN.CFG does not hang the start" scenario_fifo_configuration
e2e_run_scenario "a read-only ZORVALIN.DTP stays unchanged" scenario_read_only_setup
e2e_run_scenario "a linked ZORVALIN.DTP stays a link and its target gets the setup" scenario_linked_setup

e2e_summary
