#!/usr/bin/env bash
# Usage: store_memory_test.sh <qr4t-headless> <folder with the demonstrations> <work folder>
# A case whose molecules no memory holds is refused at the start, by name, with status 1: the Vacuum
# System with a molecule weight FNUM of 65536 instead of 1E13 passed the check of one step's entries,
# and pass 1 then grew the store by 10 % at a time through the scratch file EXTMOLS.SCR for ever
# (4.4E12 molecules in the filled box). The same case at its own FNUM starts.
set -u
program=$1 demo=$2 work=$3
source "$(dirname "$0")/../test_steps.sh"

vacuum_case() {
    rm -rf "$1" && mkdir -p "$1" && cp "$demo/QR4TD.DM2" "$demo/QR4SD.DM2" "$1/"
}

# The refusal: FNUM, its value, the count and the memory; before the first pass and its store growth.
vacuum_case "$work/fnum65536"
sed -i '45s/^1E+13 /65536 /' "$work/fnum65536/QR4TD.DM2"
grep -q '^65536 ' "$work/fnum65536/QR4TD.DM2" || fail "line 45 of QR4TD.DM2 is not the molecule weight"
# The timeout only guards against the endless growth: the refusal itself comes before any pass.
(cd "$work/fnum65536" && timeout 600 "$program" --run-type 4 --passes 2 >/dev/null 2>"$work/fnum65536.err")
status=$?
[ "$status" -eq 1 ] || fail "the FNUM 65536 vacuum case ended with status $status, not 1: $(cat "$work/fnum65536.err")"
message=$(cat "$work/fnum65536.err")
for part in "molecule weight FNUM" "value 65536" "molecules in its flow volume" "bytes of memory of this machine"; do
    case "$message" in
    *"$part"*) ;;
    *) fail "the refusal does not name \"$part\": $message" ;;
    esac
done
log="$work/fnum65536/DIAG.TXT"
grep -q "value 65536" "$log" || fail "the refusal is not in DIAG.TXT"
grep -q "^ TIME" "$log" && fail "the FNUM 65536 vacuum case made a pass before it was refused"
grep -q "Maximum number of molecules is to be extended" "$log" && fail "the store grew before the refusal"
[ -e "$work/fnum65536/EXTMOLS.SCR" ] && fail "a scratch file of the store was left"

# The demonstration as it is starts and makes its passes.
vacuum_case "$work/fnum1e13"
(cd "$work/fnum1e13" && timeout 600 "$program" --run-type 4 --passes 2 >/dev/null 2>"$work/fnum1e13.err") ||
    fail "the Vacuum System at its own FNUM ended with status $?: $(cat "$work/fnum1e13.err")"
[ "$(grep -c '^ TIME' "$work/fnum1e13/DIAG.TXT")" -eq 3 ] || fail "the Vacuum System at its own FNUM made no passes"
echo "store_memory: the FNUM 65536 vacuum case is refused at the start, the demonstration starts"
