# The steps shared by the tests and scripts that drive the program under Wine (sourced, after
# tests/test_steps.sh is sourced by this file): the titles of the program's windows, the start of a
# demonstration case from the "Run Type" dialog (its 3-D view of the surfaces and its grid pictures
# closed) up to the progress log, a wait for lines of DIAG.TXT in the working folder, and a colour count
# in a screenshot. Expects $program (the program, as Wine names it), $driver and $work (the program's
# standard error is kept there). A test calls wine_test first, by which all that it started, the
# program and the desktop's hold included, ends with it however it ends (a failure ended the prefix's
# wineserver, and with it the Wine processes of whoever else used it).
source "$(dirname "${BASH_SOURCE[0]}")/../test_steps.sh"
MAIN="  DSMC Visual Program QR4T for Three-Dimensional Flows"
LOG="Progressive Log of the Current DSMC Computation"
FLOW_BAR="Flowfield property in plane normal to"
SURFACE_BAR="Distribution over Surfaces of"
VIEW="POSITION:- Arrow Keys   SIZE:- Right Mouse Button  ORIENTATION:- Left Mouse Button"
DIVISIONS_PICTURE="Flowfield Divisions and Elements in Specified Planes"
CELLS_PICTURE="Flowfield Cells (Some elements are partly inside the surface)"
# The two paused displays, opened by "Pause Program for Detailed Plot" on the flowfield or surface bar.
SECTION="Distribution of Flowfield Properties (Uniform over each Computational Cell)"
SURFACE_WINDOW="Distribution of Surface Properties (Uniform over each Surface Triangle)"
# The radio buttons of the "Run Type" dialog that start the three demonstrations and that continue a run.
DELTA_WING=IDC_CHOICE_3
VACUUM_SYSTEM=IDC_CHOICE_4
REENTRY_VEHICLE=IDC_CHOICE_5
CONTINUE_RUN=IDC_CHOICE_1

# Starts the program in the current folder and waits for its "Run Type" dialog; a program that ends
# before it fails the test with its exit status and standard error (await_window).
start_run_type() {
    start_program "$program"
    await_window "Run Type"
}

# Starts a case from the "Run Type" dialog (the radio button $1) and answers its set-up until the
# progress log shows; each window of the set-up is waited for up to $2 seconds (START_SECONDS when not
# given).
start_case() {
    local radio=$1 seconds=${2:-$START_SECONDS}
    start_run_type
    drive wait "Run Type" radio "$radio" press IDOK
    drive wait "$VIEW" "$seconds" close
    drive wait "$DIVISIONS_PICTURE" "$seconds" close
    drive wait "$CELLS_PICTURE" "$seconds" close
    drive wait "Initialization Complete" "$seconds" press IDOK wait "$LOG" "$seconds"
}

# The number of lines of DIAG.TXT with $1, 0 before the program has opened it (grep then printed
# nothing, which a comparison took for no number); await_lines waits until there are at least $2, for
# START_SECONDS at most (by the clock: a count of pauses stretches on a loaded machine).
count() {
    local n
    n=$(grep -c "$1" DIAG.TXT 2>/dev/null)
    echo "${n:-0}"
}
at_least_lines() { [ "$(count "$1")" -ge "$2" ]; }
await_lines() { await at_least_lines "$1" "$2" || fail "DIAG.TXT has $(count "$1") lines with \"$1\", expected $2"; }

# The pixels other than white in four strips of 3 pixels, 6 pixels inside each edge of the rectangle
# $crop (WxH+X+Y) of screenshot $1: a picture on white that runs off the edge of its window marks them.
edge_marks() {
    local w h x y white=0 whole=$crop
    IFS='x+' read -r w h x y <<<"$crop"
    for crop in "$((w - 12))x3+$((x + 6))+$((y + 6))" "$((w - 12))x3+$((x + 6))+$((y + h - 9))" \
        "3x$((h - 12))+$((x + 6))+$((y + 6))" "3x$((h - 12))+$((x + w - 9))+$((y + 6))"; do
        white=$((white + $(count_colour "$1" white)))
    done
    crop=$whole
    echo $((6 * (w - 12) + 6 * (h - 12) - white))
}

# Pixels of a colour (ImageMagick name or #RRGGBB) in the rectangle $crop (WxH+X+Y) of screenshot $1.
count_colour() {
    # Other colours go to a mark first, so that black and white themselves can be counted.
    convert "$work/$1.png" -crop "$crop" +repage -fill "#123457" +opaque "$2" -fill white -opaque "$2" \
        -fill black -opaque "#123457" -format "%[fx:round(mean*w*h)]" info: || fail "cannot read $1.png"
}
