# Bytes meant to steer a terminal, shown harmlessly: a report, the virus
# list, setup file names and a scanner's output that hold escape sequences
# (window title and clipboard writes, a cursor-position query, screen and
# mode switches, a reset), C1 controls, NUL and broken UTF-8 are drawn as
# glyphs. The terminal's title and modes stay as the shell set them, and no
# answer from the terminal comes back as typed keys.
# Usage: bash hostile_test.sh /path/to/zorvalink
# shellcheck shell=bash

# shellcheck source=tests/e2e/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

PROGRAM=$(e2e_program "$@") || exit 1

# The pane's title and modes; while the shell runs: the alternate screen,
# mouse presses in SGR form, keypad off.
readonly PANE_STATE='#{pane_title}|#{alternate_on} #{mouse_any_flag} #{mouse_standard_flag} #{mouse_button_flag} #{mouse_all_flag} #{mouse_sgr_flag} #{keypad_flag} #{keypad_cursor_flag} #{insert_flag} #{origin_flag} #{wrap_flag}'
pane_state() { e2e_tmux display -p -t "$E2E_SESSION" "$PANE_STATE"; }

# Lines that would retitle the window, write the clipboard, ask for the
# cursor position, leave the alternate screen, show the cursor, switch the
# mouse off and colours on, reset the terminal, in 7-bit and C1 forms, with
# NUL and broken UTF-8 among them. Each line starts with a plain marker.
hostile_lines() {
  printf 'H1 \033]0;PWNED\007 \033]2;PWNED\033\\ title\r\n'
  printf 'H2 \033]52;c;cHduZWQ=\007 clipboard\r\n'
  printf 'H3 \033[6n \033[c \033[>c queries\r\n'
  printf 'H4 \033[?1049l\033[?25h\033[?1000l\033[?1006l\033[?1h\033=\033[4h\033[?6h\033[?7l\033[41m modes\r\n'
  printf 'H5 \233?1049l\2336n \302\2336n \302\235 C1\r\n'
  printf 'H6 \000\377\376\300\200 NUL and bad UTF-8\r\n'
  printf 'H7 \033c\033P+q544e\033\\ reset\r\n'
}

# The first line as a viewer shows it: ESC as ←, BEL as •; the run window
# sounds a BEL instead, as a console does.
readonly SHOWN_TITLE_LINE='H1 ←]0;PWNED• ←]2;PWNED←\ title'
readonly RUN_TITLE_LINE='H1 ←]0;PWNED ←]2;PWNED←\ title'

start_shell() {
  e2e_start 80 25 "$1" "$PROGRAM"
  e2e_wait_text "Save Setup"
  STATE_BEFORE=$(pane_state)
}

# Title and modes as before, and Alt-X still ends the shell normally with
# the terminal as it was.
check_untouched_and_quit() {
  e2e_check "title and modes should stay '$STATE_BEFORE', got '$(pane_state)'" [ "$(pane_state)" = "$STATE_BEFORE" ]
  e2e_send M-x
  e2e_wait_exit
  e2e_check "Alt-X should exit with 0, got $E2E_RC" [ "$E2E_RC" = 0 ]
  e2e_check_terminal_restored
}

scenario_report() {
  local dir
  dir=$(e2e_new_dir)
  hostile_lines >"$dir/VIRUSCAN.RPT"
  start_shell "$dir"
  e2e_send Left
  e2e_wait_text "Last Scan results"
  e2e_send s
  e2e_wait_text "H7"
  e2e_check "the title line should be glyphs: '$(e2e_row 5)'" e2e_row_has 5 "$SHOWN_TITLE_LINE"
  e2e_check "the viewer should still hold every line" e2e_pane_has "NUL and bad UTF-8"
  e2e_send Escape
  e2e_wait_until "the viewer closing" e2e_pane_lacks "H7"
  e2e_check "the Misc menu should be back and still open" e2e_pane_has "Last Scan results"
  check_untouched_and_quit
  e2e_finish
}

scenario_virus_list() {
  local dir
  dir=$(e2e_new_dir)
  hostile_lines >"$dir/VIRLIST.TXT"
  start_shell "$dir"
  e2e_send Left
  e2e_wait_text "Display Virus Info"
  e2e_send d
  e2e_wait_text "H7"
  e2e_check "the title line should be glyphs" e2e_pane_has "$SHOWN_TITLE_LINE"
  e2e_send Escape
  e2e_wait_until "the viewer closing" e2e_pane_lacks "H7"
  check_untouched_and_quit
  e2e_finish
}

# A scanner that writes the lines, then listens a second for anything the
# terminal might have answered, and says what it heard.
write_hostile_scanner() {
  {
    echo '#!/bin/bash'
    echo '[ "$1" = NUL ] && exit 0'
    declare -f hostile_lines
    cat <<'SCANNER'
hostile_lines
stty -icanon -echo min 0 time 10
heard=$(head -c 64 | od -An -c | tr -d ' \n')
echo "heard: [$heard]"
printf 'Scan report\r\n' >"$(dirname "$0")/VIRUSCAN.RPT"
SCANNER
  } >"$1/SCAN.EXE"
  chmod 755 "$1/SCAN.EXE"
}

scenario_scanner_output() {
  local dir
  dir=$(e2e_new_dir)
  write_hostile_scanner "$dir"
  start_shell "$dir"
  e2e_send Right
  e2e_wait_text "NetScan"
  e2e_send s
  e2e_wait_text "Press any Key"
  e2e_check "the title line should be glyphs" e2e_pane_has "$RUN_TITLE_LINE"
  e2e_check "the scanner should hear no answer" e2e_pane_has "heard: []"
  e2e_check "the pane's title and modes should stay" [ "$(pane_state)" = "$STATE_BEFORE" ]
  e2e_send Enter
  e2e_wait_until "the run window closing" e2e_pane_lacks "Press any Key"
  check_untouched_and_quit
  e2e_finish
}

scenario_setup_names() {
  local dir name
  dir=$(e2e_new_dir)
  for name in $'\e]0;PWNED\a' $'\e[6n' $'\x9b?1049l' $'\e[?1000l'; do
    head -c 338 /dev/zero >"$dir/$name.DTP"
  done
  start_shell "$dir"
  e2e_send l
  e2e_wait_text "Accept"
  e2e_check "the title and modes should stay '$STATE_BEFORE', got '$(pane_state)'" \
    [ "$(pane_state)" = "$STATE_BEFORE" ]
  e2e_send Escape
  e2e_wait_until "the load list closing" e2e_pane_lacks "Accept"
  check_untouched_and_quit
  e2e_finish
}

# A help file written by hand, not by the help compiler, which would refuse
# these bytes: every topic up to 11 (Save Setup) is one text whose rows hold
# escape sequences; byte 255 ends a row.
write_hostile_help() {
  # The table of offsets ends at 8 + 4 × 12 = 56 (0x38), where the one text starts.
  local text="$1/topic.bin" highest=11 number length
  printf 'H1 \033]0;PWNED\007 title\377H3 \033[6n query\377H5 \233?1049l\000 C1\377H7 \033c reset\377' >"$text"
  length=$(stat -c %s "$text")
  {
    printf 'ZKHLP'
    printf "\\x$(printf %02x $highest)\\x00\\x00"
    for ((number = 0; number <= highest; number++)); do printf '\x38\x00\x00\x00'; done
    printf "\\x00\\x$(printf %02x $((length & 255)))\\x$(printf %02x $((length >> 8)))"
    cat "$text"
  } >"$1/ZORVALIN.HLP"
}

scenario_help() {
  local dir
  dir=$(e2e_new_dir)
  write_hostile_help "$dir"
  start_shell "$dir"
  e2e_send F1
  e2e_wait_text "H7"
  e2e_check "the title line should be glyphs" e2e_pane_has "H1 ←]0;PWNED• title"
  e2e_check "the title and modes should stay '$STATE_BEFORE', got '$(pane_state)'" \
    [ "$(pane_state)" = "$STATE_BEFORE" ]
  e2e_send Escape
  e2e_wait_until "help closing" e2e_pane_lacks "H7"
  check_untouched_and_quit
  e2e_finish
}

e2e_run_scenario "a report with escape sequences is shown as glyphs" scenario_report
e2e_run_scenario "a virus list with escape sequences is shown as glyphs" scenario_virus_list
e2e_run_scenario "a scanner's escape sequences are glyphs and get no answer" scenario_scanner_output
e2e_run_scenario "setup file names with escape sequences are harmless" scenario_setup_names
e2e_run_scenario "a help file with escape sequences is shown as glyphs" scenario_help

e2e_summary
