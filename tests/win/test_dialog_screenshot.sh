#!/usr/bin/env bash
# A screenshot of the test dialog under Xvfb: show_test_dialog.exe shows it, the UI driver waits for it,
# ImageMagick captures the screen, and the capture must not be blank (the dialog's grey face, its
# texts, the white picture with its lines: many colours). The PNG stays in the work folder to be
# looked at. Usage: test_dialog_screenshot.sh <show_test_dialog.exe> <uidriver.exe> <work folder>
# [<dialog title> <picture name> [<last driver step> [<program argument>]]] (other dialogs shown the
# same way, such as the grid test dialog; the last step ends the program, "press IDCANCEL" by default).
set -u
program=$1
driver=$2
work=$3
title=${4:-QR4T Test Dialog}
name=${5:-test_dialog}
last=${6:-press IDCANCEL}
argument=${7:-}
source "$(dirname "$0")/../test_steps.sh"
# All that the test starts ends with it, and Wine's services start with their output on /dev/null.
wine_test "$@"
# Whether screenshot $1 holds 16 colours or more; $colours counts them.
not_blank() {
    colours=$(identify -format "%k" "$work/$1.png" 2>/dev/null)
    [ "$colours" -ge 16 ] 2>/dev/null
}

rm -rf "$work" && mkdir -p "$work"
start_program "$program" $argument
await_window "$title"
# The dialog paints some moments after its window shows (many seconds later on a loaded machine): the
# screen is taken again until the capture is no longer blank, for START_SECONDS at most.
shot_until "$name" not_blank ||
    fail "the capture $work/$name.png is blank (${colours:-no} colours read by ImageMagick) for $waited s after the dialog showed"
echo "$name.png: $colours colours"
drive wait "$title" $last
await_end 60
[ "$program_status" -eq 0 ] || fail "${program##*/} ended with status $program_status"
echo "1 passed, 0 failed"
