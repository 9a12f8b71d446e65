# The shell under each common terminal type: the keys come as the bytes that
# terminal's terminfo entry names, and the menus, a dialog, the viewer, the
# highlight, the box characters and a resize must all work.
# Usage: bash terminals_test.sh /path/to/zorvalink
# shellcheck shell=bash

# shellcheck source=tests/e2e/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

PROGRAM=$(e2e_program "$@") || exit 1
readonly FILL=$'\u00b7'  # the empty positions of a field

# TERM, then more of the program's environment.
readonly TERMINALS=(
  "xterm-256color"
  "screen-256color"
  "tmux-256color"
  "linux"
  "rxvt-unicode"
  "xterm-256color NO_COLOR=1"
)

TERM_NAME=""

# send_bytes TEXT: the bytes of TEXT into the pane, as the terminal would
# send them.
send_bytes() {
  local hex
  hex=$(printf '%s' "$1" | od -An -tx1 -v)
  # shellcheck disable=SC2086  # one argument per byte
  e2e_tmux send-keys -t "$E2E_SESSION" -H $hex
}

# send_cap CAPABILITY: the key the terminal's terminfo entry names.
send_cap() {
  local bytes
  bytes=$(tput -T "$TERM_NAME" "$1") || e2e_fail "terminfo for $TERM_NAME has no $1"
  send_bytes "$bytes"
}

# send_twin CAPABILITY: a cursor key in the terminal's other cursor mode
# (ESC [ A for ESC O A and back), which it sends before or after the
# program asks for keypad transmit.
send_twin() {
  local bytes
  bytes=$(tput -T "$TERM_NAME" "$1") || e2e_fail "terminfo for $TERM_NAME has no $1"
  case $bytes in
    $'\e['?) bytes=$'\eO'${bytes:2} ;;
    $'\eO'?) bytes=$'\e['${bytes:2} ;;
    *) e2e_fail "$1 of $TERM_NAME is not a cursor key: $(printf '%q' "$bytes")" ;;
  esac
  send_bytes "$bytes"
}

# A lone Esc: the pause keeps the next byte from making it an Alt key.
send_esc() {
  send_bytes $'\e'
  sleep 0.2
}

# styles_at COL ROW...: the colours and attributes tmux shows at column COL
# of each ROW, one line each.
styles_at() {
  e2e_tmux capture-pane -p -e -t "$E2E_SESSION" | perl -CS -e '
    my ($col, @rows) = @ARGV;
    my @lines = <STDIN>;
    for my $row (@rows) {
      my $line = $lines[$row - 1] // "";
      my %s = (fg => "-", bg => "-", bold => 0, rev => 0);
      my ($at, $found) = (0, "none");
      while (length $line) {
        if ($line =~ s/^\e\[([0-9;]*)m//) {
          my @p = split /;/, ($1 eq "" ? "0" : $1);
          while (@p) {
            my $n = shift @p;
            if ($n == 0) { %s = (fg => "-", bg => "-", bold => 0, rev => 0) }
            elsif ($n == 1) { $s{bold} = 1 }
            elsif ($n == 22) { $s{bold} = 0 }
            elsif ($n == 7) { $s{rev} = 1 }
            elsif ($n == 27) { $s{rev} = 0 }
            elsif ($n == 39) { $s{fg} = "-" }
            elsif ($n == 49) { $s{bg} = "-" }
            elsif ($n == 38 || $n == 48) {
              my $v = shift(@p) == 5 ? shift @p : join(",", splice(@p, 0, 3));
              $s{$n == 38 ? "fg" : "bg"} = "x$v";
            }
            elsif (($n >= 30 && $n <= 37) || ($n >= 90 && $n <= 97)) { $s{fg} = $n }
            elsif (($n >= 40 && $n <= 47) || ($n >= 100 && $n <= 107)) { $s{bg} = $n }
          }
          next;
        }
        next if $line =~ s/^\e[^a-zA-Z]*[a-zA-Z]//;
        $line =~ s/^.//s;
        if (++$at == $col) { $found = "fg=$s{fg} bg=$s{bg} bold=$s{bold} rev=$s{rev}"; last }
      }
      print "$found\n";
    }' "$@"
}

# Whether the pick on ROW is highlighted apart from the one on OTHER_ROW:
# the two must look different at column COL.
highlighted_apart() {
  local styles
  styles=$(styles_at "$3" "$1" "$2")
  [ "${styles%%$'\n'*}" != "${styles#*$'\n'}" ]
}

# wait_highlight ROW OTHER_ROW COL
wait_highlight() {
  e2e_wait_until "row $1 highlighted apart from row $2" highlighted_apart "$@"
}

# The pane without colours: every cell in the terminal's own colours.
pane_has_no_colour() {
  ! e2e_tmux capture-pane -p -e -t "$E2E_SESSION" |
    grep -qE $'\e\\[([0-9]+;)*(3[0-7]|9[0-7]|4[0-7]|10[0-7]|38|48)(;[0-9]+)*m'
}

# A viewer's text: numbered lines, more than one page.
write_virus_list() {
  local n
  for ((n = 1; n <= 60; n++)); do printf 'List line %02d\r\n' "$n"; done >"$1/VIRLIST.TXT"
}

# The tick a drive list puts beside a chosen drive: the Linux console's
# fonts lack the square root sign, so it shows a v there.
tick_for() {
  if [ "$1" = linux ]; then echo "v"; else echo "√"; fi
}

scenario_terminal() {
  local entry=$1 dir extra
  read -r TERM_NAME extra <<<"$entry"
  dir=$(e2e_new_dir)
  write_virus_list "$dir"
  # shellcheck disable=SC2206  # the extra words are NAME=value pairs
  E2E_ENV=("TERM=$TERM_NAME" ${extra:-})
  e2e_start 80 25 "$dir" "$PROGRAM" /X
  e2e_wait_text "Save Setup"

  # The Scan menu: End, Up in the other cursor mode, Home.
  send_cap kcuf1
  e2e_wait_text "AV/RD functions"
  local top bottom
  top=$(e2e_row 2) bottom=$(e2e_row 12)
  e2e_check "the Scan menu's frame should be drawn with box corners: '$top' '$bottom'" \
    [ "${top:11:1}${top:34:1}${bottom:11:1}" = "┌┐└" ]
  send_cap kend
  wait_highlight 11 9 14
  send_twin kcuu1
  wait_highlight 9 11 14
  send_cap khome
  wait_highlight 6 9 14
  e2e_check "only the Home pick should be highlighted" highlighted_apart 6 8 14
  send_cap kend
  wait_highlight 11 6 14

  # Scan Path/Drives and its drive list, whose ticks the font must have.
  send_bytes $'\r'
  e2e_wait_text "Scan:  Selected drives"
  send_twin kcud1
  send_bytes $'\r'
  e2e_wait_text "Space - Toggle"
  e2e_check "the drive list should tick drives with $(tick_for "$TERM_NAME")" \
    e2e_pane_has "│ $(tick_for "$TERM_NAME") "
  [ "$TERM_NAME" != linux ] || e2e_check "no square root sign on the Linux console" e2e_pane_lacks "√"
  send_esc
  e2e_wait_until "the drive list closing" e2e_pane_lacks "Space - Toggle"

  # The path dialog: typing, Home, Ins, End, Backspace, Left, Del.
  send_cap khome
  send_bytes $'\r\r\r'
  e2e_wait_text "Scan:    Selected path"
  send_cap kcud1
  send_bytes $'\r'
  e2e_wait_text "Enter path to Scan:"
  send_bytes "dos"
  e2e_wait_row_text 15 "C:\\DOS$FILL"
  send_cap khome
  send_cap kich1
  send_bytes "e"
  send_cap kend
  send_cap kbs
  send_cap kcub1
  send_cap kdch1
  e2e_wait_row_text 15 "E:\\D$FILL"
  send_cap kcbt
  # F1: the scenario's directory has no help file, and the shell says so.
  send_cap kf1
  e2e_wait_text "Could not find help file"
  send_esc
  e2e_wait_until "the help message closing" e2e_pane_lacks "Could not find help file"
  e2e_check "the dialog should still be open after F1" e2e_pane_has "Enter path to Scan:"
  send_esc
  e2e_wait_until "the dialog closing" e2e_pane_lacks "Enter path to Scan:"
  send_esc
  e2e_wait_until "the submenu closing" e2e_pane_lacks "Path to scan"

  # The viewer: Misc > Display Virus Info, a page down and back up.
  send_cap kcuf1
  send_cap kcuf1
  e2e_wait_text "Display Virus Info"
  send_cap khome
  send_bytes $'\r'
  e2e_wait_text "List line 01"
  send_cap knp
  e2e_wait_until "a page down" e2e_pane_lacks "List line 01"
  send_cap kpp
  e2e_wait_text "List line 01"
  send_esc
  e2e_wait_until "the viewer closing" e2e_pane_lacks "List line 01"

  # A bigger window, then the smallest usable one again: drawn afresh. The
  # status line follows the last row, and the menu bar the top one: until
  # the shell has drawn anew, the terminal shows its own cut of the old
  # screen, which may keep the status line and lose the top rows.
  e2e_resize 100 30
  e2e_wait_until "a redraw at 100 x 30" e2e_pane_has "Display Virus Info"
  e2e_wait_row_text 30 "F1"
  e2e_resize 80 25
  e2e_wait_row_text 25 "F1"
  e2e_wait_row_text 1 "Desktop"
  e2e_check "the Misc menu should be drawn after the resize" e2e_pane_has "Display Virus Info"
  local row17
  row17=$(e2e_row 17)
  e2e_check "the desktop's frame should be drawn after the resize: '$row17'" [ "${row17:14:1}" = "└" ]

  if [[ " ${extra:-} " == *" NO_COLOR=1 "* ]]; then
    e2e_check "NO_COLOR should leave every cell in the terminal's own colours" pane_has_no_colour
  else
    e2e_check "$TERM_NAME should be shown in colour" eval '! pane_has_no_colour'
  fi

  send_bytes $'\ex'
  e2e_wait_exit
  e2e_check "Alt-X should exit with 0, got $E2E_RC" [ "$E2E_RC" = 0 ]
  e2e_check_terminal_restored
  e2e_finish
}

for entry in "${TERMINALS[@]}"; do
  e2e_run_scenario "menus, a dialog, the viewer and a resize under $entry" scenario_terminal "$entry"
done

e2e_summary
