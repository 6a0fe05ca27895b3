#!/usr/bin/env bash
# Usage: final_output_test.sh <qr4t-headless> <qr4t-dump> <folder with QR4TD.DM1 and QR4SD.DM1> <work folder>
# The output at which a run finishes: a cell whose window sampled too few molecules for a result keeps
# the field of the output before only where that field still stands for the gas the window sampled,
# whichever path made the output, and DIAG.TXT counts the cells that do. Five changes of the small
# stream case (a 2 x 1 x 4 box, 64 cells, volume 8 m^3), each a fault of the rule that kept every such
# cell's field in an output made between two outputs, and none elsewhere, or (the sparse piston) of the
# counts that followed it:
#   - a piston (side 1 a wall at 2000 m/s, the other sides planes of symmetry) that ends at the far
#     side: the cell at x = 1.0-1.5 m, empty since before output 4, showed output 4's 8.7E19 /m^3 at
#     3307 K in the final set;
#   - a sparse piston (16 divisions in x, about 6 molecules a cell and sample) whose last output falls
#     with the wall 1.7 cm short of XMAX: 13 cells wholly behind the wall, without a molecule, showed
#     output 13's 0.85-1.55E20 /m^3 at 5300-11500 K, and the log counted them as kept;
#   - a hot gas (3E6 K) draining into vacuum on every side, its stop time 0.43 output intervals past
#     output 1: 39 of 64 cells showed output 1's field, the mean density shown 29 % above the gas then
#     in the box (2889 of the 4043 molecules left);
#   - a closed box of some 25 molecules a cell, a dense gas whose samples hold few collisions: its set
#     showed a result in none of its 64 cells when its step grew 1000-fold at output 1 (it now steps
#     within its gas's collision time, and its last set shows the box's gas);
#   - the same gas at its usual steps with the stop time a fifth of an interval past output 2: the final
#     output of one sample keeps output 2's field, and says so.
set -u
program=$1 dump=$2 case_dir=$3 work=$4
source "$(dirname "$0")/../test_steps.sh"

# run NAME EDIT...: the case with the items of QR4TD.DM1 changed (EDIT "LINE=VALUE" sets line LINE, of
# the file as it is, to VALUE; "LINE=" removes it; "LINE+=VALUE" adds a line after it), run as a new run
# to its end in $work/NAME, its cells in cells.csv.
run() {
    local name=$1 folder="$work/$1"
    shift
    rm -rf "$folder" && mkdir -p "$folder" && cp "$case_dir/QR4SD.DM1" "$folder/" || fail "$name: no run folder"
    awk -v edits="$*" '
        BEGIN {
            n = split(edits, e, " ")
            for (i = 1; i <= n; i++) {
                split(e[i], kv, "=")
                if (kv[1] ~ /\+$/) { after[kv[1] + 0] = after[kv[1] + 0] kv[2] "\r\n" }
                else { set[kv[1] + 0] = kv[2]; given[kv[1] + 0] = 1 }
            }
        }
        { sub(/\r$/, "") }
        !(NR in given) { printf "%s\r\n", $0 }
        (NR in given) && set[NR] != "" { gsub(/\|/, "\r\n", set[NR]); printf "%s\r\n", set[NR] }
        NR in after { printf "%s", after[NR] }' "$case_dir/QR4TD.DM1" >"$folder/QR4TD.DM1" ||
        fail "$name: cannot write its QR4TD.DM1"
    (cd "$folder" && "$program" --run-type 3 >stdout.txt 2>stderr.txt) || fail "$name: the run exited with status $?"
    grep -q "the run is finished$" "$folder/stderr.txt" || fail "$name: the run did not finish: $(cat "$folder/stderr.txt")"
    (cd "$folder" && "$dump" --cells >cells.csv) || fail "$name: qr4t-dump --cells failed"
}

# The cells (of $work/NAME) that show a result: a number density above 0.
shown() {
    awk -F, 'NR > 1 && $6 > 0' "$work/$1/cells.csv" | wc -l
}

# The line of DIAG.TXT that counts the cells of the last output that show the field of the one before.
kept_line() {
    grep "cells\? shows\? the field of output" "$work/$1/DIAG.TXT"
}

mkdir -p "$work"
closed="31=2 32=2 33=2 34=2 35=2 36=2"

# The piston: every molecule lies ahead of the wall at the end, within an element of XMAX; no cell
# behind it shows gas, and none keeps a field.
run piston 27=0. 31=7 32=2 33=2 34=2 35=2 36=2 36+=2000. 41=0 42=20. "43=1.|5" 44=
grep -q "The moving wall has come near the far side" "$work/piston/stderr.txt" || note_failure "piston: not ended by the wall"
behind=$(awk -F, 'NR > 1 && $2 < 1.5 && $6 != 0' "$work/piston/cells.csv")
[ -z "$behind" ] || note_failure "piston: cells the wall has emptied show gas: $(echo "$behind" | head -n 3)"
[ -z "$(kept_line piston)" ] || note_failure "piston: $(kept_line piston)"
[ "$(shown piston)" -ge 8 ] || note_failure "piston: only $(shown piston) cells ahead of the wall show the gas"

# The sparse piston: the cells wholly behind the wall hold no molecule, yet their empty window passed
# the cell's count with its field's few molecules a sample, and the closed box's count never changes.
# No cell behind the wall shows gas, and the log counts no cell but one the wall has not passed.
run sparse 7=16 27=0. 31=7 32=2 33=2 34=2 35=2 36=2 36+=2.E3 39=5.E17 41=0 42=7.3 "43=0.5|10" 44=
wall=$(sed -n 's/.*the wall at x = \([0-9.eE+-]*\) m.*/\1/p' "$work/sparse/stderr.txt")
[ -n "$wall" ] || note_failure "sparse: not ended by the wall: $(cat "$work/sparse/stderr.txt")"
# A cell is 0.125 m wide in x (16 divisions over 2 m): those whose node lies more than half of that
# behind the wall lie wholly behind it.
behind=$(awk -F, -v wall="${wall:-0}" 'NR > 1 && $2 + 0.0625 <= wall && $6 != 0' "$work/sparse/cells.csv")
[ -z "$behind" ] || note_failure "sparse: $(echo "$behind" | wc -l) cells behind the wall at x = $wall m show gas: $(echo "$behind" | head -n 3)"
ahead=$(awk -F, -v wall="${wall:-0}" 'NR > 1 && $2 + 0.0625 > wall' "$work/sparse/cells.csv" | wc -l)
kept=$(kept_line sparse | awk '{ print $1 }')
[ "${kept:-0}" -le "$ahead" ] || note_failure "sparse: $ahead cells ahead of the wall; the log says: $(kept_line sparse)"
[ "$(shown sparse)" -ge 8 ] || note_failure "sparse: only $(shown sparse) cells ahead of the wall show the gas"

# The draining gas: no cell shows the denser gas of output 1; the mean density shown is at most the gas
# the box holds at the end (NM x FNUM / 8 m^3), and no more than a few cells' scatter above it.
run drain 26=3.E6 27=0. 31=4 32=4 33=4 34=4 35=4 36=4 40=2.E-10 41=0 42=7.E4 "43=0.2|5" 44=
nm=$(cd "$work/drain" && "$dump" --summary | tail -n 1 | cut -d, -f2)
verdict=$(awk -F, -v nm="$nm" 'NR > 1 { sum += $6; n++ }
    END { box = nm * 1.0e17 / 8.0; printf "%s: mean shown %.4g, gas in the box %.4g /m^3", (sum / n <= 1.05 * box ? "ok" : "denser"), sum / n, box }' "$work/drain/cells.csv")
[ "${verdict%%:*}" = ok ] || note_failure "drain: $verdict"
[ -z "$(kept_line drain)" ] || note_failure "drain: $(kept_line drain)"

# A dense gas of few molecules a cell (1599 molecules of 5E19 in 64 cells) whose samples hold two
# collisions or fewer a cell at output 1: its step once grew 1000-fold there (a collision time of 1E10 s)
# and the next pass reached the stop time, a step of some 60 collision times of the gas. Its cells now
# step within the collision time of the gas they hold, so the run goes on at steps of its gas's order to
# the stop time, and its last set shows the gas of the box in its cells (within 5 % over the 64 cells),
# with the log's count of the cells that keep a field no more than those that show one.
run jump 25=1.E22 27=0. $closed 39=5.E19 40=2.E-10 41=0 42=335. "43=1.|5" 44=
[ "$(grep -c "^output" "$work/jump/stdout.txt")" -gt 2 ] ||
    note_failure "jump: the step grew past the gas's collision time: $(cat "$work/jump/stdout.txt")"
if ! grep "DTM changes from" "$work/jump/DIAG.TXT" | awk '{ sub(/\r$/, ""); if ($6 + 0 > 10 * ($4 + 0)) bad = 1 } END { exit bad }'; then
    note_failure "jump: a step grew tenfold at an output: $(grep "DTM changes from" "$work/jump/DIAG.TXT" | head -3)"
fi
[ "$(shown jump)" -ge 60 ] || note_failure "jump: the last set shows a result in $(shown jump) of 64 cells"
kept=$(kept_line jump | awk '{ print $1 }')
[ -z "$kept" ] || [ "$kept" -le "$(shown jump)" ] ||
    note_failure "jump: $(shown jump) cells show a result; the log says: $(kept_line jump)"
verdict=$(awk -F, 'NR > 1 && $6 > 0 { sum += $6; n++ }
    END { box = 1599 * 5.0e19 / 8.0; m = n ? sum / n : 0; printf "%s: mean shown %.4g, the box %.4g /m^3", (m > 0.95 * box && m < 1.05 * box ? "ok" : "off"), m, box }' "$work/jump/cells.csv")
[ "${verdict%%:*}" = ok ] || note_failure "jump: $verdict"

# The final output a fifth of an interval past output 2, of one sample of some 25 molecules a cell:
# the cells keep output 2's field, and the log says so.
run short 27=0. $closed 39=5.E17 40=5.E-10 41=0 42=4.5E4 "43=1.|5" 44=
[ "$(grep -c "^output" "$work/short/stdout.txt")" -eq 3 ] || note_failure "short: not three outputs: $(cat "$work/short/stdout.txt")"
[ "$(shown short)" -ge 60 ] || note_failure "short: the last set shows a result in $(shown short) of 64 cells"
kept_line short | grep -q "^ $(shown short) cells show the field of output 2 (flow time 4.551405e-05 s): their window of 1 sample was too short" ||
    note_failure "short: $(shown short) cells show a result; the log says: $(kept_line short)"

end_checks "The last output keeps a field only for the gas it still stands for, on every path, and says so"
