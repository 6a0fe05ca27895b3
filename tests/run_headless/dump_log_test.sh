#!/usr/bin/env bash
# Usage: dump_log_test.sh <qr4t-headless> <qr4t-dump> <folder with QR4TD.DM1 and QR4SD.DM1> <work folder>
# The dump's scratch log is its own. It was written to one fixed name in the shared temporary folder,
# "qr4t-dump-diag.txt": a link planted there had its target overwritten with the log, a folder there
# made the dump fail, and two dumps at once shared the file. Now a link or a folder at that name is left
# alone, two dumps run side by side, and nothing of the log is left behind, also after a failed read.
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

# A folder without a set: the dump fails with status 1 and its log goes too.
(cd "$work/empty" && TMPDIR="$work/tmp" "$dump" --summary >/dev/null 2>"$work/empty.err")
[ $? -eq 1 ] || fail "qr4t-dump of a folder without a set did not end with status 1"
# It names itself, the folder and where sets are (it said only that it cannot open QR4TP.RES).
grep -q -F "qr4t-dump: no restart set in $work/empty" "$work/empty.err" && grep -q -F "run/<case>/earlier/" "$work/empty.err" ||
    fail "qr4t-dump of a folder without a set said: $(cat "$work/empty.err")"
[ "$(ls -A "$work/tmp")" = "qr4t-dump-diag.txt" ] || fail "the dumps left files in the temporary folder: $(ls -A "$work/tmp")"
[ -z "$(ls -A "$work/empty")" ] || fail "the failed dump wrote into the folder it reads"
echo "dump_log: the dump's log is its own and goes with it"
