# The mouse in a real terminal: a click on a menu bar name opens that menu
# and never runs the highlighted pick; a click on a pick runs that pick.
# Usage: bash mouse_test.sh /path/to/zorvalink
# shellcheck shell=bash

# shellcheck source=tests/e2e/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

PROGRAM=$(e2e_program "$@") || exit 1
REMINDER="Type EXIT to return"

# click COL ROW: a left press and release as an SGR-reporting terminal sends them.
click() {
  e2e_send -l $'\e[<0;'"$1;$2M"
  e2e_send -l $'\e[<0;'"$1;$2m"
}

pane_flag() { e2e_tmux display -p -t "$E2E_SESSION" "#{$1}"; }

scenario_bar_and_picks() {
  local dir
  dir=$(e2e_new_dir)
  mkdir "$dir/tmp"
  E2E_ENV=(-u COMSPEC "SHELL=/bin/sh" "HOME=$dir" "TMPDIR=$dir/tmp")
  e2e_start 80 25 "$dir" "$PROGRAM"
  e2e_wait_text "Save Setup"
  e2e_check "the program should ask for SGR mouse reports" [ "$(pane_flag mouse_sgr_flag)" = 1 ]

  # The bar goes to "Shell to DOS", which a click elsewhere must not run.
  e2e_send Down
  click 30 1
  e2e_wait_text "Display Virus Info"
  e2e_check "the DOS shell should not have run" e2e_pane_lacks "$REMINDER"
  e2e_check "the Desktop menu should be closed" e2e_pane_lacks "Save Setup"

  click 5 1
  e2e_wait_text "Save Setup"
  e2e_check "the Misc menu should be closed" e2e_pane_lacks "Display Virus Info"

  # Quit, on row 8, while the bar is on "Save Setup".
  click 5 8
  e2e_wait_exit
  e2e_check "a click on Quit should exit with 0, got $E2E_RC" [ "$E2E_RC" = 0 ]
  e2e_check_terminal_restored
  e2e_check "ZORVALIN.DTP should be written" test -s "$dir/ZORVALIN.DTP"
  e2e_finish
}

e2e_run_scenario "clicks open bar menus and run the pick clicked" scenario_bar_and_picks

e2e_summary
