# The virus-list index as a user meets it: the first start indexes the
# VIRLIST.TXT of the current directory, and from the next start F3 in
# Clean > Set options > Virus name picks a tag from it.
# Usage: bash virusindex_test.sh /path/to/zorvalink
# shellcheck shell=bash

# shellcheck source=tests/e2e/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

[[ $# -eq 1 && -x "$1" ]] || {
  echo "usage: bash $0 /path/to/zorvalink" >&2
  exit 1
}
PROGRAM=$(readlink -f "$1")
readonly VIRUS_NAME_OFFSET=195  # a length byte, then 10 characters

# A removable line: the tag, then "Clean-Up" from column 24.
removable_line() { printf '%-23sClean-Up  invented for the test\r\n' "$1"; }

row_lacks() { ! e2e_row_has "$@"; }

start_and_leave() {
  e2e_start 80 25 "$1" "$PROGRAM"
  e2e_wait_text "Save Setup"
  e2e_send M-x
  e2e_wait_exit
  e2e_check "Alt-X should exit with 0, got $E2E_RC" [ "$E2E_RC" = 0 ]
}

scenario_indexed_then_picked() {
  local dir
  dir=$(e2e_new_dir)
  {
    removable_line "[QUUX] Quux-1"
    removable_line "[quux] Quux-2"
    removable_line "[FROB] Frob"
    printf '%-23s%s\r\n' "[NOPE] Nope" "no remover for this one"
  } >"$dir/VIRLIST.TXT"
  start_and_leave "$dir"
  e2e_check "the index should hold the two removable tags once each" \
    [ "$(cat "$dir/ZORVALIN.VIR")" = $'2\r\n[Frob]\r\n[Quux]\r' ]

  e2e_start 80 25 "$dir" "$PROGRAM"
  e2e_wait_text "Save Setup"
  e2e_send Right Right
  e2e_wait_text "Set options"
  e2e_send s
  e2e_wait_text "Virus name"
  e2e_send v
  e2e_wait_text "Enter virus tag"
  e2e_check "the hint should offer F3" e2e_row_has 25 "F3 - Select by tag"
  e2e_send F3
  e2e_wait_row_text 14 "[Frob]"
  e2e_check "the list should start with GENERIC" e2e_row_has 13 "GENERIC"
  e2e_send Down Down Enter
  e2e_wait_until "the list closing" row_lacks 14 "[Frob]"
  e2e_wait_row_text 12 "[Quux"
  e2e_send Enter
  e2e_wait_until "the dialog closing" e2e_pane_lacks "Enter virus tag"
  e2e_send M-x
  e2e_wait_until "the submenu closing" e2e_pane_lacks "Virus name"
  e2e_send M-x
  e2e_wait_exit
  e2e_check "Alt-X should exit with 0, got $E2E_RC" [ "$E2E_RC" = 0 ]
  e2e_check "terminal settings should be restored" [ "$(e2e_stty_after)" = "$(e2e_stty_before)" ]
  local length name
  length=$(od -An -tu1 -j "$VIRUS_NAME_OFFSET" -N1 "$dir/ZORVALIN.DTP" | tr -d ' ')
  name=$(dd if="$dir/ZORVALIN.DTP" bs=1 skip=$((VIRUS_NAME_OFFSET + 1)) count="${length:-0}" 2>/dev/null)
  e2e_check "ZORVALIN.DTP should hold the picked tag (got '$name')" [ "$name" = 'Quux' ]
  e2e_finish
}

scenario_no_write_mode_builds_no_index() {
  local dir
  dir=$(e2e_new_dir)
  removable_line "[QUUX] Quux" >"$dir/VIRLIST.TXT"
  e2e_start 80 25 "$dir" "$PROGRAM" /S
  e2e_wait_text "Save Setup"
  e2e_send M-x
  e2e_wait_exit
  e2e_check "Alt-X should exit with 0, got $E2E_RC" [ "$E2E_RC" = 0 ]
  e2e_check "no index should be written in no-write mode" [ ! -e "$dir/ZORVALIN.VIR" ]
  e2e_finish
}

e2e_run_scenario "the first start indexes the list, the next one picks from it" scenario_indexed_then_picked
e2e_run_scenario "no-write mode builds no index" scenario_no_write_mode_builds_no_index

e2e_summary
