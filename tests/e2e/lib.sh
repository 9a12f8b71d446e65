# Helpers for whole-program tests that drive the binary in a tmux terminal.
# Source this file; it owns a private tmux server and a temp dir for the run.
# shellcheck shell=bash
# shellcheck disable=SC2034  # globals read by the sourcing test

set -u
# Character offsets in pane rows must count characters, not bytes.
export LC_ALL=C.UTF-8
# A test started from inside tmux must not talk to the user's server.
unset TMUX TMUX_PANE
# The machine's own clamd, running or not, is no part of a test: a
# configuration that names no daemon keeps the programs' engine in them.
export ZORVALIN_CLAMD_CONF=/dev/null

E2E_DIR=$(mktemp -d "${TMPDIR:-/tmp}/zorvalink-e2e.XXXXXX") || exit 1
E2E_SOCKET="zorvalink-e2e-$$-$RANDOM"
E2E_SESSION=app
E2E_RUN=""      # files of the current program run
E2E_PID=""      # process id of the program itself
E2E_RC=""       # its exit status, shell style (128+N when ended by signal N)
E2E_FAILED=0    # soft checks that failed in the current scenario
E2E_TIMEOUT=${E2E_TIMEOUT:-10}
# More `env` arguments for the program, before its own ZORVALIN, e.g.
# (-u COMSPEC SHELL=/bin/bash); set by a scenario before e2e_start.
E2E_ENV=()
# The program's current directory when it differs from its own directory.
E2E_CWD=""

e2e_tmux() { tmux -u -L "$E2E_SOCKET" -f /dev/null "$@"; }

# The program gets its own foreground process group: a stop signal is
# ignored by the kernel in an orphaned group (such as the pane's session
# leader's), and a plain shell waiting for it would react to the stop.
# This runner waits for termination only, then takes the terminal back.
cat >"$E2E_DIR/fg.pl" <<'PERL'
use strict;
use warnings;
use POSIX ();
my $pidfile = shift @ARGV;
$SIG{TTOU} = 'IGNORE';  # changing the foreground group from the background
my $pid = fork() // die "fork: $!";
if ($pid == 0) {
  POSIX::setpgid(0, 0);
  POSIX::tcsetpgrp(0, $$);
  $SIG{TTOU} = 'DEFAULT';
  open(my $fh, '>', "$pidfile.tmp") or die "$pidfile: $!";
  print $fh "$$\n";
  close($fh);
  rename("$pidfile.tmp", $pidfile) or die "$pidfile: $!";
  exec { $ARGV[0] } @ARGV or die "exec $ARGV[0]: $!";
}
POSIX::setpgid($pid, $pid);
POSIX::tcsetpgrp(0, $pid);
my $got;
do { $got = waitpid($pid, 0) } while ($got == -1 && $!{EINTR});
my $status = $?;
POSIX::tcsetpgrp(0, POSIX::getpgrp());
exit(POSIX::WIFSIGNALED($status) ? 128 + POSIX::WTERMSIG($status) : POSIX::WEXITSTATUS($status));
PERL

cat >"$E2E_DIR/wrap.sh" <<'WRAP'
run=$1
shift
stty -g >"$run/stty.before"
perl "${0%/*}/fg.pl" "$run/pid" "$@"
rc=$?
stty -g >"$run/stty.after"
echo "$rc" >"$run/rc.tmp" && mv "$run/rc.tmp" "$run/rc"
# Keep the pane, and what the program left on it, for inspection.
exec sleep 100000
WRAP

e2e_cleanup() {
  e2e_end_session
  rm -rf "$E2E_DIR"
}
trap e2e_cleanup EXIT

# Prints the message and the pane, then ends the scenario (or script).
e2e_fail() {
  echo "    FAIL: $*" >&2
  if [[ -n "$E2E_RUN" ]] && e2e_tmux has-session -t "$E2E_SESSION" 2>/dev/null; then
    echo "    --- pane ---" >&2
    e2e_tmux capture-pane -p -t "$E2E_SESSION" 2>/dev/null | sed 's/^/    |/' >&2
    echo "    ------------" >&2
  fi
  exit 1
}

# Records a failed expectation and carries on, so later steps still run.
e2e_check() {
  local message=$1
  shift
  if ! "$@"; then
    echo "    FAIL: $message" >&2
    E2E_FAILED=$((E2E_FAILED + 1))
  fi
}

# Ends a scenario run in a subshell with the outcome of its soft checks.
e2e_finish() {
  ((E2E_FAILED == 0)) || exit 1
  exit 0
}

e2e_new_dir() {
  mktemp -d "$E2E_DIR/cwd.XXXXXX"
}

# e2e_start COLS ROWS DIR COMMAND [ARGS...]
e2e_start() {
  local cols=$1 rows=$2 dir=$3
  shift 3
  e2e_end_session
  E2E_RUN=$(mktemp -d "$E2E_DIR/run.XXXXXX")
  E2E_PID=""
  E2E_RC=""
  local command
  # ZORVALIN names the program directory, so the shell keeps its own files
  # in the scenario's directory rather than beside the binary.
  command=$(printf '%q ' env "${E2E_ENV[@]}" "ZORVALIN=$dir" bash "$E2E_DIR/wrap.sh" "$E2E_RUN" "$@")
  # Each run gets a server of its own: a new session on the socket of one
  # just killed can reach it while it is still going down.
  E2E_SOCKET="zorvalink-e2e-$$-$RANDOM$RANDOM"
  e2e_tmux new-session -d -s "$E2E_SESSION" -x "$cols" -y "$rows" -c "${E2E_CWD:-$dir}" "$command" \; \
    set -g window-size manual 2>"$E2E_RUN/tmux.err" ||
    e2e_fail "tmux could not start a session: $(<"$E2E_RUN/tmux.err")"
  e2e_wait_until "program start" test -s "$E2E_RUN/pid"
  E2E_PID=$(<"$E2E_RUN/pid")
}

# Kills what is left of earlier runs: programs that never ended (by their
# recorded id, even when stopped) and the tmux server.
e2e_end_session() {
  local run pid
  for run in "$E2E_DIR"/run.*; do
    [[ -s "$run/pid" && ! -s "$run/rc" ]] || continue
    pid=$(<"$run/pid")
    kill -KILL "$pid" 2>/dev/null
  done
  e2e_tmux kill-server 2>/dev/null
  # The server leaves its socket behind.
  rm -f "${TMUX_TMPDIR:-/tmp}/tmux-$(id -u)/$E2E_SOCKET"
  return 0
}

# e2e_wait_until DESCRIPTION COMMAND [ARGS...]: polls until COMMAND succeeds.
e2e_wait_until() {
  local what=$1
  shift
  local deadline=$((SECONDS + E2E_TIMEOUT))
  until "$@"; do
    ((SECONDS < deadline)) || e2e_fail "timed out after ${E2E_TIMEOUT} s waiting for $what"
    sleep 0.05
  done
}

# The visible pane; wrapped lines are joined so messages can be matched whole.
e2e_pane_joined() { e2e_tmux capture-pane -p -J -t "$E2E_SESSION"; }

e2e_pane_has() { [[ "$(e2e_pane_joined)" == *"$1"* ]]; }

e2e_pane_lacks() { ! e2e_pane_has "$1"; }

# e2e_row N: row N (1-based) of the visible pane.
e2e_row() { e2e_tmux capture-pane -p -t "$E2E_SESSION" -S $(($1 - 1)) -E $(($1 - 1)); }

e2e_row_has() { [[ "$(e2e_row "$1")" == *"$2"* ]]; }

e2e_wait_text() { e2e_wait_until "\"$1\" in the pane" e2e_pane_has "$1"; }

e2e_wait_row_text() { e2e_wait_until "\"$2\" on row $1" e2e_row_has "$1" "$2"; }

# e2e_send KEYS...: tmux key names, e.g. M-x.
e2e_send() { e2e_tmux send-keys -t "$E2E_SESSION" "$@"; }

e2e_resize() { e2e_tmux resize-window -t "$E2E_SESSION" -x "$1" -y "$2"; }

e2e_pane_tty() { e2e_tmux display -p -t "$E2E_SESSION" '#{pane_tty}'; }

# Waits for the program to end and sets E2E_RC.
e2e_wait_exit() {
  e2e_wait_until "the program to exit" test -s "$E2E_RUN/rc"
  E2E_RC=$(<"$E2E_RUN/rc")
}

e2e_stty_before() { cat "$E2E_RUN/stty.before"; }
e2e_stty_after() { cat "$E2E_RUN/stty.after"; }

# A soft check that the terminal settings after the run equal those before.
e2e_check_terminal_restored() {
  e2e_check "terminal settings after ($(e2e_stty_after)) should equal before ($(e2e_stty_before))" \
    [ "$(e2e_stty_after)" = "$(e2e_stty_before)" ]
}

# The program under test from a script's arguments, as an absolute path.
e2e_program() {
  [[ $# -eq 1 && -x "$1" ]] || {
    echo "usage: bash ${0##*/} /path/to/zorvalink" >&2
    exit 1
  }
  readlink -f "$1"
}

# Single-letter state of a process from /proc (R, S, T, ...).
e2e_proc_state() {
  local stat
  stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
  stat=${stat##*) }
  echo "${stat%% *}"
}

e2e_is_stopped() { [[ "$(e2e_proc_state "$1")" == T ]]; }

# e2e_run_scenario NAME FUNCTION [ARGS...]: runs one scenario in a subshell,
# prints "ok - NAME" or "not ok - NAME" and counts it.
E2E_PASSED=0
E2E_FAILED_SCENARIOS=0
e2e_run_scenario() {
  if ("${@:2}"); then
    echo "ok - $1"
    E2E_PASSED=$((E2E_PASSED + 1))
  else
    echo "not ok - $1"
    E2E_FAILED_SCENARIOS=$((E2E_FAILED_SCENARIOS + 1))
  fi
  e2e_end_session
}

# The closing count; the script's status is its last command's.
e2e_summary() {
  echo "$E2E_PASSED passed, $E2E_FAILED_SCENARIOS failed"
  ((E2E_FAILED_SCENARIOS == 0))
}

# The "Scan Data files" flag of a setup file, and a way to change it: Scan >
# Set Options > Scan Data files, from the menu bar's first menu.
readonly E2E_DATA_FILES_OFFSET=171
e2e_data_files_flag() { od -An -tu1 -j "$E2E_DATA_FILES_OFFSET" -N1 "$1" | tr -d ' '; }
e2e_toggle_data_files() {
  e2e_send Right
  e2e_wait_text "AV/RD functions"
  e2e_send o
  e2e_wait_row_text 9 "Scan Data files        Off"
  e2e_send Enter
  e2e_wait_row_text 9 "Scan Data files         On"
}

# e2e_demo_environment BUILD [SETTING...]: the demo of scripts/demo.sh in
# this run's own directory ($DEMO), and the environment and directory it
# asks for in E2E_ENV and E2E_CWD, after the SETTINGs given.
e2e_demo_environment() {
  local build=$1 line
  shift
  DEMO="$E2E_DIR/demo"
  E2E_ENV=("$@")
  while IFS= read -r line; do
    case "$line" in
      CWD=*) E2E_CWD=${line#CWD=} ;;
      *) E2E_ENV+=("$line") ;;
    esac
  done < <(ZORVALINK_DEMO_DIR="$DEMO" bash "$(dirname "${BASH_SOURCE[0]}")/../../scripts/demo.sh" "$build" --new)
}

# From the desktop: the Scan menu open, with Set Options > Autorun Clean
# turned on and the options menu closed again.
e2e_autoclean_on() {
  e2e_send Right
  e2e_wait_text "NetScan"
  e2e_send o
  e2e_wait_text "Autorun Clean"
  e2e_send a
  e2e_wait_text "Autorun Clean           On"
  # Esc and a letter sent together would read as Alt and the letter.
  e2e_send Escape
  e2e_wait_until "the options menu closing" e2e_pane_lacks "Scan Data files"
}

# From the Scan menu: Scan Path/Drives, the target cycled from the default
# drives through memory and the current directory to the path, which
# enables "Path to scan", and that dialog open.
# From the Scan menu: starts a scan that finds a virus, acknowledges the
# alarm (naming PROGRAM, when given, as the scanner was named) and waits for
# the run window's last prompt.
e2e_scan_past_the_alarm() {
  e2e_send s
  e2e_wait_text "A virus was found by ${1:-}"
  e2e_send Enter
  e2e_wait_text "Press any Key"
}

e2e_open_scan_path() {
  e2e_send p
  e2e_wait_text "Path to scan"
  e2e_send s s s
  e2e_wait_text "Selected path"
  e2e_send p
  e2e_wait_text "Enter path to Scan:"
}

# From the Scan menu: PATH typed into Path to scan in place of what was
# there, and the Scan menu open again.
e2e_type_scan_path() {
  e2e_open_scan_path
  e2e_send M-d
  e2e_send -l "$1"
  e2e_send Enter
  e2e_wait_until "the dialog closing" e2e_pane_lacks "Enter path to Scan:"
  e2e_send Escape
  e2e_wait_until "the submenu closing" e2e_pane_lacks "Selected path"
}
