# An installed copy as a user who does not own it: cmake --install into a
# fresh prefix, then the command on PATH run as "nobody" with a home of its
# own. The options must be kept in the user's own work directory, every
# program must answer --help and --version, the manual pages must render.
# Usage: bash install_test.sh /path/to/zorvalink
# shellcheck shell=bash

# shellcheck source=tests/e2e/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

PROGRAM=$(e2e_program "$@") || exit 1
BUILD=${PROGRAM%/*}
# Root (as in CI) runs the installed copy as "nobody", who owns none of it;
# anyone else runs it as themselves.
if [[ $(id -u) == 0 ]]; then
  USER_NAME=nobody
  AS_USER=(runuser -u "$USER_NAME" --)
  id "$USER_NAME" >/dev/null 2>&1 || {
    echo "no user $USER_NAME to run the installed copy as" >&2
    exit 1
  }
else
  USER_NAME=$(id -un)
  AS_USER=()
fi

# Every directory on the way must be open to the user; lib.sh's own is not.
ROOT=$(mktemp -d "${TMPDIR:-/tmp}/zorvalink-install.XXXXXX") || exit 1
chmod 755 "$ROOT"
PREFIX=$ROOT/prefix
PROGRAM_DIR=$PREFIX/lib/zorvalink
trap 'e2e_cleanup; rm -rf "$ROOT"' EXIT
cmake --install "$BUILD" --prefix "$PREFIX" >"$ROOT/install.log" 2>&1 || {
  cat "$ROOT/install.log" >&2
  echo "cmake --install failed" >&2
  exit 1
}

# Tests of text for e2e_check, which runs a command.
has_text() { [[ $1 == *"$2"* ]]; }
lacks_text() { [[ $1 != *"$2"* ]]; }
starts_with() { [[ $1 == "$2"* ]]; }

# A home of the user's own, fresh for each scenario.
new_home() {
  local home
  home=$(mktemp -d "$ROOT/home.XXXXXX")
  chmod 755 "$home"
  [[ ${#AS_USER[@]} == 0 ]] || chown "$USER_NAME" "$home"
  echo "$home"
}

# user_command HOME: into USER_COMMAND, the start of a command run as the
# user in the environment of one who has just installed it: the prefix on
# PATH, none of the shell's own settings.
user_command() {
  USER_COMMAND=("${AS_USER[@]}" env -u ZORVALIN -u ZQK -u ZORVALIN_DRIVES -u XDG_STATE_HOME
    -u XDG_DATA_HOME -u XDG_CACHE_HOME -u ZORVALIN_QUARANTINE -u ZORVALIN_DATABASES -u ZORVALIN_CLAMD
    "HOME=$1" "PATH=$PREFIX/bin:/usr/bin:/bin")
}

# as_user HOME COMMAND...: without a terminal.
as_user() {
  user_command "$1"
  shift
  "${USER_COMMAND[@]}" "$@"
}

# start_as_user HOME CWD [ENV...] -- ARGS...: the installed command in tmux.
start_as_user() {
  local home=$1 cwd=$2
  shift 2
  local settings=()
  while [[ $1 != -- ]]; do
    settings+=("$1")
    shift
  done
  shift
  user_command "$home"
  e2e_start 80 25 "$cwd" "${USER_COMMAND[@]}" "${settings[@]}" zorvalink "$@"
}

scenario_installed_layout() {
  local name
  for name in bin/zorvalink lib/zorvalink/zorvalink lib/zorvalink/SCAN.EXE lib/zorvalink/NETSCAN.EXE \
    lib/zorvalink/CLEAN.EXE lib/zorvalink/VSUM.EXE; do
    e2e_check "$name should be an installed program" [ -x "$PREFIX/$name" ]
  done
  for name in ZORVALIN.HLP VIRLIST.TXT VIRSIG.NDB ZORVALIN.DAT; do
    e2e_check "$name should sit in the program directory" [ -f "$PROGRAM_DIR/$name" ]
  done
  for name in zorvalink zorvalink-scan zorvalink-netscan zorvalink-clean zorvalink-vsum; do
    e2e_check "the manual page $name(1) should be installed" [ -f "$PREFIX/share/man/man1/$name.1" ]
  done
  e2e_finish
}

# First try of a Linux user, without a terminal: a short usage or the
# version on standard output, status 0, and nothing made in the home.
scenario_help_and_version() {
  local home program answer out rc
  home=$(new_home)
  for program in bin/zorvalink lib/zorvalink/zorvalink lib/zorvalink/SCAN.EXE lib/zorvalink/NETSCAN.EXE \
    lib/zorvalink/CLEAN.EXE lib/zorvalink/VSUM.EXE; do
    for answer in --help --version; do
      out=$(cd / && as_user "$home" "$PREFIX/$program" "$answer" </dev/null 2>&1)
      rc=$?
      e2e_check "$program $answer should end with 0, got $rc" [ "$rc" = 0 ]
      e2e_check "$program $answer should send no escape sequence: $out" lacks_text "$out" $'\e'
      if [[ $answer == --help ]]; then
        e2e_check "$program --help should start with its usage: $out" starts_with "$out" "Usage:"
      else
        e2e_check "$program --version should name its version: $out" has_text "$out" " 1."
      fi
    done
  done
  e2e_check "--help and --version should make no work directory" [ ! -e "$home/.local" ]
  e2e_finish
}

# Rendered as man(1) does, with every warning groff knows; the page for
# NETSCAN.EXE is a link to the scanner's.
scenario_manual_pages_render() {
  local page device warnings text
  for page in "$PREFIX"/share/man/man1/*.1; do
    for device in utf8 ascii; do
      warnings=$(cd "$PREFIX/share/man" && groff -s -man "-T$device" -ww -z "man1/${page##*/}" 2>&1)
      e2e_check "${page##*/} should render for $device without warnings: $warnings" [ -z "$warnings" ]
    done
    text=$(cd "$PREFIX/share/man" && groff -s -man -Tascii -P-cbou "man1/${page##*/}" 2>/dev/null)
    e2e_check "${page##*/} should state its exit statuses" has_text "$text" "EXIT STATUS"
  done
  text=$(groff -man -Tascii -P-cbou "$PREFIX/share/man/man1/zorvalink.1" 2>/dev/null)
  local item
  for item in /X /C /M /E /N /S /D /B /R --help --version ZORVALIN ZQK PATH COMSPEC ZORVALIN_DRIVES \
    ZORVALIN_DATABASES ZORVALIN_CLAMD ZORVALIN_QUARANTINE NO_COLOR TERM XDG_STATE_HOME ZORVALIN.DTP \
    VIRUSCAN.RPT VIRCLEAN.RPT ZORVALIN.VIR quarantine Alt-X F1 Mouse; do
    e2e_check "zorvalink(1) should tell of $item" has_text "$text" "$item"
  done
  e2e_finish
}

# The newcomer's road: start, change an option, leave, start again.
scenario_options_kept_in_own_work_dir() {
  local home work
  home=$(new_home)
  work=$home/.local/state/zorvalink
  start_as_user "$home" "$home" -- /X
  e2e_wait_text "Save Setup"
  e2e_send Right
  e2e_wait_text "Set Options"
  e2e_send o
  e2e_wait_text "Use external scanfile  Off"
  e2e_send e
  e2e_wait_text "Use external scanfile   On"
  e2e_send M-x
  sleep 0.3
  e2e_send M-x
  e2e_wait_exit
  e2e_check "the first run should end with 0, got $E2E_RC" [ "$E2E_RC" = 0 ]
  e2e_check_terminal_restored
  e2e_check "the setup should be saved in $work" [ -s "$work/ZORVALIN.DTP" ]
  e2e_check "the setup should be the user's" [ "$(stat -c %U "$work/ZORVALIN.DTP")" = "$USER_NAME" ]
  e2e_check "the work directory should be the user's alone" [ "$(stat -c %a "$work")" = 700 ]
  e2e_check "the help file should be linked" [ "$(readlink "$work/ZORVALIN.HLP")" = "$PROGRAM_DIR/ZORVALIN.HLP" ]
  e2e_check "nothing should be written into the program directory" \
    [ -z "$(find "$PROGRAM_DIR" -newer "$ROOT/install.log" -type f)" ]

  # Again from the root directory: drive C:.
  start_as_user "$home" / -- /X
  e2e_wait_text "Save Setup"
  e2e_send Right
  e2e_wait_text "Set Options"
  e2e_send o
  e2e_wait_text "Use external scanfile"
  e2e_check "the option should be kept" e2e_pane_has "Use external scanfile   On"
  e2e_send F1
  sleep 0.5
  e2e_check "help should be found in the work directory" e2e_pane_lacks "Could not find help file"
  e2e_send Escape
  sleep 0.3
  e2e_send M-x
  sleep 0.3
  e2e_send M-x
  e2e_wait_exit
  e2e_check "the second run should end with 0, got $E2E_RC" [ "$E2E_RC" = 0 ]

  # The saved setup scans the user's own files in batch mode, and the report
  # lands beside the setups.
  "${AS_USER[@]}" cp "$work/ZORVALIN.DTP" "$work/WEEKLY.DTP"
  printf 'a letter\n' >"$home/LETTER.TXT"
  local out rc
  out=$(cd "$home" && as_user "$home" zorvalink /X /BWEEKLY </dev/null 2>&1)
  rc=$?
  e2e_check "a batch scan should end with 0, got $rc: $out" [ "$rc" = 0 ]
  e2e_check "it should find nothing: $out" has_text "$out" "did not find any virus infections."
  e2e_check "the report should be in the work directory: $out" \
    has_text "$out" 'D:\.LOCAL\STATE\ZORVALINK\VIRUSCAN.RPT'
  e2e_check "the report should name the engine" grep -q "Engine: " "$work/VIRUSCAN.RPT"

  # And the menus show it.
  start_as_user "$home" "$home" -- /X
  e2e_wait_text "Save Setup"
  e2e_send Left
  e2e_wait_text "Last Scan results"
  e2e_send s
  e2e_wait_text "Engine: "
  e2e_send Escape
  e2e_wait_until "the viewer closing" e2e_pane_lacks "Engine: "
  e2e_send M-x
  e2e_wait_exit
  e2e_check "the third run should end with 0, got $E2E_RC" [ "$E2E_RC" = 0 ]
  e2e_finish
}

# /D names the work directory: the setup goes there, nothing to the state
# directory.
scenario_named_work_dir() {
  local home
  home=$(new_home)
  "${AS_USER[@]}" mkdir "$home/work"
  start_as_user "$home" "$home" -- /X '/DD:\WORK'
  e2e_wait_text "Save Setup"
  e2e_send M-x
  e2e_wait_exit
  e2e_check "the run should end with 0, got $E2E_RC" [ "$E2E_RC" = 0 ]
  e2e_check "the setup should be saved in the named directory" [ -s "$home/work/ZORVALIN.DTP" ]
  e2e_check "no state directory should be made" [ ! -e "$home/.local" ]
  e2e_finish
}

# Where the work directory lands for a drive map and environment, read from
# the batch setup the shell cannot find: "Unable to access Setup file PATH".
# The user starts in ~/work.
work_dir_cases() {
  # name | one more environment setting or - | arguments | the DOS path wanted
  cat <<'CASES'
default map: D: is home|-|/X /BNONE|D:\.LOCAL\STATE\ZORVALINK\NONE.DTP
XDG_STATE_HOME chosen|XDG_STATE_HOME=@HOME@/state|/X /BNONE|D:\STATE\ZORVALINK\NONE.DTP
a map that holds neither directory|ZORVALIN_DRIVES=C=@HOME@/work|/X /BNONE|Y:\NONE.DTP
a name a DOS path cannot carry|XDG_STATE_HOME=@HOME@/my state|/X /BNONE|Z:\NONE.DTP
the user's /D wins|-|/X /D=D:\WORK /BNONE|D:\WORK\NONE.DTP
ZORVALIN stands for /D|ZORVALIN=D:\WORK|/X /BNONE|D:\WORK\NONE.DTP
CASES
}

scenario_work_dir_on_a_drive() {
  local name settings arguments want home out rc
  while IFS='|' read -r name settings arguments want; do
    home=$(new_home)
    "${AS_USER[@]}" mkdir "$home/work"
    local env_words=()
    if [[ $settings != - ]]; then env_words=("${settings//@HOME@/$home}"); fi
    # shellcheck disable=SC2086  # the arguments are words
    out=$(cd "$home/work" && as_user "$home" "${env_words[@]}" zorvalink $arguments </dev/null 2>&1)
    rc=$?
    e2e_check "$name: the missing setup should end with 1, got $rc: $out" [ "$rc" = 1 ]
    e2e_check "$name: the setup should be looked for at $want: $out" \
      has_text "$out" "Unable to access Setup file $want"
  done < <(work_dir_cases)
  e2e_finish
}

e2e_run_scenario "installed layout" scenario_installed_layout
e2e_run_scenario "--help and --version of every program" scenario_help_and_version
e2e_run_scenario "manual pages render" scenario_manual_pages_render
e2e_run_scenario "options kept in the user's work directory" scenario_options_kept_in_own_work_dir
e2e_run_scenario "/D names the work directory" scenario_named_work_dir
e2e_run_scenario "the work directory on a drive" scenario_work_dir_on_a_drive
e2e_summary
