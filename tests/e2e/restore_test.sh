# The terminal is given back as it was, however the shell ends: its modes
# (stty -g before and after), the main screen, the cursor shown, and mouse
# and keypad reports off, as the pane's own flags tell.
# Usage: bash restore_test.sh /path/to/zorvalink
# (ZORVALINK_ENGINE_FAULT names the program that misuses the engines.)
# shellcheck shell=bash

# shellcheck source=tests/e2e/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

PROGRAM=$(e2e_program "$@") || exit 1
ENGINE_FAULT=${ZORVALINK_ENGINE_FAULT:-$(dirname "$PROGRAM")/zorvalink_engine_fault}
[[ -x "$ENGINE_FAULT" ]] || {
  echo "no engine-fault program at $ENGINE_FAULT" >&2
  exit 1
}
# Crash signals would leave core files about.
ulimit -c 0

# The pane's modes as a fresh terminal has them.
readonly PANE_FLAGS='#{alternate_on} #{cursor_flag} #{mouse_any_flag} #{mouse_standard_flag} #{mouse_button_flag} #{mouse_all_flag} #{mouse_sgr_flag} #{mouse_utf8_flag} #{keypad_flag} #{keypad_cursor_flag} #{insert_flag} #{origin_flag} #{wrap_flag}'
readonly FRESH_FLAGS='0 1 0 0 0 0 0 0 0 0 0 0 1'
pane_flags() { e2e_tmux display -p -t "$E2E_SESSION" "$PANE_FLAGS"; }

# A scanner that ends normally without writing a report: the shell cannot
# add the parameters to one and ends through its fatal error box.
write_silent_scanner() {
  cat >"$1/SCAN.EXE" <<'SCANNER'
#!/bin/sh
exit 0
SCANNER
  chmod 755 "$1/SCAN.EXE"
}

# The triggers; the shell starts with the Desktop menu open.
end_by_quit() { e2e_send q; }
end_by_alt_x() { e2e_send M-x; }
end_by_fatal_error() {
  e2e_send Right
  e2e_wait_text "NetScan"
  e2e_send s
  e2e_wait_text "Unable to access the Scan result file"
  e2e_send Enter
}
end_by_signal() { kill "-$1" "$E2E_PID"; }
# Input ends: with the line discipline put back to lines, Ctrl-D makes the
# shell's read return nothing, as a closed terminal does.
end_by_end_of_input() {
  stty -F "$(e2e_pane_tty)" icanon
  e2e_send C-d
}
# The field engine shows its error and waits for a key.
end_by_field_error() {
  e2e_wait_text "Error 14"
  e2e_send Enter
}
end_by_menu_error() { e2e_wait_text "Fatal Error (NestTTT -- No active picks in menu"; }

# name | what runs (shell or engine-fault argument) | trigger | exit status
readonly CASES=(
  "Quit|shell|end_by_quit|0"
  "Alt-X|shell|end_by_alt_x|0"
  "a fatal error|shell|end_by_fatal_error|255"
  "a menu engine error|menu|end_by_menu_error|11"
  "an input field engine error|fields|end_by_field_error|10"
  "SIGTERM|shell|end_by_signal TERM|143"
  "SIGHUP|shell|end_by_signal HUP|129"
  "SIGQUIT|shell|end_by_signal QUIT|131"
  "the end of input|shell|end_by_end_of_input|129"
  "SIGSEGV|shell|end_by_signal SEGV|139"
  "SIGABRT|shell|end_by_signal ABRT|134"
)

scenario_given_back() {
  local what=$1 trigger=$2 want=$3 dir title
  dir=$(e2e_new_dir)
  write_silent_scanner "$dir"
  if [[ "$what" == shell ]]; then
    e2e_start 80 25 "$dir" "$PROGRAM"
    e2e_wait_text "Save Setup"
  else
    e2e_start 80 25 "$dir" "$ENGINE_FAULT" "$what"
  fi
  title=$(e2e_tmux display -p -t "$E2E_SESSION" '#{pane_title}')
  # shellcheck disable=SC2086  # the trigger's words
  $trigger
  E2E_TIMEOUT=15 e2e_wait_exit
  e2e_check "should end with $want, got $E2E_RC" [ "$E2E_RC" = "$want" ]
  e2e_check_terminal_restored
  e2e_check "the pane's modes should be a fresh terminal's ($FRESH_FLAGS), got $(pane_flags)" \
    [ "$(pane_flags)" = "$FRESH_FLAGS" ]
  e2e_check "the title should be unchanged" \
    [ "$(e2e_tmux display -p -t "$E2E_SESSION" '#{pane_title}')" = "$title" ]
  e2e_finish
}

for row in "${CASES[@]}"; do
  IFS='|' read -r name what trigger want <<<"$row"
  e2e_run_scenario "the terminal is given back after $name" scenario_given_back "$what" "$trigger" "$want"
done

e2e_summary
