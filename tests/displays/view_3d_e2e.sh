#!/usr/bin/env bash
# The OpenGL view of the surfaces after data input, as the screen of Xvfb shows it under Wine: for the
# Delta Wing case the window shows the wing in red on white (read from a screenshot), arrow keys and a
# left drag change the picture, and closing the window lets the set-up go on; the Vacuum System case's
# view shows its surfaces in their colours; the Re-entry Vehicle's view lies over the main window and
# shows the whole vehicle and box. Screenshots are kept beside the test's output.
# Usage: view_3d_e2e.sh <qr4t.exe> <uidriver.exe> <folder with the demonstration data sets> <work folder>
set -u
program=$(winepath -w "$1")
driver=$2
demo_dir=$3
work=$4
source "$(dirname "$0")/e2e_steps.sh"

# Starts case $1 from the "Run Type" dialog (radio button $2), waits for its view and its picture and
# takes screenshot $3 of it; sets $crop to the view window's rectangle.
open_view() {
    mkdir -p "$work/dm$1" && cd "$work/dm$1" && cp "$demo_dir"/* . || fail "no run folder for case $1"
    start_run_type
    drive wait "Run Type" radio "$2" press IDOK wait "$VIEW" "$START_SECONDS"
    read -r l t r b <<<"$(wine "$driver" wait "$VIEW" 5 rect | tr -d '\r')"
    # The client area, without the caption above it.
    crop="$((r - l - 4))x$((b - t - 30))+$((l + 2))+$((t + 28))"
    # The picture comes some moments after the window (it was still white 1.5 s after it on one loaded
    # core); once it shows, a second more for the whole of it.
    shot_until "$3" drawn && sleep 1
    shot "$3"
}

# Whether the view in screenshot $1 shows more than its white ground.
drawn() {
    local w h
    IFS='x+' read -r w h _ _ <<<"$crop"
    ((w * h - $(count_colour "$1" white) > 1000))
}

# Closes the view; the set-up goes on to the division pictures, where the program is ended.
close_view() {
    drive wait "$VIEW" 5 close gone "$VIEW" 30 wait "$DIVISIONS_PICTURE" "$START_SECONDS"
    kill "$QR4T_PROGRAM" 2>/dev/null
    wait "$QR4T_PROGRAM" 2>/dev/null
}

rm -rf "$work" && mkdir -p "$work" || fail "no work folder $work"

# ---- Delta Wing: the red wing on white
open_view 1 "$DELTA_WING" view_dm1
red=$(count_colour view_dm1 red)
white=$(count_colour view_dm1 white)
echo "view_3d_e2e: Delta Wing view $crop: $red red, $white white pixels"
((red > 2000)) || fail "the Delta Wing view shows no red wing ($red red pixels)"
((white * 2 > red + white && white > 300000)) || fail "the Delta Wing view is not on white ($white white pixels)"

# ---- keys and a drag redraw it: the picture changes and keeps the wing
# The view is drawn again some moments after the keys and the drag: the screen is taken again until
# it has changed.
moved() {
    changed=$(compare -metric AE "$work/view_dm1.png" "$work/$1.png" null: 2>&1 | cut -d' ' -f1)
    ((changed > 1000))
}
drive wait "$VIEW" 5 key 38 key 38 key 39 drag 1 300 300 360 320
shot_until view_dm1_moved moved && sleep 1 && shot view_dm1_moved && moved view_dm1_moved
red_moved=$(count_colour view_dm1_moved red)
echo "view_3d_e2e: after the keys and the drag $changed pixels changed, $red_moved red"
((changed > 1000)) || fail "keys and a drag did not change the view ($changed pixels)"
((red_moved > 500)) || fail "the wing left the view after a small turn ($red_moved red pixels)"
close_view

# ---- Vacuum System: its surfaces in their colours
open_view 2 "$VACUUM_SYSTEM" view_dm2
coloured=0
for c in red yellow lime cyan blue; do
    coloured=$((coloured + $(count_colour view_dm2 "$c")))
done
echo "view_3d_e2e: Vacuum System view $crop: $coloured pixels in surface colours"
((coloured > 2000)) || fail "the Vacuum System view shows no surfaces ($coloured pixels)"
close_view

# ---- Re-entry Vehicle: the window over the main window, inside the screen, and the vehicle and its
# 42 m box whole in it. Fault: the window opened centred on the 1280-pixel screen, 125 pixels beyond the
# main window's right edge, and the box ran off all four sides of it.
open_view 3 "$REENTRY_VEHICLE" view_dm3
read -r l t r b <<<"$(wine "$driver" wait "$VIEW" 5 rect | tr -d '\r')"
read -r ml mt mr mb <<<"$(wine "$driver" wait "$MAIN" 5 rect | tr -d '\r')"
red=$(count_colour view_dm3 red)
black=$(count_colour view_dm3 black)
marks=$(edge_marks view_dm3)
echo "view_3d_e2e: Re-entry Vehicle view at $l $t $r $b, main window at $ml $mt $mr $mb; picture $crop:" \
    "$red red, $black black pixels, $marks marks along its edges"
((l >= 0 && t >= 0 && r <= 1280 && b <= 1024)) || fail "the view is not inside the 1280 x 1024 screen"
((l >= ml && r <= mr + 8)) || fail "the view stands out beyond the main window"
((red > 20000)) || fail "the Re-entry Vehicle view shows no red vehicle ($red red pixels)"
((black > 1000)) || fail "the Re-entry Vehicle view shows no box ($black black pixels)"
((marks == 0)) || fail "the vehicle or its box runs off the edge of the view ($marks marks)"
# Its set-up goes on for minutes after the view is closed: the program is ended instead.
drive wait "$VIEW" 5 close gone "$VIEW" 30
kill "$QR4T_PROGRAM" 2>/dev/null
wait "$QR4T_PROGRAM" 2>/dev/null
echo "view_3d_e2e: passed; screenshots in $work"
