#!/usr/bin/env bash
# Usage: continued_region_test.sh <qr4t-headless> <qr4t-dump> <folder with QR4TD.DM1> <work folder>
# A run continued from the restart set reads the flow region that the set-up of the new run read. The
# headless run's case as the box 1 x 1 x 1 m on 2 divisions of 5 elements per axis, planes of symmetry
# on every side, its gas at rest, an empty start (line 37) and FNUM 1E13 (line 39); a square pipe along
# x at y, z 0.47-0.52 m of 8 triangles facing in, from box face to box face, and two closed blocks
# x 0.28-0.38 and 0.62-0.72, y, z 0.4-0.6 m sunk across it. The pipe lies between the probe lines of
# the set-up, which find no gas of it: only the element lines do. Each case runs 40 passes new, then 40
# more continued (run type 1) and adapted and continued (run type 2), and 40 more continued from the
# adapted run's set, beside 80 passes in one new run:
# - the pipe's walls outgassing 1E-4 kg/(m^2 s). The continued runs settled the region on their own
#   probe lines, read the solid around the pipe as gas and outgassed from the walls' stretches under
#   the blocks: some 1,100 molecules of 12,400 inside the blocks, the continued passes outgassing 4.3E7
#   molecules/s against 3.4E7/s in the new run;
# - its y-min wall a flow-entry face (number density 1E19 /m^3, 300 K, at rest), the others outgassing:
#   some 870 molecules inside the blocks after run type 1.
# Every run must hold no molecule inside a block nor in the solid around the pipe, and each
# continued run's passes must put molecules into the box at the rate of the one new run's last 40
# passes, within four standard deviations of the two counts.
set -u
program=$1 dump=$2 case_dir=$3 work=$4
source "$(dirname "$0")/../test_steps.sh"

# The case in folder $1; the pipe's y-min wall (its first two triangles) given the properties $2 (a
# property code and its values, one a line), its other walls outgassing.
pipe_case() {
    rm -rf "$1" && mkdir -p "$1"
    sed -e '1,6c\0\n1\n0\n1\n0\n1' "$case_dir/QR4TD.DM1" |
        sed -e '7,9s/^[0-9]* /2 /' -e '10,12s/^[0-9]* /5 /' -e '27s/^1000\. /0.    /' \
            -e '31,36s/^[0-9] /2 /' -e '37s/^1 /0 /' -e '39s/^1\.E17 /1.E13 /' >"$1/QR4TD.DM1"
    [ "$(sed -n '1,12p;27p;31,37p;39p' "$1/QR4TD.DM1" | awk '{printf "%s ", $1}')" = \
        "0 1 0 1 0 1 2 2 2 5 5 5 0. 2 2 2 2 2 2 0 1.E13 " ] ||
        fail "lines 1-12, 27, 31-37 and 39 of QR4TD.DM1 are not the box, its lattice, the velocity, the sides, the start and FNUM"
    local wall=$2
    corners() {
        printf '%s\r\n' "$1 $3 $5" "$2 $3 $5" "$1 $4 $5" "$2 $4 $5" "$1 $3 $6" "$2 $3 $6" "$1 $4 $6" "$2 $4 $6"
    }
    # 3 surfaces: the pipe (8 points; solid and entry triangles), then the blocks (8 points, 12 solid).
    local entry=0
    [ "${wall%%$'\n'*}" = 2 ] && entry=2
    {
        printf '%s\r\n' 3 8 $((8 - entry)) $entry 8 12 0 8 12 0
        corners 0 1 0.47 0.52 0.47 0.52
        printf '%s\r\n' "1 6 2" $wall "1 5 6" 0 "3 8 7" 1 300. 0. 0. 1.E-4 "3 4 8" 0 "1 4 3" 0 "1 2 4" 0 \
            "5 8 6" 0 "5 7 8" 0
        for x in "0.28 0.38" "0.62 0.72"; do
            corners $x 0.4 0.6 0.4 0.6
            printf '%s\r\n' "1 5 7" 1 300. 0. 0. 0. "1 7 3" 0 "2 4 8" 0 "2 8 6" 0 "1 2 6" 0 "1 6 5" 0 \
                "3 7 8" 0 "3 8 4" 0 "1 3 4" 0 "1 4 2" 0 "5 6 8" 0 "5 8 7" 0
        done
    } >"$1/QR4SD.DM1"
}

# Runs the program in folder $1 with the options $2...; fails naming the run $what.
run() {
    local folder=$1
    shift
    (cd "$folder" && "$program" "$@" >/dev/null 2>"$folder.err") ||
        fail "$what: the run $* ended with status $?: $(cat "$folder.err")"
}

# "flow time, entries" of the restart set in folder $1, then after "; " its molecules inside the blocks
# and in the solid around the pipe, into $state. $scale: the scale factor of the case.
state() {
    local summary nm
    summary=$(cd "$1" && "$dump" --summary | tail -n 1) || fail "$what: qr4t-dump --summary failed in $1"
    nm=$(echo "$summary" | cut -d, -f2)
    state=$(    # QR4TM1.RES: one record (a 4-byte length, then x, y, z of each molecule in scaled 4-byte reals).
    od -An -v -tf4 -j4 -w12 -N $((12 * nm)) "$1/QR4TM1.RES" |
        awk -v s="$scale" -v head="$(echo "$summary" | cut -d, -f1,6)" '
            # Within 1E-5 m of a face counts as on it (a molecule that struck a wall lies there).
            function in_pipe(a) { return a > 0.47 - 1e-5 && a < 0.52 + 1e-5 }
            function inside(a, lo, hi) { return a > lo + 1e-5 && a < hi - 1e-5 }
            { x = $1 / s; y = $2 / s; z = $3 / s
              block = inside(y, 0.4, 0.6) && inside(z, 0.4, 0.6) && (inside(x, 0.28, 0.38) || inside(x, 0.62, 0.72))
              if (block) blocks++; else if (!in_pipe(y) || !in_pipe(z)) around++ }
            END { printf "%s; %d %d\n", head, blocks, around }')
}

# Fails where the state $1 of the run $2 holds a molecule inside a block (the solid read as gas) or in the
# solid around the pipe (a molecule that passed a wall). A molecule entered or outgassed near the inner
# corner of two walls, moving towards the other wall, was carried through that wall's plane by the part
# of a step with which it starts, and left through the solid: one or two molecules in four of the six
# continued runs below, of some 2,700 to 6,100 that each put in.
in_solid() {
    local blocks around
    read -r blocks around <<<"${1##*; }"
    [ "$blocks" -eq 0 ] || fail "$what: $2 holds $blocks molecules inside the blocks (the solid read as gas)"
    [ "$around" -eq 0 ] ||
        fail "$what: $2 holds $around molecules in the solid around the pipe (they passed a wall of the pipe)"
}

# The rate (1/s) at which molecules entered between the states $1 and $2, and its count, "rate count".
rate() {
    awk -v a="$1" -v b="$2" 'BEGIN { split(a, p, /[,;]/); split(b, q, /[,;]/)
        printf "%.4g %d\n", (q[2] - p[2]) / (q[1] - p[1]), q[2] - p[2] }'
}

rm -rf "$work" && mkdir -p "$work"
summary_lines=()
for kind in outgassing entry; do
    what=$kind
    if [ $kind = outgassing ]; then
        wall=$(printf '%s\n' 1 300. 0. 0. 1.E-4)
    else
        wall=$(printf '%s\n' 2 0. 0. 0. 300. 1.E19 1.)
    fi
    pipe_case "$work/$kind.new" "$wall"
    pipe_case "$work/$kind.one" "$wall"
    run "$work/$kind.new" --run-type 3 --passes 40
    run "$work/$kind.one" --run-type 3 --passes 80
    scale=$(grep -m 1 "The Scale Factor is" "$work/$kind.new/DIAG.TXT" | tr -d "\r" | awk '{print $NF}')
    [ -n "$scale" ] || fail "$what: DIAG.TXT of the new run names no scale factor"
    state "$work/$kind.new"
    start=$state
    state "$work/$kind.one"
    one=$state
    for s in "$start" "$one"; do
        in_solid "$s" "the new run"
    done
    read -r one_rate one_count <<<"$(rate "$start" "$one")"
    [ "$one_count" -gt 1000 ] || fail "$kind: the new run's last 40 passes put only $one_count molecules into the box"
    # The continued runs: each a run type, and the folder whose set it continues (the new run's, or the
    # adapted run's: a run continued after an adaptation).
    for step in "1 new" "2 new" "1 2"; do
        read -r type from <<<"$step"
        folder="$work/$kind.$type.$from"
        from_folder="$work/$kind.new"
        [ "$from" = new ] || from_folder="$work/$kind.$from.new"
        rm -rf "$folder" && cp -r "$from_folder" "$folder"
        echo "144 1015 10" >"$folder/answers.txt"
        what="$kind, run type $type"
        [ "$from" = new ] || what="$what after run type $from"
        state "$folder"
        before=$state
        run "$folder" --run-type $type --passes 40 --answers answers.txt
        state "$folder"
        in_solid "$state" "the continued run"
        read -r continued_rate continued_count <<<"$(rate "$before" "$state")"
        # The counts over nearly the same flow time are Poisson: their difference, rescaled to the rates,
        # lies within four standard deviations of the two.
        awk -v a="$continued_rate" -v b="$one_rate" -v n="$continued_count" -v m="$one_count" \
            'BEGIN { exit !((a - b) ^ 2 <= 16 * b * b * (1 / n + 1 / m)) }' ||
            fail "$what: the continued passes put $continued_rate molecules/s into the box, the one new run $one_rate/s"
        summary_lines+=("$what: $continued_rate/s against $one_rate/s, none inside the blocks nor around the pipe")
    done
done
printf '%s\n' "${summary_lines[@]}"
echo "continued_region: continued runs of either type read the new run's flow region"
