#!/usr/bin/env bash
# The OpenGL view of the surfaces after data input, as the screen of Xvfb shows it under Wine: for the
# Delta Wing case the window shows the wing in red on white (read from a screenshot), arrow keys and a
# left drag change the picture, and closing the window lets the set-up go on; the Vacuum System case's
# view shows its surfaces in their colours; the Re-entry Vehicle's view lies over the main window and
# shows the whole vehicle and box. Screenshots are kept beside the test's output.
# Usage: view_3d_e2e.sh <qr4t.exe> <uidriver.exe> <folder with the demonstration data sets> <work folder>
set -u
# Before the test's first Wine process (winepath): Wine's services then start with their output on
# /dev/null, and all that the test starts ends with it (wine_test).
source "$(dirname "$0")/../test_steps.sh"
wine_test "$@"
program=$(winepath -w "$1")
driver=$2
demo_dir=$3
work=$4
source "$(dirname "$0")/e2e_steps.sh"

# Starts case $1 from the "Run Type" dialog (radio button $2), waits for its view and takes screenshot $3
# of it until check $4 holds on it; sets $crop to the view window's rectangle. The picture comes some
# moments after the window, which shows white meanwhile (the first frame took 15 to 35 s on two cores
# beside four busy loops); a check of "anything drawn" passed on the window's own border inside the
# crop. So the screen is taken again until it shows what the case's checks assert, for START_SECONDS
# at most, and the test fails then with what the last screenshot showed.
open_view() {
    mkdir -p "$work/dm$1" && cd "$work/dm$1" && cp "$demo_dir"/* . || fail "no run folder for case $1"
    start_run_type
    drive wait "Run Type" radio "$2" press IDOK wait "$VIEW" "$START_SECONDS"
    read -r l t r b <<<"$(wine "$driver" wait "$VIEW" 5 rect | tr -d '\r')"
    # The client area, without the caption above it.
    crop="$((r - l - 4))x$((b - t - 30))+$((l + 2))+$((t + 28))"
    shot_until "$3" "$4" || fail "$missing for $waited s after the view opened (picture $crop of $3.png)"
}

# Counts the pixels of each colour $2... (ImageMagick names) in the view of screenshot $1 into the variable
# of the colour's name, and says them all in $seen.
count_colours() {
    local name=$1 colour
    shift
    seen=""
    for colour in "$@"; do
        printf -v "$colour" '%s' "$(count_colour "$name" "$colour")"
        seen="${seen:+$seen, }${!colour} $colour"
    done
    seen="$seen pixels"
}

# Whether each condition of the pairs TEXT CONDITION... (bash arithmetic) holds; $missing is then the
# TEXT of the first that does not, with what the screenshot showed ($seen).
holds() {
    while [ $# -gt 0 ]; do
        missing="$1 ($seen)"
        (($2)) || return 1
        shift 2
    done
}

# Closes the view; the set-up goes on to the division pictures, where the program is ended.
close_view() {
    drive wait "$VIEW" 5 close gone "$VIEW" "$START_SECONDS" wait "$DIVISIONS_PICTURE" "$START_SECONDS"
    kill "$QR4T_PROGRAM" 2>/dev/null
    wait "$QR4T_PROGRAM" 2>/dev/null
}

rm -rf "$work" && mkdir -p "$work" || fail "no work folder $work"

# ---- Delta Wing: the red wing on white
# Whether screenshot $1 shows the wing in red on white.
wing_on_white() {
    count_colours "$1" red white
    holds "the Delta Wing view shows no red wing" "red > 2000" \
        "the Delta Wing view is not on white" "white * 2 > red + white && white > 300000"
}
open_view 1 "$DELTA_WING" view_dm1 wing_on_white
echo "view_3d_e2e: Delta Wing view $crop: $red red, $white white pixels"

# ---- keys and a drag redraw it: the picture changes and keeps the wing
# The view is drawn again some moments after the keys and the drag, once for each: the screen is taken
# again until it has changed and shows the wing. Every picture on the way is a turn smaller than the
# whole, so each must keep the wing.
# Whether screenshot $1 differs from the first view's in more than 1000 pixels and shows the wing.
turned_with_wing() {
    changed=$(compare -metric AE "$work/view_dm1.png" "$work/$1.png" null: 2>&1 | cut -d' ' -f1)
    red_moved=$(count_colour "$1" red)
    seen="$changed pixels changed, $red_moved red"
    holds "keys and a drag did not change the view" "changed > 1000" \
        "the wing left the view after a small turn" "red_moved > 500"
}
drive wait "$VIEW" 5 key 38 key 38 key 39 drag 1 300 300 360 320
shot_until view_dm1_moved turned_with_wing || fail "$missing for $waited s after the keys and the drag"
echo "view_3d_e2e: after the keys and the drag $changed pixels changed, $red_moved red"
close_view

# ---- Vacuum System: its surfaces in their colours
# Whether screenshot $1 shows surfaces in their colours.
surfaces_coloured() {
    count_colours "$1" red yellow lime cyan blue
    coloured=$((red + yellow + lime + cyan + blue))
    holds "the Vacuum System view shows no surfaces" "coloured > 2000"
}
open_view 2 "$VACUUM_SYSTEM" view_dm2 surfaces_coloured
echo "view_3d_e2e: Vacuum System view $crop: $coloured pixels in surface colours"
close_view

# ---- Re-entry Vehicle: the window over the main window, inside the screen, and the vehicle and its
# 42 m box whole in it. Fault: the window opened centred on the 1280-pixel screen, 125 pixels beyond the
# main window's right edge, and the box ran off all four sides of it.
# Whether screenshot $1 shows the red vehicle and its black box.
vehicle_and_box() {
    count_colours "$1" red black
    holds "the Re-entry Vehicle view shows no red vehicle" "red > 20000" \
        "the Re-entry Vehicle view shows no box" "black > 1000"
}
open_view 3 "$REENTRY_VEHICLE" view_dm3 vehicle_and_box
read -r l t r b <<<"$(wine "$driver" wait "$VIEW" 5 rect | tr -d '\r')"
read -r ml mt mr mb <<<"$(wine "$driver" wait "$MAIN" 5 rect | tr -d '\r')"
marks=$(edge_marks view_dm3)
echo "view_3d_e2e: Re-entry Vehicle view at $l $t $r $b, main window at $ml $mt $mr $mb; picture $crop:" \
    "$red red, $black black pixels, $marks marks along its edges"
((l >= 0 && t >= 0 && r <= 1280 && b <= 1024)) || fail "the view is not inside the 1280 x 1024 screen"
((l >= ml && r <= mr + 8)) || fail "the view stands out beyond the main window"
((marks == 0)) || fail "the vehicle or its box runs off the edge of the view ($marks marks)"
# Its set-up goes on for minutes after the view is closed: the program is ended instead.
drive wait "$VIEW" 5 close gone "$VIEW" "$START_SECONDS"
kill "$QR4T_PROGRAM" 2>/dev/null
wait "$QR4T_PROGRAM" 2>/dev/null
echo "view_3d_e2e: passed; screenshots in $work"
