# A scan as a user sees it in a real terminal: the scanner's output scrolls
# inside the run window, its last lines stay there until a key, and the
# parameters are added to the report.
# Usage: bash scan_test.sh /path/to/zorvalink
# shellcheck shell=bash

# shellcheck source=tests/e2e/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

PROGRAM=$(e2e_program "$@") || exit 1

# A stand-in scanner: the memory check passes; a scan prints a few hundred
# lines and writes its report beside itself.
write_scanner() {
  cat >"$1/SCAN.EXE" <<'SCANNER'
#!/bin/sh
here=$(dirname "$0")
if [ "$1" = NUL ]; then
  echo "No virus in memory"
  exit 0
fi
i=1
while [ $i -le 300 ]; do
  echo "Scanning file $i"
  i=$((i + 1))
done
echo "No viruses found."
printf 'Scan report\r\nNo viruses found.\r\n' >"$here/VIRUSCAN.RPT"
exit 0
SCANNER
  chmod 755 "$1/SCAN.EXE"
}

scenario_scan_in_the_window() {
  local dir
  dir=$(e2e_new_dir)
  write_scanner "$dir"
  e2e_start 80 25 "$dir" "$PROGRAM"
  e2e_wait_text "Save Setup"
  e2e_send Right
  e2e_wait_text "NetScan"
  e2e_send s
  e2e_wait_text "Press any Key"
  # The last line ended in a line feed, so the bottom row is the empty one
  # the cursor waits on.
  local last before frame
  last=$(e2e_row 20) before=$(e2e_row 19) frame=$(e2e_row 4)
  e2e_check "the window's last line should be the scanner's last: '$last'" \
    [ "${last:2:17}" = "No viruses found." ]
  e2e_check "the row above should hold the last file: '$before'" [ "${before:2:20}" = "Scanning file 300   " ]
  e2e_check "the run window's frame should stand on row 4: '$frame'" [ "${frame:1:1}" = "┌" ]
  e2e_check "the menu bar should stay: '$(e2e_row 1)'" e2e_row_has 1 "Desktop    Scan    Clean    Misc"
  e2e_send Enter
  e2e_wait_until "the run window closing" e2e_pane_lacks "Press any Key"
  e2e_send M-x
  e2e_wait_exit
  e2e_check "Alt-X should exit with 0, got $E2E_RC" [ "$E2E_RC" = 0 ]
  e2e_check "the parameters should be added to the report" grep -q "Scan was run with the following parameters:" \
    "$dir/VIRUSCAN.RPT"
  e2e_check "the parameter file should name the report" grep -q "/REPORT C:.*VIRUSCAN.RPT/NOPAUSE" \
    "$dir/VIRUSCAN.PAR"
  e2e_finish
}

# A scanner writing UTF-8 and an escape sequence: the window shows the
# characters, and the escape sequence stays glyphs that clear nothing.
write_utf8_scanner() {
  cat >"$1/SCAN.EXE" <<'SCANNER'
#!/bin/sh
here=$(dirname "$0")
if [ "$1" = NUL ]; then
  exit 0
fi
printf 'caf\303\251 \033[2J done\r\n'
printf 'Scan report\r\n' >"$here/VIRUSCAN.RPT"
exit 0
SCANNER
  chmod 755 "$1/SCAN.EXE"
}

scenario_utf8_and_escapes() {
  local dir
  dir=$(e2e_new_dir)
  write_utf8_scanner "$dir"
  e2e_start 80 25 "$dir" "$PROGRAM"
  e2e_wait_text "Save Setup"
  e2e_send Right
  e2e_wait_text "NetScan"
  e2e_send s
  e2e_wait_text "Press any Key"
  e2e_check "the output should read 'café ←[2J done': '$(e2e_row 5)'" e2e_row_has 5 "café ←[2J done"
  e2e_check "the menu bar should stay: '$(e2e_row 1)'" e2e_row_has 1 "Desktop    Scan    Clean    Misc"
  e2e_send Enter
  e2e_wait_until "the run window closing" e2e_pane_lacks "Press any Key"
  e2e_send M-x
  e2e_wait_exit
  e2e_check "Alt-X should exit with 0, got $E2E_RC" [ "$E2E_RC" = 0 ]
  e2e_finish
}

# A scanner that ignores Ctrl-C: the status line shows the way out, and
# three presses end it; the shell goes on and the old report stays as it was.
write_deaf_scanner() {
  cat >"$1/SCAN.EXE" <<'SCANNER'
#!/bin/sh
if [ "$1" = NUL ]; then
  exit 0
fi
trap '' INT
echo "Scanning for ever"
while :; do sleep 1; done
SCANNER
  chmod 755 "$1/SCAN.EXE"
}

scenario_ctrl_c_three_times() {
  local dir
  dir=$(e2e_new_dir)
  write_deaf_scanner "$dir"
  printf 'Old report\r\n' >"$dir/VIRUSCAN.RPT"
  cp "$dir/VIRUSCAN.RPT" "$dir/old.rpt"
  e2e_start 80 25 "$dir" "$PROGRAM"
  e2e_wait_text "Save Setup"
  e2e_send Right
  e2e_wait_text "NetScan"
  e2e_send s
  e2e_wait_text "Scanning for ever"
  e2e_check "the way out should stand at the end of the status line: '$(e2e_row 25)'" \
    [ "$(e2e_row 25 | sed 's/ *$//')" = "$(printf '%63s' '')Ctrl-C x3 - Abort" ]
  e2e_send C-c
  e2e_wait_text "^C"
  e2e_check "one Ctrl-C should not end it" e2e_pane_lacks "Press any Key"
  e2e_send C-c C-c
  e2e_wait_text "Press any Key"
  e2e_check "the window should say the scan was cut short" \
    e2e_pane_has "SCAN.EXE was ended before it finished: no complete report was written."
  e2e_check "the way out should go with the program: '$(e2e_row 25)'" e2e_pane_lacks "Ctrl-C x3 - Abort"
  e2e_send Enter
  e2e_wait_until "the run window closing" e2e_pane_lacks "Press any Key"
  e2e_send M-x
  e2e_wait_exit
  e2e_check "Alt-X should exit with 0, got $E2E_RC" [ "$E2E_RC" = 0 ]
  e2e_check "the old report should be untouched" cmp -s "$dir/VIRUSCAN.RPT" "$dir/old.rpt"
  e2e_finish
}

e2e_run_scenario "a scan scrolls in its window and ends with its last lines shown" scenario_scan_in_the_window
e2e_run_scenario "UTF-8 is drawn as its characters and escape sequences as glyphs" scenario_utf8_and_escapes
e2e_run_scenario "Ctrl-C three times ends a scanner that ignores it" scenario_ctrl_c_three_times

e2e_summary
