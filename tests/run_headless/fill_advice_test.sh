#!/usr/bin/env bash
# Usage: fill_advice_test.sh <qr4t-headless> <folder with QR4TD.DM1> <work folder>
# The stop of an empty fill names the elements per division that would make an element wholly in the
# flow, and the advice holds when it is followed: with the count it names the fill places molecules, with
# one less it places none again, and the divisions it names in their place fill too, with a smaller
# restart set. The set-up keeps an element that a body enters by a sliver (a block's face less than half
# a tenth into it, the solid behind a chamber's walls) or that a triangle passes through between its
# lines one short of whole; the advice counted elements by their lines alone, so that a sphere of r 0.3 m
# on one division of 2 was told 3 (and on 3 told 4), a block leaving 0.05 m to every side 19 (elements of
# 0.0526 m, wider than the gap), and a chamber whose walls stand 0.0067 m into the middle element of 3
# along x 3.
set -u
program=$1 case_dir=$2 work=$3
source "$(dirname "$0")/../test_steps.sh"
source "$(dirname "$0")/box_cases.sh"

# The case in folder $1 on $2 divisions of $3 elements per axis, its surface made by "$4" (sphere R,
# block GAP: a block leaving GAP to every side, chamber GAP [GAP_YZ]: walls facing in at GAP from the
# sides x and, or at GAP_YZ, from the sides y and z).
advice_case() {
    box_flow_data "$1" "$2" "$3"
    read -r shape size across <<<"$4"
    case $shape in
    sphere) sphere_surface "$1" "$size" ;;
    block | chamber)
        local x y
        x=$(awk -v g="$size" 'BEGIN { printf "%.9g %.9g", g, 1 - g }')
        y=$(awk -v g="${across:-$size}" 'BEGIN { printf "%.9g %.9g", g, 1 - g }')
        block_surface "$1" "$x $y $y" 0. "$([ "$shape" = chamber ] && echo in)" ;;
    esac
}

# Runs the case in folder $1 through its fill; $status, $log and $err are its exit status and files.
fill() {
    (cd "$1" && "$program" --run-type 3 --passes 0 >/dev/null 2>"$1.err")
    status=$? log="$1/DIAG.TXT" err="$1.err"
}
filled() { grep "^ INITIAL STATE SET WITH" "$log" | awk '{print $5}'; }
lattice_bytes() { cat "$1"/QR4TV*.RES | wc -c; }

# name | surface | divisions | elements | the count the set-up needs
cases=(
    "sphere|sphere 0.3|1|2|4"
    "sphere-3|sphere 0.3|1|3|4"
    "sphere-2-divisions|sphere 0.3|2|1|2"
    "gap|block 0.05|1|1|20"
    "gap-2-divisions|block 0.05|2|1|10"
    "chamber|chamber 0.34|1|1|5"
    "chamber-x|chamber 0.34 0.05|1|1|5"
)
mkdir -p "$work"
for row in "${cases[@]}"; do
    IFS='|' read -r name surface divisions elements needed <<<"$row"
    dir="$work/$name"
    advice_case "$dir" "$divisions" "$elements" "$surface"
    fill "$dir"
    [ "$status" -eq 1 ] || fail "$name ($surface on $divisions divisions of $elements) ended with status $status: $(cat "$err")"
    advice=$(grep -o "make none: raised to [0-9]* on every axis (items 10 to 12) they would make one[^;]*\(; the same element width costs the set-up less as [^;]*\)\?" "$err")
    count=$(echo "$advice" | sed -n 's/^make none: raised to \([0-9]*\) .*/\1/p')
    [ -n "$count" ] || fail "$name: the stop names no count of elements: $(cat "$err")"

    # Followed, the advice fills; one less (where that is more than the case had) fills nothing.
    advice_case "$dir-$count" "$divisions" "$count" "$surface"
    fill "$dir-$count"
    [ "$status" -eq 0 ] && [ "$(filled)" -gt 0 ] ||
        fail "$name: the advice \"$advice\" followed ($count elements a division) filled \"$(filled)\" molecules, status $status: $(grep -o "make none.*they would make one" "$err")"
    if [ $((count - 1)) -gt "$elements" ]; then
        advice_case "$dir-less" "$divisions" $((count - 1)) "$surface"
        fill "$dir-less"
        [ "$status" -eq 1 ] && grep -q "make none" "$err" ||
            fail "$name: $((count - 1)) elements a division, one less than the advice \"$advice\", filled \"$(filled)\" molecules (status $status)"
    fi
    [ "$count" -eq "$needed" ] || fail "$name: the advice names $count elements a division, not the $needed that the set-up needs"

    # The divisions named in place of the elements fill as well, at a smaller restart set.
    read -r fewer of <<<"$(echo "$advice" | sed -n 's/.*costs the set-up less as \([0-9]*\) divisions of \([0-9]*\) elements\? on every axis.*/\1 \2/p')"
    if [ -n "$fewer" ]; then
        [ $((fewer * of)) -eq $((divisions * count)) ] ||
            fail "$name: the advice \"$advice\" names $fewer divisions of $of, not the elements of $divisions divisions of $count"
        advice_case "$dir-divisions" "$fewer" "$of" "$surface"
        fill "$dir-divisions"
        [ "$status" -eq 0 ] && [ "$(filled)" -gt 0 ] ||
            fail "$name: $fewer divisions of $of elements, as the advice \"$advice\" names, filled \"$(filled)\" molecules (status $status)"
        [ "$(lattice_bytes "$dir-divisions")" -lt "$(lattice_bytes "$dir-$count")" ] ||
            fail "$name: $fewer divisions of $of elements hold $(lattice_bytes "$dir-divisions") bytes of lattice in the restart set, $divisions of $count hold $(lattice_bytes "$dir-$count")"
    fi
    echo "$name: $advice"
done
echo "fill_advice: every advice followed fills, one less does not"
