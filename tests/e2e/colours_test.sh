# What a real terminal shows after the shell's shortest colour changes and
# cursor moves: the cells and colours of a menu drawn step by step equal
# those of the same screen painted whole after a resize, and the colours
# are the ones the colour table gives.
# Usage: bash colours_test.sh /path/to/zorvalink
# shellcheck shell=bash

# shellcheck source=tests/e2e/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

PROGRAM=$(e2e_program "$@") || exit 1

# The pane with its colours, as tmux keeps them.
capture_with_colours() { e2e_tmux capture-pane -e -p -t "$E2E_SESSION"; }

# cell_pen FILE ROW COL: "fore back bold reverse" of a cell (1-based) of a
# capture with colours, from the SGR changes that lead up to it.
cell_pen() {
  perl -CSD -e '
    my ($file, $row, $col) = @ARGV;
    open(my $fh, "<:encoding(UTF-8)", $file) or die "$file: $!";
    my ($fore, $back, $bold, $reverse) = (0, 0, 0, 0);
    my $r = 0;
    while (my $line = <$fh>) {
      ++$r;
      chomp $line;
      my $c = 0;
      while (length $line) {
        if ($line =~ s/^\e\[([0-9;]*)m//) {
          for my $p (split(/;/, $1 eq "" ? "0" : $1, -1)) {
            $p = 0 if $p eq "";
            if ($p == 0) { ($fore, $back, $bold, $reverse) = (0, 0, 0, 0) }
            elsif ($p == 1) { $bold = 1 } elsif ($p == 22) { $bold = 0 }
            elsif ($p == 7) { $reverse = 1 } elsif ($p == 27) { $reverse = 0 }
            elsif (($p >= 30 && $p <= 37) || ($p >= 90 && $p <= 97)) { $fore = $p }
            elsif (($p >= 40 && $p <= 47) || ($p >= 100 && $p <= 107)) { $back = $p }
            elsif ($p == 39) { $fore = 0 } elsif ($p == 49) { $back = 0 }
          }
          next;
        }
        $line =~ s/^\e[^a-zA-Z]*[a-zA-Z]// and next;
        $line =~ s/^.//;
        ++$c;
        if ($r == $row && $c == $col) { print "$fore $back $bold $reverse\n"; exit 0 }
      }
    }
    print "none\n";
  ' "$@"
}

# Opens Scan > Set Options and steps down and up in it, each a small frame.
open_scan_options() {
  e2e_wait_text "Save Setup"
  e2e_send Right
  e2e_wait_text "AV/RD functions"
  e2e_send o
  e2e_wait_row_text 9 "Scan Data files"
  e2e_send Down
  sleep 0.2
  e2e_send Up
  sleep 0.3
}

# Paints the whole screen again: a resize clears the terminal and draws
# every cell afresh.
repaint_whole() {
  e2e_resize 81 25
  sleep 0.3
  e2e_resize 80 25
  sleep 0.5
}

# check_pen FILE ROW COL WANT WHAT
check_pen() {
  local got
  got=$(cell_pen "$1" "$2" "$3")
  e2e_check "$5 at $3,$2 should be '$4', got '$got'" [ "$got" = "$4" ]
}

scenario_colour() {
  local dir
  dir=$(e2e_new_dir)
  e2e_start 80 25 "$dir" "$PROGRAM"
  open_scan_options
  capture_with_colours >"$dir/stepwise"
  # Light cyan on blue, bright white on cyan, dark grey on light grey.
  check_pen "$dir/stepwise" 1 3 "96 44 0 0" "the menu bar"
  check_pen "$dir/stepwise" 9 40 "97 46 0 0" "the chosen option"
  check_pen "$dir/stepwise" 24 2 "90 47 0 0" "the desktop's shade"
  repaint_whole
  capture_with_colours >"$dir/whole"
  e2e_check "the menu drawn step by step should equal it painted whole" cmp -s "$dir/stepwise" "$dir/whole"
  e2e_send M-x
  sleep 0.2
  e2e_send M-x
  e2e_wait_exit
  e2e_check "Alt-X should exit with 0, got $E2E_RC" [ "$E2E_RC" = 0 ]
  e2e_check_terminal_restored
  e2e_finish
}

scenario_without_colour() {
  local dir
  dir=$(e2e_new_dir)
  E2E_ENV=(NO_COLOR=1)
  e2e_start 80 25 "$dir" "$PROGRAM"
  open_scan_options
  capture_with_colours >"$dir/stepwise"
  check_pen "$dir/stepwise" 9 40 "0 0 0 1" "the chosen option, reversed"
  check_pen "$dir/stepwise" 10 40 "0 0 0 0" "an option not chosen"
  repaint_whole
  capture_with_colours >"$dir/whole"
  e2e_check "the menu drawn step by step should equal it painted whole" cmp -s "$dir/stepwise" "$dir/whole"
  e2e_finish
}

e2e_run_scenario "colours and places of a menu drawn step by step" scenario_colour
e2e_run_scenario "bold and reverse without colours, step by step" scenario_without_colour

e2e_summary
