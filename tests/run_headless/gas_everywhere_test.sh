#!/usr/bin/env bash
# Usage: gas_everywhere_test.sh <qr4t-headless> <folder with QR4TD.DM1> <work folder>
# The gas is found wherever a body stands, and a fill that places no molecule says so. The headless
# run's case as the box 1 x 1 x 1 m (lines 1-6), its gas at rest (line 27), planes of symmetry on every
# side (lines 31-36) and FNUM 1.25E16 (line 39): 8000 molecules in the empty box.
# - A closed cube x 0.6-1.0, y 0-0.4, z 0-0.4 m in a corner, on 2 divisions of 5 elements per axis: its
#   inner faces lie in the last element layer of its division. The set-up took every other division for
#   solid ("Total Flow Volume is 6.0999952E-02", 488 molecules); now 0.936 m^3 and some 7488 molecules.
# - A cube x, y, z 0.4-0.6 m on one division of one element: the only element is cut, so no cell takes a
#   molecule wholly in the flow. The fill placed none and said nothing; now it says so. In the closed box
#   no gas can ever enter: the run ran to its end with 0 molecules and status 0, and now stops after the
#   message with status 1, naming the elements per division and the 3 a division that fill the box. With a
#   stream side (side 2), or with the cube outgassing into the box, gas can enter, and the run goes on
#   (status 0).
set -u
program=$1 case_dir=$2 work=$3
source "$(dirname "$0")/../test_steps.sh"

source "$(dirname "$0")/box_cases.sh"

# The case in folder $1: $2 divisions of $3 elements per axis, the cube $4 (x0 x1 y0 y1 z0 z1), its walls
# outgassing the mass flux $5 (kg/(m^2 s), 0. when not given).
cube_case() {
    box_flow_data "$1" "$2" "$3"
    block_surface "$1" "$4" "${5:-0.}"
}

mkdir -p "$work"
cube_case "$work/corner" 2 5 "0.6 1.0 0 0.4 0 0.4"
(cd "$work/corner" && "$program" --run-type 3 --passes 0 >/dev/null 2>"$work/corner.err") ||
    fail "the corner cube ended with status $?: $(cat "$work/corner.err")"
log="$work/corner/DIAG.TXT"
volume=$(grep "^ Total Flow Volume is" "$log" | awk '{print $5}')
filled=$(grep "^ INITIAL STATE SET WITH" "$log" | awk '{print $5}')
awk -v v="$volume" 'BEGIN { exit !(v > 0.9355 && v < 0.9365) }' ||
    fail "the corner cube's flow volume is \"$volume\", not the box less the cube, 0.936"
# Poisson about 7488: four standard deviations.
[ -n "$filled" ] && [ "$filled" -gt 7142 ] && [ "$filled" -lt 7834 ] ||
    fail "the corner cube's box was filled with \"$filled\" molecules, not about 7488"

# The cube in the one element: the fill places no molecule. The message: the molecules sought, the 8000
# of the box in the flow volume the set-up found (the cube is below the resolution of one element's tenths,
# so that volume is what the message must name, not the cube's).
empty_fill_message() {
    local volume sought
    volume=$(grep "^ Total Flow Volume is" "$1/DIAG.TXT" | awk '{print $5}')
    sought=$(awk -v v="$volume" 'BEGIN { printf "%d", v * 8000 + 0.5 }')
    echo "The initial fill placed no molecule where the flow data ask for $sought"
}

# Closed: no gas can ever enter, and the run stops after the message, before any pass.
cube_case "$work/cut" 1 1 "0.4 0.6 0.4 0.6 0.4 0.6"
(cd "$work/cut" && "$program" --run-type 3 --passes 2 >/dev/null 2>"$work/cut.err")
status=$?
[ "$status" -eq 1 ] || fail "the closed box whose fill placed no molecule ended with status $status, not 1: $(cat "$work/cut.err")"
log="$work/cut/DIAG.TXT"
grep -q "^ INITIAL STATE SET WITH" "$log" && fail "the closed box whose fill placed no molecule went on past its fill"
grep -q "^ TIME" "$log" && fail "the closed box whose fill placed no molecule made a pass"
message=$(empty_fill_message "$work/cut")
grep -q "^ $message: no cell took one in an element wholly in the flow (QR4TD.DAT item 48.*; no gas can enter the box later" "$log" ||
    fail "the stop of the closed box is not on DIAG.TXT: $(grep -m 3 "fill" "$log")"
grep -q "^$message: .*; no gas can enter the box later (no side of QR4TD.DAT item 54 is a stream" "$work/cut.err" ||
    fail "the stop of the closed box is not on standard error: $(cat "$work/cut.err")"
# Neither the density nor FNUM fills it: the stop names the elements per division, and the count that
# makes an element of 1/3 m beside the cube wholly in the flow. That count fills the box.
elements="the elements per division (QR4TD.DAT item 10 (ELEMENTS_PER_DIVISION_X), line 10, value 1, item 11"
elements+=" (ELEMENTS_PER_DIVISION_Y), line 11, value 1, item 12 (ELEMENTS_PER_DIVISION_Z), line 12, value 1)"
elements+=" make none: raised to 3 on every axis (items 10 to 12) they would make one"
grep -qF "$elements" "$work/cut.err" ||
    fail "the stop of the closed box does not say what the elements per division would need to be: $(cat "$work/cut.err")"
cube_case "$work/cut3" 1 3 "0.4 0.6 0.4 0.6 0.4 0.6"
(cd "$work/cut3" && "$program" --run-type 3 --passes 0 >/dev/null 2>"$work/cut3.err") ||
    fail "the cube on one division of 3 elements ended with status $?: $(cat "$work/cut3.err")"
grep -q "^ INITIAL STATE SET WITH *[1-9]" "$work/cut3/DIAG.TXT" ||
    fail "the cube on one division of 3 elements was not filled: $(grep -m 1 "INITIAL STATE" "$work/cut3/DIAG.TXT")"

# Gas can enter: through a stream side (side 2, line 32), or from the cube's walls outgassing; the run
# says the fill placed nothing and goes on.
cube_case "$work/stream" 1 1 "0.4 0.6 0.4 0.6 0.4 0.6"
sed -i '32s/^2 /3 /' "$work/stream/QR4TD.DM1"
cube_case "$work/outgassing" 1 1 "0.4 0.6 0.4 0.6 0.4 0.6" 1.E-9
for run in stream outgassing; do
    (cd "$work/$run" && "$program" --run-type 3 --passes 2 >/dev/null 2>"$work/$run.err") ||
        fail "the $run case whose fill placed no molecule ended with status $?: $(cat "$work/$run.err")"
    log="$work/$run/DIAG.TXT"
    grep -q "^ INITIAL STATE SET WITH *0 " "$log" || fail "the fill of the $run case placed molecules"
    message=$(empty_fill_message "$work/$run")
    grep -q "^ $message: no cell took one in an element wholly in the flow (QR4TD.DAT item 48" "$log" ||
        fail "the empty fill of the $run case is not reported on DIAG.TXT: $(grep -m 3 "fill" "$log")"
    grep -q "no gas can enter" "$log" && fail "the $run case is said to take no gas"
    grep -q "^$message" "$work/$run.err" || fail "the empty fill of the $run case is not reported on standard error: $(cat "$work/$run.err")"
    [ "$(grep -c "^ TIME" "$log")" -ge 2 ] || fail "the $run case did not go on after the empty fill"
done
echo "gas_everywhere: the corner cube read with $volume m^3 and $filled molecules; the empty fill of the closed box stops (status 1), with a stream side or outgassing the run goes on"
