# Help as a user opens it with F1 in a real terminal: the notice when there
# is no help file, and a help file built by the help compiler.
# Usage: bash help_test.sh /path/to/zorvalink (the help compiler beside it)
# shellcheck shell=bash

# shellcheck source=tests/e2e/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

[[ $# -eq 1 && -x "$1" && -x "$(dirname "$1")/helpc" ]] || {
  echo "usage: bash $0 /path/to/zorvalink (with helpc in the same directory)" >&2
  exit 1
}
PROGRAM=$(readlink -f "$1")
HELPC="$(dirname "$PROGRAM")/helpc"
MENU_HINT=" F1 - Help  ↑,↓,→,← - Move  Enter - Select"
HELP_HINT=" F1 - Help index  F2 - Previous topic  Esc - Quit Help"

leave() {
  e2e_send M-x
  e2e_wait_exit
  e2e_check "Alt-X should exit with 0, got $E2E_RC" [ "$E2E_RC" = 0 ]
  e2e_check "terminal settings should be restored" [ "$(e2e_stty_after)" = "$(e2e_stty_before)" ]
}

scenario_no_help_file() {
  e2e_start 80 25 "$(e2e_new_dir)" "$PROGRAM"
  e2e_wait_text "Save Setup"
  e2e_send F1
  e2e_wait_row_text 11 "Could not find help file ZORVALIN.HLP"
  e2e_check "row 13 should ask for the help file: '$(e2e_row 13)'" e2e_row_has 13 "           Please install!"
  e2e_send x
  e2e_wait_until "the notice going" e2e_pane_lacks "Could not find help file"
  e2e_check "the status line should show the menu hint again: '$(e2e_row 25)'" e2e_row_has 25 "$MENU_HINT"
  leave
  e2e_finish
}

scenario_help_from_the_menu() {
  local dir
  dir=$(e2e_new_dir)
  mkdir "$dir/help"
  printf 'Index of help\n' >"$dir/help/000.txt"
  printf 'Saving a setup\nSee the {index|0}.\n' >"$dir/help/011.txt"
  (cd "$dir" && "$HELPC" help ZORVALIN.HLP) || e2e_fail "the help compiler refused the topics"
  e2e_start 80 25 "$dir" "$PROGRAM"
  e2e_wait_text "Save Setup"
  e2e_send F1
  e2e_wait_row_text 3 "Saving a setup"
  e2e_check "the status line should show the help keys: '$(e2e_row 25)'" e2e_row_has 25 "$HELP_HINT"
  e2e_send Enter
  e2e_wait_row_text 3 "Index of help"
  e2e_send F2
  e2e_send Escape
  e2e_wait_until "help closing" e2e_pane_lacks "Index of help"
  e2e_check "the Desktop menu should be open" e2e_pane_has "Save Setup"
  e2e_check "the status line should show the menu hint again: '$(e2e_row 25)'" e2e_row_has 25 "$MENU_HINT"
  leave
  e2e_finish
}

e2e_run_scenario "F1 without a help file shows the notice until a key" scenario_no_help_file
e2e_run_scenario "F1 on Save Setup shows its topic; a link leads to the index; Esc closes help" \
  scenario_help_from_the_menu

e2e_summary
