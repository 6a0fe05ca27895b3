#!/usr/bin/env bash
# Usage: half_model_test.sh <qr4t-headless> <qr4t-dump> <folder with QR4TD.DM1> <work folder>
# A half-model resting on a box face is read and run: the headless run's case with its gas at rest
# (line 27), planes of symmetry on every side (lines 31-36) and a reference time of 4E-9 s (line 40),
# and one surface of 8 points and 10 solid diffuse 300 K triangles, the block x 0.8-1.2 m, y 0-0.5 m,
# z 0-1 m cut by the plane of symmetry z = 0 (no face there), its bottom (triangles 9 and 10) on the
# floor y = 0 facing out of the box. It was refused as an open surface facing out of the box "where
# there is no gas", and its bottom listed the other way, as that message advised, was read with the
# inside of the block in the flow. Now the case is read with 7800 molecules, its 7.8 m^3 of gas, and
# no molecule is removed from the move; the bottom's first triangle listed the other way, which then runs
# its sides the same way as the triangles across them, is refused, naming its item, value and line and
# what to change.
set -u
program=$1 dump=$2 case_dir=$3 work=$4
source "$(dirname "$0")/../test_steps.sh"

# The case in folder $1, its bottom's first triangle listed as $2.
half_model_case() {
    rm -rf "$1" && mkdir -p "$1"
    sed -e '27s/^1000\. /0.    /' -e '31,36s/^[0-9] /2 /' -e '40s/^1\.E-5 /4.E-9 /' \
        "$case_dir/QR4TD.DM1" >"$1/QR4TD.DM1"
    [ "$(sed -n '27p;31,36p;40p' "$1/QR4TD.DM1" | awk '{printf "%s ", $1}')" = "0. 2 2 2 2 2 2 4.E-9 " ] ||
        fail "lines 27, 31-36 and 40 of QR4TD.DM1 are not the stream velocity, the sides and the reference time"
    printf '%s\r\n' 1 8 10 0 "0.8 0 0" "1.2 0 0" "1.2 0.5 0" "0.8 0.5 0" "0.8 0 1" "1.2 0 1" "1.2 0.5 1" \
        "0.8 0.5 1" "1 5 8" 1 300. 0. 0. 0. "1 8 4" 0 "2 3 7" 0 "2 7 6" 0 "4 8 7" 0 "4 7 3" 0 "5 6 7" 0 \
        "5 7 8" 0 "$2" 0 "1 6 5" 0 >"$1/QR4SD.DM1"
}

mkdir -p "$work"
half_model_case "$work/sound" "1 2 6"
(cd "$work/sound" && "$program" --run-type 3 --passes 40 >/dev/null 2>"$work/sound.err") ||
    fail "the half-model ended with status $?: $(cat "$work/sound.err")"
log="$work/sound/DIAG.TXT"
filled=$(grep "^ INITIAL STATE SET WITH" "$log" | awk '{print $5}')
# The fill is Poisson about 7800 at most: four standard deviations.
[ -n "$filled" ] && [ "$filled" -gt 7446 ] && [ "$filled" -lt 8154 ] ||
    fail "the half-model was filled with \"$filled\" molecules, not about 7800"
[ "$(grep -c "^ TIME" "$log")" -ge 40 ] || fail "the half-model made no 40 passes"
removed=$(grep -c "REMOVED DURING MOVE" "$log")
[ "$removed" -eq 0 ] || fail "$removed molecules were removed during the move: $(grep -m 3 "REMOVED DURING MOVE" "$log")"
molecules=$(cd "$work/sound" && "$dump" --summary | tail -n 1 | cut -d, -f2) || fail "qr4t-dump --summary failed"
[ "$molecules" -gt 7446 ] || fail "the half-model's set holds $molecules molecules"

half_model_case "$work/reversed" "1 6 2"
(cd "$work/reversed" && "$program" --run-type 3 --passes 40 >/dev/null 2>"$work/reversed.err")
status=$?
[ "$status" -eq 1 ] || fail "the half-model with its bottom facing into it ended with status $status, not 1"
message=$(head -n 1 "$work/reversed.err")
for part in "QR4SD.DAT item 6 (corner points of triangle 9 of surface 1): value 1 6 2: " \
    "the same way as triangle 4 of surface 1 does, so the two face opposite ways across it" \
    "list triangle 9's corners in the other order" \
    ", line 33"; do
    case "$message" in
    *"$part"*) ;;
    *) fail "the refusal does not say \"$part\": $message" ;;
    esac
done
grep -q "^ TIME" "$work/reversed/DIAG.TXT" && fail "the half-model with its bottom facing into it made a pass"
echo "half_model: read with $filled molecules, none removed in 40 passes; its bottom the other way refused"
