# Scanners that misbehave in a real terminal: one killed by a signal, one
# that runs until Ctrl-C, a flood of output, one endless line, one that
# closes its output and goes on, one that leaves a process behind on the
# pty, and one that stops itself. Each time the window shows what came, the
# menu comes back and takes keys, and nothing of the run is left running or
# unreaped.
# Usage: bash child_faults_test.sh /path/to/zorvalink
# shellcheck shell=bash

# shellcheck source=tests/e2e/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

PROGRAM=$(e2e_program "$@") || exit 1
# A flood (1,500,000 lines of 68 bytes: 102 MB) takes its time through a
# sanitized build.
E2E_TIMEOUT=90

# write_scanner DIR BODY: a stand-in scanner that passes the memory check,
# notes its process id (its session's too: the shell starts it in a session
# of its own) and runs BODY for a scan. A scan that ends normally must leave
# a fresh report, so BODY calls `report` before such an end.
write_scanner() {
  cat >"$1/SCAN.EXE" <<SCANNER
#!/bin/sh
here=\$(dirname "\$0")
if [ "\$1" = NUL ]; then
  exit 0
fi
echo \$\$ >"\$here/scanner.pid"
report() { printf 'Scan report\r\n' >"\$here/VIRUSCAN.RPT"; }
$2
SCANNER
  chmod 755 "$1/SCAN.EXE"
}

start_scan() {
  e2e_start 80 25 "$1" "$PROGRAM"
  e2e_wait_text "Save Setup"
  e2e_send Right
  e2e_wait_text "NetScan"
  e2e_send s
}

# Processes in the scanner's session, and children of the shell, as
# "pid state command" lines; none should be left once a run is over.
leftovers() {
  local session
  session=$(<"$1/scanner.pid")
  ps -e -o pid=,sid=,ppid=,stat=,comm= |
    awk -v s="$session" -v p="$E2E_PID" '$2 == s || $3 == p { print $1, $4, $5 }'
}

nothing_left() { [[ -z "$(leftovers "$1")" ]]; }

# After the run: nothing left behind, the window closes on a key, the menu
# takes keys again (Left opens the Desktop menu), and Alt-X ends with 0.
finish_run() {
  local dir=$1
  e2e_wait_until "the scanner's processes to be gone: $(leftovers "$dir" | tr '\n' ';')" nothing_left "$dir"
  e2e_check "the menu bar should stay: '$(e2e_row 1)'" e2e_row_has 1 "Desktop    Scan    Clean    Misc"
  e2e_send Enter
  e2e_wait_until "the run window closing" e2e_pane_lacks "Press any Key"
  e2e_send Left
  e2e_wait_text "Shell to DOS"
  e2e_send M-x
  e2e_wait_exit
  e2e_check "Alt-X should exit with 0, got $E2E_RC" [ "$E2E_RC" = 0 ]
  e2e_check_terminal_restored
}

scenario_crash() {
  local dir
  dir=$(e2e_new_dir)
  write_scanner "$dir" 'echo "Scanning C:\\"
kill -SEGV $$'
  start_scan "$dir"
  e2e_wait_text "Press any Key"
  e2e_check "what the scanner wrote should show" e2e_pane_has "Scanning C:\\"
  e2e_check "the window should say the scan was cut short" e2e_pane_has "SCAN.EXE was ended before it finished"
  finish_run "$dir"
  e2e_finish
}

scenario_until_ctrl_c() {
  local dir
  dir=$(e2e_new_dir)
  write_scanner "$dir" 'echo "Scanning until told"
while :; do sleep 1; done'
  start_scan "$dir"
  e2e_wait_text "Scanning until told"
  sleep 0.5
  e2e_check "the scan should still run" e2e_pane_lacks "Press any Key"
  e2e_send C-c
  e2e_wait_text "Press any Key"
  e2e_check "the window should say the scan was cut short" e2e_pane_has "SCAN.EXE was ended before it finished"
  finish_run "$dir"
  e2e_finish
}

scenario_flood() {
  local dir
  dir=$(e2e_new_dir)
  write_scanner "$dir" 'yes "Scanning a file among very many files, each named on its own line" | head -n 1500000
echo "Flood over"
report'
  start_scan "$dir"
  e2e_wait_text "Press any Key"
  e2e_check "the last line should show: '$(e2e_row 20)'" e2e_row_has 20 "│Flood over "
  e2e_check "the line before it should be the flood's: '$(e2e_row 19)'" e2e_row_has 19 "each named on its own line"
  finish_run "$dir"
  e2e_finish
}

# Output that never stops must leave the keyboard its turn: three Ctrl-C
# within two seconds end a flood that ignores them.
scenario_endless_flood() {
  local dir
  dir=$(e2e_new_dir)
  write_scanner "$dir" 'trap "" INT
yes "Scanning for ever and ever"'
  start_scan "$dir"
  e2e_wait_text "Scanning for ever and ever"
  e2e_send C-c C-c C-c
  E2E_TIMEOUT=10 e2e_wait_text "Press any Key"
  e2e_check "the window should say the scan was cut short" e2e_pane_has "SCAN.EXE was ended before it finished"
  finish_run "$dir"
  e2e_finish
}

scenario_endless_line() {
  local dir
  dir=$(e2e_new_dir)
  write_scanner "$dir" 'head -c 1048576 /dev/zero | tr "\0" "L"
printf "<end>"
report'
  start_scan "$dir"
  e2e_wait_text "Press any Key"
  # 1048576 = 13797 × 76 + 4: four on the last row, then the end mark.
  e2e_check "the end of the line should show: '$(e2e_row 21)'" e2e_row_has 21 "│LLLL<end> "
  e2e_check "the line should fill the rows above: '$(e2e_row 20)'" e2e_row_has 20 "│$(printf 'L%.0s' {1..76})│"
  finish_run "$dir"
  e2e_finish
}

scenario_output_closed() {
  local dir
  dir=$(e2e_new_dir)
  write_scanner "$dir" 'echo "Going quiet"
exec >&- 2>&- </dev/null
sleep 2
report'
  start_scan "$dir"
  e2e_wait_text "Going quiet"
  sleep 0.5
  e2e_check "the shell should wait for the quiet scanner" e2e_pane_lacks "Press any Key"
  e2e_wait_text "Press any Key"
  finish_run "$dir"
  e2e_finish
}

scenario_process_left_on_the_pty() {
  local dir
  dir=$(e2e_new_dir)
  write_scanner "$dir" '( trap "" HUP; exec sh -c "echo \$\$ >\"\$0\"; exec sleep 300" "$here/left.pid" ) &
while [ ! -s "$here/left.pid" ]; do sleep 0.1; done
echo "Leaving a process behind"
report'
  start_scan "$dir"
  e2e_wait_text "Press any Key"
  e2e_check "what the scanner wrote should show" e2e_pane_has "Leaving a process behind"
  finish_run "$dir"
  e2e_check "the process left on the pty should be ended" [ ! -e "/proc/$(<"$dir/left.pid")" ]
  e2e_finish
}

# A stop the shell cannot see through (SIGSTOP) is continued; SIGTSTP from
# the terminal is off, and one the program sends itself leaves it running.
scenario_stops_itself() {
  local signal=$1 dir
  dir=$(e2e_new_dir)
  write_scanner "$dir" "echo 'Stopping now'
kill -$signal \$\$
echo 'Going on after the stop'
report"
  start_scan "$dir"
  e2e_wait_text "Press any Key"
  e2e_check "the output after the stop should show" e2e_pane_has "Going on after the stop"
  e2e_check "the scan should end normally" e2e_pane_lacks "ended before it finished"
  finish_run "$dir"
  e2e_finish
}

e2e_run_scenario "a scanner killed by SIGSEGV: its output, a note, the menu back" scenario_crash
e2e_run_scenario "a scanner that runs until one Ctrl-C" scenario_until_ctrl_c
e2e_run_scenario "100 MB of output ends with its last lines shown" scenario_flood
e2e_run_scenario "a flood without end ends on Ctrl-C three times" scenario_endless_flood
e2e_run_scenario "a 1 MB line without a line end wraps and ends" scenario_endless_line
e2e_run_scenario "a scanner that closes its output is waited for" scenario_output_closed
e2e_run_scenario "a process left holding the pty is ended with the run" scenario_process_left_on_the_pty
e2e_run_scenario "a scanner that sends itself SIGSTOP is continued" scenario_stops_itself STOP
e2e_run_scenario "a scanner that sends itself SIGTSTP goes on" scenario_stops_itself TSTP

e2e_summary
