# Shell to DOS in a real terminal: the user's shell shows the reminder
# prompt, takes EXIT, and the desktop comes back as it was.
# Usage: bash dosshell_test.sh /path/to/zorvalink
# shellcheck shell=bash

# shellcheck source=tests/e2e/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

PROGRAM=$(e2e_program "$@") || exit 1
REMINDER="[Type EXIT to return to Zorvalink !]"
MENU_BAR="Desktop    Scan    Clean    Misc"

e2e_pane() { e2e_tmux capture-pane -p -t "$E2E_SESSION"; }

pane_is() { [[ "$(e2e_pane)" == "$1" ]]; }

# The user's own start-up file must still run, but not set the prompt.
write_user_bashrc() {
  cat >"$1/.bashrc" <<'RC'
PS1='user prompt> '
USER_RC_RAN=yes
RC
}

# scenario_shell SHELL_PATH
scenario_shell() {
  local shell=$1 dir
  dir=$(e2e_new_dir)
  write_user_bashrc "$dir"
  mkdir "$dir/tmp"
  E2E_ENV=(-u COMSPEC -u ENV -u PROMPT_COMMAND "SHELL=$shell" "HOME=$dir" "TMPDIR=$dir/tmp")
  e2e_start 80 25 "$dir" "$PROGRAM"
  e2e_wait_text "Save Setup"
  e2e_wait_row_text 1 "$MENU_BAR"
  local before
  before=$(e2e_pane)

  e2e_send d
  e2e_wait_row_text 1 "$REMINDER"
  e2e_wait_until "the prompt line \">> $dir>\"" e2e_row_has 2 ">> $dir>"
  e2e_check "row 2 should be exactly the prompt, got '$(e2e_row 2)'" [ "$(e2e_row 2)" = ">> $dir>" ]
  e2e_check "the desktop should be gone while the shell runs" e2e_pane_lacks "$MENU_BAR"

  # The prompt follows the current directory.
  e2e_send "cd /" Enter
  e2e_wait_text ">> />"
  if [[ ${shell##*/} == bash ]]; then
    e2e_send "echo \"rc=\$USER_RC_RAN\"" Enter
    e2e_wait_text "rc=yes"
  fi

  e2e_send EXIT Enter
  e2e_wait_row_text 1 "$MENU_BAR"
  e2e_wait_text "Save Setup"
  # The repaint may still be under way; a difference that stays is a fault.
  local deadline=$((SECONDS + E2E_TIMEOUT)) after
  until pane_is "$before" || ((SECONDS >= deadline)); do sleep 0.05; done
  after=$(e2e_pane)
  e2e_check "the desktop should come back as it was; diff:
$(diff <(echo "$before") <(echo "$after"))" [ "$after" = "$before" ]

  e2e_check "the shell's start-up file should be removed" [ -z "$(ls -A "$dir/tmp")" ]

  e2e_send M-x
  e2e_wait_exit
  e2e_check "Alt-X should exit with 0, got $E2E_RC" [ "$E2E_RC" = 0 ]
  e2e_check_terminal_restored
  e2e_finish
}

e2e_run_scenario "Shell to DOS with bash shows the reminder and returns on EXIT" scenario_shell /bin/bash
if [[ -x /bin/dash ]]; then
  e2e_run_scenario "Shell to DOS with dash shows the reminder and returns on EXIT" scenario_shell /bin/dash
else
  echo "ok # skip Shell to DOS with dash: /bin/dash is missing"
fi

e2e_summary
