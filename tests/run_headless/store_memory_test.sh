#!/usr/bin/env bash
# Usage: store_memory_test.sh <qr4t-headless> <folder with the demonstrations> <work folder>
# A case whose initial fill no memory holds is refused at the start, by name, with status 1: the Vacuum
# System filled with the stream at the start, with a molecule weight FNUM of 65536 instead of 1E13
# (about 1E12 molecules), would otherwise grow the store by 10 % at a time through the scratch file
# EXTMOLS.SCR. A case that starts empty is not refused for the gas that may enter it later: the Vacuum
# System at FNUM 1.5E9 (about 8E7 molecules if its gas filled the box, far more than it comes to hold)
# was refused at once. Both demonstrations start and make their passes.
set -u
program=$1 demo=$2 work=$3
source "$(dirname "$0")/../test_steps.sh"

vacuum_case() {
    rm -rf "$1" && mkdir -p "$1" && cp "$demo/QR4TD.DM2" "$demo/QR4SD.DM2" "$1/"
}

# Line 45 of QR4TD.DM2 is the molecule weight, line 43 the initial state.
set_fnum() {
    sed -i "45s/^1E+13 /$2 /" "$1/QR4TD.DM2"
    grep -q "^$2 " "$1/QR4TD.DM2" || fail "line 45 of QR4TD.DM2 is not the molecule weight"
}

# The refusal: FNUM, its value, the count and the memory; before the first pass and its store growth.
vacuum_case "$work/filled65536"
set_fnum "$work/filled65536" 65536
sed -i '43s/^2 /1 /' "$work/filled65536/QR4TD.DM2"
grep -q '^1 .*the stream fills the box' "$work/filled65536/QR4TD.DM2" || fail "line 43 of QR4TD.DM2 is not the initial state"
# The timeout only guards against an endless growth: the refusal itself comes before any pass.
(cd "$work/filled65536" && timeout 600 "$program" --run-type 4 --passes 2 >/dev/null 2>"$work/filled65536.err")
status=$?
[ "$status" -eq 1 ] || fail "the filled FNUM 65536 vacuum case ended with status $status, not 1: $(cat "$work/filled65536.err")"
message=$(cat "$work/filled65536.err")
for part in "molecule weight FNUM" "value 65536" "the initial gas fills the box" "molecules in its flow volume" \
    "bytes of memory of this machine"; do
    case "$message" in
    *"$part"*) ;;
    *) fail "the refusal does not name \"$part\": $message" ;;
    esac
done
log="$work/filled65536/DIAG.TXT"
grep -q "value 65536" "$log" || fail "the refusal is not in DIAG.TXT"
grep -q "^ TIME" "$log" && fail "the filled FNUM 65536 vacuum case made a pass before it was refused"
grep -q "Maximum number of molecules is to be extended" "$log" && fail "the store grew before the refusal"
[ -e "$work/filled65536/EXTMOLS.SCR" ] && fail "a scratch file of the store was left"

# The demonstration as it is, and at FNUM 1.5E9 (its box starts empty), starts and makes its passes.
for fnum in 1E+13 1.5E9; do
    vacuum_case "$work/fnum$fnum"
    [ "$fnum" = 1E+13 ] || set_fnum "$work/fnum$fnum" "$fnum"
    (cd "$work/fnum$fnum" && timeout 600 "$program" --run-type 4 --passes 2 >/dev/null 2>"$work/fnum$fnum.err") ||
        fail "the Vacuum System at FNUM $fnum ended with status $?: $(cat "$work/fnum$fnum.err")"
    [ "$(grep -c '^ TIME' "$work/fnum$fnum/DIAG.TXT")" -eq 3 ] || fail "the Vacuum System at FNUM $fnum made no passes"
done
# A store that grows a tenth at a time until its arrays cannot be allocated stops with status 1 and takes
# its scratch files with it: the whole store, written to EXTMOLS.SCR (and the index to EXTMOLI.SCR with
# continuous indexing, line 54) before the allocation, was left in the run's folder (214 MB). The
# sanitized build's allocator refuses any block above 1 MB (the velocities of some 65,000 molecules; with
# continuous indexing 2 MB, the index of some 87,000, since the 60,000 of the demonstration's initial store
# take 1.4 MB), so that the Vacuum System at FNUM 1.5E9 meets the limit within its first passes.
if grep -q __asan_init "$program"; then
    for indexing in 0 1; do
        run="$work/grown$indexing"
        vacuum_case "$run"
        set_fnum "$run" 1.5E9
        sed -i "54s/^0 /$indexing /" "$run/QR4TD.DM2"
        grep -q "^$indexing .*continuous indexing" "$run/QR4TD.DM2" || fail "line 54 of QR4TD.DM2 is not the indexing"
        (cd "$run" && ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}allocator_may_return_null=1:max_allocation_size_mb=$((indexing + 1))" \
            timeout 600 "$program" --run-type 4 --passes 40 >/dev/null 2>"$run.err")
        status=$?
        [ "$status" -eq 1 ] || fail "the store grown to the allocator's limit (indexing $indexing) ended with status $status, not 1: $(cat "$run.err")"
        grep -q "^EXTEND_MNM: cannot allocate the molecule arrays for MNM = " "$run.err" ||
            fail "the store grown to the allocator's limit (indexing $indexing) did not stop on its allocation: $(cat "$run.err")"
        grep -q "Maximum number of molecules is to be extended" "$run/DIAG.TXT" ||
            fail "the store (indexing $indexing) stopped before it grew"
        for scratch in EXTMOLS.SCR EXTMOLI.SCR; do
            [ -e "$run/$scratch" ] && fail "the stop on the store's allocation (indexing $indexing) left $scratch of $(stat -c %s "$run/$scratch") bytes"
        done
    done
    grown="; a store grown to the allocator's limit stops and leaves no scratch file"
else
    grown="; the store's growth to its allocation limit is not tried (not the sanitized build)"
fi
echo "store_memory: the filled FNUM 65536 vacuum case is refused at the start, the demonstration starts at FNUM 1E13 and 1.5E9$grown"
