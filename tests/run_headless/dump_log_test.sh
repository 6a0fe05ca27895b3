#!/usr/bin/env bash
# Usage: dump_log_test.sh <qr4t-headless> <qr4t-dump> <folder with QR4TD.DM1 and QR4SD.DM1> <work folder>
# The dump's scratch log is its own. It was written to one fixed name in the shared temporary folder,
# "qr4t-dump-diag.txt": a link planted there had its target overwritten with the log, a folder there
# made the dump fail, and two dumps at once shared the file. Now a link or a folder at that name is left
# alone, two dumps run side by side, and nothing of the log is left behind, also after a failed read.
# And --cells prints the sample of a cell too small for results (below).
set -u
program=$1 dump=$2 case_dir=$3 work=$4
source "$(dirname "$0")/../test_steps.sh"

rm -rf "$work" && mkdir -p "$work/set" "$work/tmp" "$work/empty"
cp "$case_dir/QR4TD.DM1" "$case_dir/QR4SD.DM1" "$work/set/"
(cd "$work/set" && "$program" --run-type 3 --passes 2 >/dev/null) || fail "the run that writes a set ended with status $?"
expected=$(cd "$work/set" && TMPDIR="$work/tmp" "$dump" --summary) || fail "qr4t-dump --summary failed"
[ -z "$(ls -A "$work/tmp")" ] || fail "the dump left files in the temporary folder: $(ls -A "$work/tmp")"

# A link at the old name, to a file of the user's: the file keeps its bytes and the link stays.
echo "the user's own file" >"$work/victim.txt"
ln -s "$work/victim.txt" "$work/tmp/qr4t-dump-diag.txt"
got=$(cd "$work/set" && TMPDIR="$work/tmp" "$dump" --summary) || fail "qr4t-dump with a link at the old log failed"
[ "$got" = "$expected" ] || fail "qr4t-dump with a link at the old log printed $got"
[ "$(cat "$work/victim.txt")" = "the user's own file" ] || fail "the dump wrote into the file a link pointed to"
[ -L "$work/tmp/qr4t-dump-diag.txt" ] || fail "the planted link is gone"

# A folder at the old name does not fail the dump.
rm "$work/tmp/qr4t-dump-diag.txt" && mkdir "$work/tmp/qr4t-dump-diag.txt"
got=$(cd "$work/set" && TMPDIR="$work/tmp" "$dump" --summary) || fail "qr4t-dump with a folder at the old log failed"
[ "$got" = "$expected" ] || fail "qr4t-dump with a folder at the old log printed $got"

# Two dumps at once each read the set whole.
(cd "$work/set" && TMPDIR="$work/tmp" "$dump" --cells >"$work/cells1.csv") &
first=$!
(cd "$work/set" && TMPDIR="$work/tmp" "$dump" --cells >"$work/cells2.csv") &
second=$!
wait $first || fail "the first of two dumps at once failed"
wait $second || fail "the second of two dumps at once failed"
cmp -s "$work/cells1.csv" "$work/cells2.csv" || fail "two dumps at once printed different cells"

# --cells of a cell whose sample is too small for results: its columns are 0, but its sample_size is the
# sample it holds, the sum of its species' samples that --species prints. Fault: every such cell printed
# sample_size 0 beside a non-zero sample in --species, and --help said nothing of it. The small case with
# two species and few molecules (FNUM 1.25E18, some 10 a cell) leaves cells on both sides of the threshold.
mkdir -p "$work/small"
awk 'NR == 13 { print "2         number of species"; next }
     NR == 23 { print; print ""; print "3.E-10    species 2: an atom"; print "273."; print "0.75"; print "6.63E-26"
                print "0         no rotation"; next }
     NR == 30 { print "0.7       fraction of species 1"; print "0.3       fraction of species 2"; next }
     NR == 39 { print "1.25E18   FNUM"; next }
     { print }' "$case_dir/QR4TD.DM1" >"$work/small/QR4TD.DM1" && cp "$case_dir/QR4SD.DM1" "$work/small/" ||
    fail "no small case"
(cd "$work/small" && "$program" --run-type 3 --passes 30 >/dev/null) || fail "the run of the small case ended with status $?"
(cd "$work/small" && TMPDIR="$work/tmp" "$dump" --cells >"$work/small_cells.csv" &&
    TMPDIR="$work/tmp" "$dump" --species >"$work/small_species.csv") || fail "qr4t-dump of the small case failed"
threshold=50
checked=$(awk -F, -v threshold=$threshold '
    FNR == 1 { next }
    FILENAME ~ /species/ { species[$1] += $3; next }
    {
        results = 0
        for (f = 6; f <= NF; ++f) if ($f != 0) results = 1
        if ($5 != species[$1]) print "FAIL: cell " $1 ": sample_size " $5 ", its species samples " species[$1]
        else if ($5 <= threshold && results) print "FAIL: cell " $1 ": a sample of " $5 " with results"
        else if ($5 > threshold && !($6 > 0)) print "FAIL: cell " $1 ": a sample of " $5 " without results"
        else if ($5 <= threshold) small++
        else large++
    }
    END { print small + 0, large + 0 }' "$work/small_species.csv" "$work/small_cells.csv")
grep -q "^FAIL: " <<<"$checked" && fail "qr4t-dump --cells misstates the samples of cells:
$(grep "^FAIL: " <<<"$checked" | head -n 5)"
read -r small large <<<"$(tail -n 1 <<<"$checked")"
echo "dump_log: the small case has $small cells with a sample of $threshold or fewer, $large with more"
((small > 0 && large > 0)) || fail "the small case has no cells on both sides of the threshold ($small, $large)"
"$dump" --help | tr '\n' ' ' | tr -s ' ' | grep -q "no result from a sample of $threshold molecules or fewer: such a cell prints 0 in every column but sample_size" ||
    fail "qr4t-dump --help does not say which cells print zeros"

# A folder without a set: the dump fails with status 1 and its log goes too.
(cd "$work/empty" && TMPDIR="$work/tmp" "$dump" --summary >/dev/null 2>"$work/empty.err")
[ $? -eq 1 ] || fail "qr4t-dump of a folder without a set did not end with status 1"
# It names itself, the folder and where sets are (it said only that it cannot open QR4TP.RES).
grep -q -F "qr4t-dump: no restart set in $work/empty" "$work/empty.err" && grep -q -F "run/<case>/earlier/" "$work/empty.err" ||
    fail "qr4t-dump of a folder without a set said: $(cat "$work/empty.err")"
[ "$(ls -A "$work/tmp")" = "qr4t-dump-diag.txt" ] || fail "the dumps left files in the temporary folder: $(ls -A "$work/tmp")"
[ -z "$(ls -A "$work/empty")" ] || fail "the failed dump wrote into the folder it reads"
echo "dump_log: the dump's log is its own and goes with it; a small cell's sample is printed"
