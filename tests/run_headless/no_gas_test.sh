#!/usr/bin/env bash
# Usage: no_gas_test.sh <qr4t-headless> <folder with QR4TD.DM1> <work folder>
# A set-up that finds no gas stops. A chamber of walls facing in, x, y, z 0.47-0.55 m in the 1 m box, is
# the only gas; on 2 divisions of 1 element per axis it is narrower than a fifth of an element, and the
# set-up reads "Total Flow Volume is 0.000000". The run went on with 0 molecules and status 0, with a
# stream fed into side 1 as well (300 passes of an empty box). Now it stops (status 1) whatever the start
# and the entry, with the empty fill's advice: the elements per division named fill the chamber. Its sound
# twins go on: the chamber on a lattice that resolves it, and empty starts whose gas enters (a stream side,
# an outgassing block) in a box with gas. A fill that places nothing stops where no gas can enter, a stream
# side whose face lies wholly in solid counting as none, and goes on where a stream enters a narrow duct.
set -u
program=$1 case_dir=$2 work=$3
source "$(dirname "$0")/../test_steps.sh"
source "$(dirname "$0")/box_cases.sh"

# The case in folder $1 on $2 divisions of $3 elements per axis: the surface "$4" (chamber LO HI: walls
# facing in around the cube LO-HI on every axis; block LO HI FLUX: a closed block there outgassing FLUX),
# and the gas "$5": rest (the gas at rest fills the box), stream (side 1 a stream of 300 m/s into it) or
# empty-stream (the same stream into a box empty at the start).
case_in() {
    box_flow_data "$1" "$2" "$3"
    read -r shape lo hi flux <<<"$4"
    block_surface "$1" "$lo $hi $lo $hi $lo $hi" "${flux:-0.}" "$([ "$shape" = chamber ] && echo in)"
    case $5 in
    stream) sed -i -e '27s/^0\. /300. /' -e '31s/^2 /3 /' "$1/QR4TD.DM1" ;;
    empty-stream) sed -i -e '27s/^0\. /300. /' -e '31s/^2 /3 /' -e '37s/^1 /0 /' "$1/QR4TD.DM1" ;;
    empty) sed -i -e '37s/^1 /0 /' "$1/QR4TD.DM1" ;;
    esac
}

# Runs the case in folder $1 for $2 passes; $status, $log and $err are its exit status and files.
run() {
    (cd "$1" && "$program" --run-type 3 --passes "$2" >/dev/null 2>"$1.err")
    status=$? log="$1/DIAG.TXT" err="$1.err"
}
volume() { grep "^ Total Flow Volume is" "$log" | awk '{print $5}'; }
last_count() { grep "^ TIME" "$log" | tail -1 | awk '{print $4}'; }

mkdir -p "$work"
# The chamber the lattice does not resolve: each start stops before the first pass.
for gas in rest stream empty-stream; do
    dir="$work/unresolved-$gas"
    case_in "$dir" 2 1 "chamber 0.47 0.55" "$gas"
    run "$dir" 300
    [ "$status" -eq 1 ] && grep -q "^The set-up found no gas in the box" "$err" ||
        fail "the chamber 0.47-0.55 on 2 divisions of 1 ($gas) ended with status $status, flow volume \"$(volume)\", $(last_count) molecules at the last pass: $(head -c 400 "$err")"
    grep -q "^ TIME" "$log" && fail "the chamber on 2 divisions of 1 ($gas) ran passes after the stop"
    count=$(sed -n 's/.*make none: raised to \([0-9]*\) on every axis.*/\1/p' "$err")
    [ -n "$count" ] || fail "the stop of the chamber on 2 divisions of 1 ($gas) names no count of elements: $(cat "$err")"
done

# The fill places nothing and the only stream side's face lies wholly in the solid around a chamber of
# walls facing in (0.50-0.56 on 2 divisions of 1 reads a flow volume, but no element wholly in it): no gas
# can enter, and the run stops with the empty fill's stop, saying why. It went on empty with status 0 after
# a warning, the stream side counted as entry. Its twin, a block in the box and the stream side open, goes
# on and the stream fills it.
dir="$work/chamber-stream"
case_in "$dir" 2 1 "chamber 0.50 0.56" stream
run "$dir" 20
[ "$status" -eq 1 ] && grep -q "^The initial fill placed no molecule.*; no gas can enter the box later (the face of every stream or constant-pressure side of QR4TD.DAT item 54 (side 1) lies wholly in solid or under surface triangles lying on it" "$err" ||
    fail "the chamber 0.50-0.56 on 2 divisions of 1 with a stream at side 1 ended with status $status, flow volume \"$(volume)\", $(last_count) molecules at the last pass: $(head -c 600 "$err")"
grep -q "^ TIME" "$log" && fail "the chamber with a stream at side 1 ran passes after the stop"
dir="$work/block-stream"
case_in "$dir" 2 1 "block 0.4 0.6" stream
run "$dir" 20
[ "$status" -eq 0 ] && grep -q "^The initial fill placed no molecule" "$err" && ! grep -q "no gas can enter" "$err" ||
    fail "the block 0.4-0.6 on 2 divisions of 1 with a stream at side 1 ended with status $status: $(head -c 600 "$err")"
[ "$(last_count)" -gt 0 ] || fail "the block with a stream at side 1 holds $(last_count) molecules after 20 passes"

# The fill places nothing where the only gas is a square duct of walls facing in along x, 15 mm across on
# 2 divisions of 10 elements (no element wholly in it), and a stream of 300 m/s enters it at side 1, side
# 2 a vacuum (FNUM 1.25E13, some 140 molecules entering in 100 passes): the run goes on and the stream
# fills the duct. With the duct's mouth between the points of a
# lattice of 24 x 24 over the face division (y, z 0.512-0.527), the side was taken as closed and the run
# stopped, saying that no gas could enter; moved onto a point (0.505-0.520) it ran.
for span in "0.512 0.527" "0.505 0.520"; do
    dir="$work/duct-stream-${span// /-}"
    box_flow_data "$dir" 2 10
    duct_surface "$dir" "$span $span"
    sed -i -e '27s/^0\. /300. /' -e '31s/^2 /3 /' -e '32s/^2 /4 /' -e '39s/^1\.25E16 /1.25E13 /' "$dir/QR4TD.DM1"
    run "$dir" 100
    [ "$status" -eq 0 ] && grep -q "^The initial fill placed no molecule" "$err" && ! grep -q "no gas can enter" "$err" ||
        fail "the duct $span with a stream at side 1 ended with status $status: $(head -c 600 "$err")"
    [ "$(last_count)" -gt 0 ] || fail "the duct $span with a stream at side 1 holds $(last_count) molecules after 100 passes"
done

# The advice followed fills the chamber; the sound twins go on.
# name | divisions | elements | surface | gas | passes
cases=(
    "resolved|2|$count|chamber 0.47 0.55|rest|0"
    "resolved-stream|2|$count|chamber 0.47 0.55|empty-stream|0"
    "stream-into-block-box|2|1|block 0.4 0.6|empty-stream|20"
    "outgassing-block|2|1|block 0.4 0.6 1.E-2|empty|20"
)
for row in "${cases[@]}"; do
    IFS='|' read -r name divisions elements surface gas passes <<<"$row"
    dir="$work/$name"
    case_in "$dir" "$divisions" "$elements" "$surface" "$gas"
    run "$dir" "$passes"
    [ "$status" -eq 0 ] || fail "$name ($surface, $gas, on $divisions divisions of $elements) ended with status $status: $(head -c 400 "$err")"
    awk -v v="$(volume)" 'BEGIN { exit !(v > 0) }' || fail "$name: flow volume \"$(volume)\""
    case $gas in
    rest) filled=$(grep "^ INITIAL STATE SET WITH" "$log" | awk '{print $5}')
        [ "$filled" -gt 0 ] || fail "$name: the fill placed \"$filled\" molecules" ;;
    empty-stream | empty) [ "$passes" -eq 0 ] || [ "$(last_count)" -gt 0 ] ||
        fail "$name: $(last_count) molecules after $passes passes of an empty start with entry" ;;
    esac
done
echo "no_gas: the unresolved chamber stops with the advice of $count elements a division, which fills it; the sound twins go on"
