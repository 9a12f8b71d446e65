# Nothing of the user's setup is lost: a save that cannot be written (a full
# file system, a directory the shell may not write, a link into one) keeps
# the earlier file and the link whole and ends through the fatal error box;
# two shells ending together in one work directory leave one whole setup and
# no new file; and a new file left by a shell killed while saving is removed
# by the next start, unless a running shell still holds it.
# Usage: bash setup_saves_test.sh /path/to/zorvalink
# shellcheck shell=bash

# shellcheck source=tests/e2e/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

PROGRAM=$(e2e_program "$@") || exit 1

new_files_in() { find "$1" -name '*.zvnew-*'; }
no_new_files_in() { [[ -z "$(new_files_in "$1")" ]]; }

# Runners: a file system with no room (writes past the size limit fail with
# EFBIG instead of a SIGXFSZ), and root without the capabilities that let it
# write where the permission bits say no. Tests run as root, and neither a
# mount nor an immutable file is at hand.
readonly NO_ROOM=(bash -c 'ulimit -f 0; trap "" XFSZ; exec "$@"' no-room)
readonly BY_THE_BITS=(setpriv --bounding-set=-dac_override,-dac_read_search,-fowner)

# Each case prepares DIR and prints the runner's name.
full_file_system() {
  head -c 338 /dev/zero >"$1/ZORVALIN.DTP"
  echo NO_ROOM
}
unwritable_directory() {
  head -c 338 /dev/zero >"$1/ZORVALIN.DTP"
  chmod 555 "$1"
  echo BY_THE_BITS
}
link_into_unwritable_directory() {
  mkdir "$1/kept"
  head -c 338 /dev/zero >"$1/kept/mine.dtp"
  ln -s kept/mine.dtp "$1/ZORVALIN.DTP"
  chmod 555 "$1/kept"
  echo BY_THE_BITS
}

scenario_save_fails() {
  local prepare=$1 dir runner kept
  dir=$(e2e_new_dir)
  runner=$($prepare "$dir")
  kept=$(readlink -f "$dir/ZORVALIN.DTP")
  local before
  before=$(md5sum <"$kept")
  local -n run_with=$runner
  e2e_start 80 25 "$dir" "${run_with[@]}" "$PROGRAM"
  e2e_wait_text "Save Setup"
  e2e_toggle_data_files
  # Alt-X closes the open menus first.
  e2e_send M-x M-x M-x
  e2e_wait_text "Unable to save the setupfile"
  e2e_send Enter
  e2e_wait_exit
  e2e_check "a setup that cannot be saved should end with 255, got $E2E_RC" [ "$E2E_RC" = 255 ]
  e2e_check "the earlier setup should stay whole" [ "$(md5sum <"$kept")" = "$before" ]
  [[ "$prepare" == link_* ]] && e2e_check "the link should stay a link" [ -L "$dir/ZORVALIN.DTP" ]
  e2e_check "no new file should be left: $(new_files_in "$dir")" no_new_files_in "$dir"
  e2e_check "the reason should stay on the console" e2e_pane_has "fatal error has occurred: Unable to save"
  e2e_check_terminal_restored
  e2e_finish
}

# A second shell in the same work directory, in a tmux server of its own:
# this tmux goes down when a second window of a fixed size is opened.
SECOND_SOCKET="$E2E_SOCKET-second"
second_tmux() { tmux -u -L "$SECOND_SOCKET" -f /dev/null "$@"; }
end_second() {
  second_tmux kill-server 2>/dev/null
  rm -f "${TMUX_TMPDIR:-/tmp}/tmux-$(id -u)/$SECOND_SOCKET"
}
start_second() {
  SECOND_RUN=$(mktemp -d "$E2E_DIR/run.XXXXXX")
  trap end_second EXIT
  second_tmux new-session -d -s second -x 80 -y 25 -c "$1" \
    "$(printf '%q ' env "ZORVALIN=$1" bash "$E2E_DIR/wrap.sh" "$SECOND_RUN" "$PROGRAM")" ||
    e2e_fail "tmux could not start a second server"
  e2e_wait_until "the second shell" test -s "$SECOND_RUN/pid"
  e2e_wait_until "the second shell's desktop" \
    eval '[[ "$(second_tmux capture-pane -p -t second)" == *"Save Setup"* ]]'
}

scenario_two_shells() {
  local dir reference
  dir=$(e2e_new_dir)
  # The setup a shell saves untouched, for comparing with.
  e2e_start 80 25 "$dir" "$PROGRAM"
  e2e_wait_text "Save Setup"
  e2e_send M-x
  e2e_wait_exit
  reference=$(e2e_new_dir)
  cp "$dir/ZORVALIN.DTP" "$reference/plain.dtp"
  cp "$dir/ZORVALIN.DTP" "$reference/changed.dtp"
  printf '\001' | dd of="$reference/changed.dtp" bs=1 seek="$E2E_DATA_FILES_OFFSET" conv=notrunc status=none

  e2e_start 80 25 "$dir" "$PROGRAM"
  e2e_wait_text "Save Setup"
  e2e_toggle_data_files
  start_second "$dir"
  e2e_send M-x M-x M-x
  second_tmux send-keys -t second M-x
  e2e_wait_exit
  e2e_wait_until "the second shell to end" test -s "$SECOND_RUN/rc"
  e2e_check "both should end with 0, got $E2E_RC and $(<"$SECOND_RUN/rc")" \
    [ "$E2E_RC $(<"$SECOND_RUN/rc")" = "0 0" ]
  e2e_check "ZORVALIN.DTP should be one shell's setup, whole" \
    eval 'cmp -s "$dir/ZORVALIN.DTP" "$reference/plain.dtp" || cmp -s "$dir/ZORVALIN.DTP" "$reference/changed.dtp"'
  e2e_check "no new file should be left: $(new_files_in "$dir")" no_new_files_in "$dir"
  e2e_finish
}

scenario_left_behind() {
  local dir holder
  dir=$(e2e_new_dir)
  # As a shell killed while saving leaves it: unlocked, beside the setup.
  head -c 200 /dev/zero >"$dir/ZORVALIN.DTP.zvnew-a1B2c3"
  # One a running shell is still writing: it holds the lock.
  (
    exec 9>"$dir/SETUP.DTP.zvnew-Held01"
    flock -x 9
    touch "$dir/locked"
    exec sleep 300
  ) &
  holder=$!
  e2e_wait_until "the lock to be held" test -e "$dir/locked"
  e2e_start 80 25 "$dir" "$PROGRAM"
  e2e_wait_text "Save Setup"
  e2e_check "the new file left behind should be removed" [ ! -e "$dir/ZORVALIN.DTP.zvnew-a1B2c3" ]
  e2e_check "a new file still held should stay" [ -e "$dir/SETUP.DTP.zvnew-Held01" ]
  e2e_send M-x
  e2e_wait_exit
  e2e_check "Alt-X should exit with 0, got $E2E_RC" [ "$E2E_RC" = 0 ]
  e2e_check "ZORVALIN.DTP should be whole" [ "$(stat -c %s "$dir/ZORVALIN.DTP")" = 338 ]
  kill "$holder"
  wait "$holder" 2>/dev/null
  e2e_finish
}

e2e_run_scenario "a full file system keeps the earlier setup" scenario_save_fails full_file_system
e2e_run_scenario "an unwritable directory keeps the earlier setup" scenario_save_fails unwritable_directory
e2e_run_scenario "a link into an unwritable directory stays, with its target" scenario_save_fails \
  link_into_unwritable_directory
e2e_run_scenario "two shells ending together leave one whole setup" scenario_two_shells
e2e_run_scenario "the next start removes a new file left behind, not one held" scenario_left_behind

e2e_summary
