# The shell with the real outside programs on the demo set-up: a scan with
# AutoClean on finds the demo's test viruses with ClamAV's engine, warns,
# runs the remover once per virus, collects the remover's reports and
# leaves the infected files in quarantine, from where one is restored.
# Usage: bash autoclean_real_test.sh /path/to/zorvalink
# shellcheck shell=bash

# shellcheck source=tests/e2e/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

PROGRAM=$(e2e_program "$@") || exit 1
BUILD=$(dirname "$PROGRAM")
E2E_TIMEOUT=60

# The demo in this run's own directory, and the environment it asks for.
demo_environment() { e2e_demo_environment "$BUILD"; }

scenario_autoclean_with_the_real_programs() {
  demo_environment
  # /X: the unit tests run infected programs of their own now and then, and
  # the start-up check would rightly refuse to go on beside one.
  e2e_start 80 25 "$DEMO/c/ZORVALIN" "$PROGRAM" /X
  e2e_wait_text "Save Setup"
  e2e_autoclean_on
  e2e_scan_past_the_alarm "SCAN!"
  e2e_check "the remover's summary should show in the window" e2e_pane_has "Moved to quarantine:"
  e2e_send Enter
  e2e_wait_until "the run window closing" e2e_pane_lacks "Press any Key"
  e2e_send M-x
  e2e_wait_exit
  e2e_check "Alt-X should exit with 0, got $E2E_RC" [ "$E2E_RC" = 0 ]

  local work="$DEMO/c/ZORVALIN" file
  e2e_check "the scan report should name the Kestrel virus" grep -q "Found virus Zorvalink.Demo.Kestrel-1 \[Kestrel\]" "$work/VIRUSCAN.RPT"
  e2e_check "the clean report should hold a removal" grep -q "Removed Zorvalink.Demo.Kestrel-1: the file is in quarantine" "$work/VIRCLEAN.RPT"
  for file in GAMES/TETRIS.EXE TOOLS/EDIT.EXE TOOLS/OLD/PKZIP.EXE TOOLS/OLD/MOUSE.SYS DOCS/EICAR.COM; do
    e2e_check "$file should have gone into quarantine" [ ! -e "$DEMO/d/$file" ]
  done
  e2e_check "clean programs stay" [ -f "$DEMO/d/GAMES/PACMAN.COM" ]
  e2e_check "a document is not a program: not scanned without /A" [ -f "$DEMO/d/DOCS/LETTER.DOC" ]
  e2e_check "five entries should be in quarantine" [ "$(find "$DEMO/quarantine" -name '*.dat' | wc -l)" = 5 ]

  # Put one back with the remover, as a user would from a terminal.
  (
    for entry in "${E2E_ENV[@]}"; do export "${entry?}"; done
    cd "$DEMO/d" && CLEAN.EXE /RESTORE >"$E2E_DIR/list.txt" && CLEAN.EXE /RESTORE 1 >"$E2E_DIR/restore.txt"
  )
  e2e_check "the quarantine list should name an entry" grep -q "D:\\\\" "$E2E_DIR/list.txt"
  e2e_check "entry 1 should be restored: $(cat "$E2E_DIR/restore.txt")" grep -q "was restored" "$E2E_DIR/restore.txt"
  e2e_finish
}

# A Linux path typed as the path to scan reads as switches to the scanner,
# which refuses them: the refusal is shown and the menus come back.
# The scan path of a setup file set to TEXT as it stands: a length byte,
# then the characters.
readonly SCAN_PATH_OFFSET=5
put_scan_path() {
  local file=$1 text=$2
  printf "\\$(printf '%03o' "${#text}")%s" "$text" |
    dd of="$file" bs=1 seek="$SCAN_PATH_OFFSET" conv=notrunc 2>/dev/null
}

scenario_refused_tail_is_shown() {
  demo_environment
  e2e_start 80 25 "$DEMO/c/ZORVALIN" "$PROGRAM" /X
  e2e_wait_text "Save Setup"
  e2e_send Right
  e2e_wait_text "NetScan"
  e2e_type_scan_path 'D:\'
  e2e_send M-x
  e2e_wait_exit
  # The dialog keeps a Linux path typed into it in DOS form, or refuses it;
  # a setup file still holds whatever text it was given.
  put_scan_path "$DEMO/c/ZORVALIN/ZORVALIN.DTP" "/home/user/work"
  e2e_start 80 25 "$DEMO/c/ZORVALIN" "$PROGRAM" /X
  e2e_wait_text "Save Setup"
  e2e_send Right
  e2e_wait_text "NetScan"
  e2e_send s
  e2e_wait_text "Press any Key"
  e2e_check "the refusal should be in the window" e2e_pane_has "Unknown switch /HOME"
  e2e_check "no fatal error" e2e_pane_lacks "fatal error"
  e2e_send Enter
  e2e_wait_until "the run window closing" e2e_pane_lacks "Press any Key"
  e2e_check "the menus should be back" e2e_pane_has "AV/RD functions"
  e2e_send M-x
  e2e_wait_exit
  e2e_check "Alt-X should exit with 0, got $E2E_RC" [ "$E2E_RC" = 0 ]
  e2e_check "the report should hold the refusal" grep -q "Unknown switch /HOME" "$DEMO/c/ZORVALIN/VIRUSCAN.RPT"
  e2e_finish
}

# A directory whose name holds blanks beside one named like its last word,
# each with an infected file: only the one chosen is scanned and cleaned.
scenario_a_name_with_blanks() {
  local name=$1 dos=$2
  demo_environment
  mkdir "$DEMO/d/$name"
  cp "$DEMO/d/DOCS/EICAR.COM" "$DEMO/d/$name/EICAR.COM"
  e2e_start 80 25 "$DEMO/c/ZORVALIN" "$PROGRAM" /X
  e2e_wait_text "Save Setup"
  e2e_autoclean_on
  e2e_type_scan_path "$dos"
  e2e_scan_past_the_alarm "SCAN!"
  e2e_send Enter
  e2e_wait_until "the run window closing" e2e_pane_lacks "Press any Key"
  e2e_send M-x
  e2e_wait_exit
  e2e_check "Alt-X should exit with 0, got $E2E_RC" [ "$E2E_RC" = 0 ]
  local work="$DEMO/c/ZORVALIN"
  e2e_check "the report should name the file in '$name'" grep -qF "$dos\EICAR.COM" "$work/VIRUSCAN.RPT"
  e2e_check "no part of the name should be scanned on its own" bash -c "! grep -q 'does not exist' '$work/VIRUSCAN.RPT'"
  e2e_check "the file in '$name' should be in quarantine" [ ! -e "$DEMO/d/$name/EICAR.COM" ]
  e2e_check "D:\DOCS was never chosen and keeps its file" [ -f "$DEMO/d/DOCS/EICAR.COM" ]
  e2e_check "one entry should be in quarantine" [ "$(find "$DEMO/quarantine" -name '*.dat' | wc -l)" = 1 ]
  (
    for entry in "${E2E_ENV[@]}"; do export "${entry?}"; done
    cd "$DEMO/d" && CLEAN.EXE /RESTORE 1 >"$E2E_DIR/restore.txt"
  )
  e2e_check "the file should come back to '$name': $(cat "$E2E_DIR/restore.txt")" [ -f "$DEMO/d/$name/EICAR.COM" ]
  e2e_finish
}

# A directory named in Cyrillic has no PC form: the scanner reports its
# file by the host path, AutoClean hands the remover that path, and the
# file comes back from quarantine byte for byte. Cafe with an accent is a
# PC name and keeps its DOS form.
scenario_names_without_a_pc_form() {
  local cyrillic=$'\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82' cafe=$'Caf\xc3\xa9'
  demo_environment
  mkdir -p "$DEMO/d/NATIONAL/$cyrillic" "$DEMO/d/NATIONAL/$cafe"
  cp "$DEMO/d/DOCS/EICAR.COM" "$DEMO/d/NATIONAL/$cyrillic/virus.com"
  cp "$DEMO/d/DOCS/EICAR.COM" "$DEMO/d/NATIONAL/$cafe/virus.com"
  e2e_start 80 25 "$DEMO/c/ZORVALIN" "$PROGRAM" /X
  e2e_wait_text "Save Setup"
  e2e_autoclean_on
  e2e_type_scan_path 'D:\NATIONAL'
  e2e_scan_past_the_alarm "SCAN!"
  e2e_send Enter
  e2e_wait_until "the run window closing" e2e_pane_lacks "Press any Key"
  e2e_send M-x
  e2e_wait_exit
  e2e_check "Alt-X should exit with 0, got $E2E_RC" [ "$E2E_RC" = 0 ]
  local work="$DEMO/c/ZORVALIN" hostfile
  hostfile=$(cd "$DEMO/d/NATIONAL/$cyrillic" && pwd -P)/virus.com
  e2e_check "the report should name the file by its host path" grep -qF "    $hostfile" "$work/VIRUSCAN.RPT"
  e2e_check "the report should name the PC name by its DOS form" grep -qF $'D:\\NATIONAL\\CAF\x90\\VIRUS.COM' "$work/VIRUSCAN.RPT"
  e2e_check "no placeholder should be reported" bash -c "! grep -qF '??????' '$work/VIRUSCAN.RPT'"
  e2e_check "the clean report should hold two removals" [ "$(grep -c "the file is in quarantine" "$work/VIRCLEAN.RPT")" = 2 ]
  e2e_check "the file without a PC form should be in quarantine" [ ! -e "$DEMO/d/NATIONAL/$cyrillic/virus.com" ]
  e2e_check "the file with one too" [ ! -e "$DEMO/d/NATIONAL/$cafe/virus.com" ]
  (
    for entry in "${E2E_ENV[@]}"; do export "${entry?}"; done
    cd "$DEMO/d" && CLEAN.EXE /RESTORE 1 >"$E2E_DIR/restore.txt" && CLEAN.EXE /RESTORE 2 >>"$E2E_DIR/restore.txt"
  )
  e2e_check "both should come back byte for byte: $(cat "$E2E_DIR/restore.txt")" \
    cmp -s "$DEMO/d/NATIONAL/$cyrillic/virus.com" "$DEMO/d/DOCS/EICAR.COM"
  e2e_check "the PC name too" cmp -s "$DEMO/d/NATIONAL/$cafe/virus.com" "$DEMO/d/DOCS/EICAR.COM"
  e2e_finish
}

# With /S the tail carries the path itself, not a parameter file.
scenario_a_name_with_blanks_without_writing() {
  demo_environment
  mkdir "$DEMO/d/MY DOCS"
  cp "$DEMO/d/DOCS/EICAR.COM" "$DEMO/d/MY DOCS/EICAR.COM"
  e2e_start 80 25 "$DEMO/c/ZORVALIN" "$PROGRAM" /X /S
  e2e_wait_text "Save Setup"
  e2e_send Right
  e2e_wait_text "NetScan"
  e2e_type_scan_path 'D:\MY DOCS'
  e2e_scan_past_the_alarm "Scan!"
  e2e_check "the file in MY DOCS should be found" e2e_pane_has 'D:\MY DOCS\EICAR.COM'
  e2e_check "nothing of D:\DOCS should be scanned" e2e_pane_lacks 'D:\DOCS\'
  e2e_check "no part of the name should be scanned on its own" e2e_pane_lacks "does not exist"
  e2e_send Enter
  e2e_send M-x
  e2e_wait_exit
  e2e_check "Alt-X should exit with 0, got $E2E_RC" [ "$E2E_RC" = 0 ]
  e2e_finish
}

# The virus list viewer runs on a screen of its own: the lines the shell
# printed before its desktop are still there when it ends.
scenario_title_lines_survive_vsum() {
  demo_environment
  e2e_start 80 25 "$DEMO/c/ZORVALIN" "$PROGRAM" /X
  e2e_wait_text "Save Setup"
  e2e_send Left
  e2e_wait_text "Run VSumX"
  e2e_send v
  e2e_wait_text "VSUM - Zorvalink virus information"
  e2e_send Escape
  e2e_wait_text "Run VSumX"
  e2e_send Escape
  e2e_send M-x
  e2e_wait_exit
  e2e_check "Alt-X should exit with 0, got $E2E_RC" [ "$E2E_RC" = 0 ]
  e2e_check "the title lines should be back on the console" e2e_pane_has "Zorvalink 1.40 English version"
  e2e_finish
}

e2e_run_scenario "AutoClean with the real SCAN.EXE and CLEAN.EXE" scenario_autoclean_with_the_real_programs
e2e_run_scenario "the console's title lines survive Run VSumX" scenario_title_lines_survive_vsum
e2e_run_scenario "a path with a blank is one path to scan and clean" scenario_a_name_with_blanks "MY DOCS" 'D:\MY DOCS'
e2e_run_scenario "a path with two blanks in a row too" scenario_a_name_with_blanks "MY  DOCS" 'D:\MY  DOCS'
e2e_run_scenario "a path with a blank on the command line of /S" scenario_a_name_with_blanks_without_writing
e2e_run_scenario "names without a PC form are reported by host path, cleaned and restored" scenario_names_without_a_pc_form
e2e_run_scenario "a tail the scanner refuses is shown, and the menus come back" scenario_refused_tail_is_shown
e2e_summary
