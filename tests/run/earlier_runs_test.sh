#!/usr/bin/env bash
# Usage: earlier_runs_test.sh <work folder>
# The run folder's earlier/ of scripts/run, with a stand-in for the program that writes a run's files:
# a good run (restart set, summaries, pictures, screenshot), then two failed ones (a data file with a
# typo: only the log; a run stopped after 20 s: log and summaries). Each later run sets the earlier
# aside as scripts/run does; the good run's files must come through both failed runs byte for byte
# (earlier/ used to hold one run, so the second failed run took the good run's place). Files that an
# older scripts/run left loose in earlier/ get a folder of their own.
set -u
work=$1
source "$(dirname "$0")/../test_steps.sh"
source "$(dirname "$0")/../../scripts/env.sh"

rm -rf "$work" && mkdir -p "$work/run" && cd "$work/run" || fail "no work folder $work"

# The stand-in: a run with results ($1 = good), one that stopped before its first output (log and
# summaries) or one refused at its data (the log alone). Every file holds the run's name.
stand_in() {
    echo "$2 log" >DIAG.TXT
    case $1 in
        good)
            for f in QR4TD.TXT QR4SD.TXT QR4TP.RES QR4TM1.RES QR4TSET.TXT DSCELLS.BMP D3D0001.BMP screenshot.png; do
                echo "$2 $f" >"$f"
            done
            ;;
        stopped) echo "$2 summary" >QR4TD.TXT ;;
    esac
    echo "options" >QR4T.CFG
}

# A loose file of an older scripts/run's earlier/, which held one run.
mkdir earlier && echo "older loose" >earlier/DIAG.TXT

stand_in good first
good=$(ls | grep -v '^earlier$\|^QR4T.CFG$' | sort | paste -sd ' ')
qr4t_keep_earlier_run >/dev/null || fail "setting the good run aside failed"
stand_in refused second
qr4t_keep_earlier_run >/dev/null || fail "setting the first failed run aside failed"
stand_in stopped third
qr4t_keep_earlier_run >/dev/null || fail "setting the second failed run aside failed"

[ "$(ls)" = "$(printf 'QR4T.CFG\nearlier')" ] || note_failure "the run folder holds more than the options file and earlier/: $(ls | paste -sd ' ')"
[ "$(find earlier -maxdepth 1 -type f | wc -l)" -eq 0 ] || note_failure "loose files in earlier/"
folders=$(find earlier -mindepth 1 -maxdepth 1 -type d | wc -l)
[ "$folders" -eq 4 ] || note_failure "earlier/ holds $folders folders, not 4 (the older run, the good run, two failed ones)"

# Each run is found whole in one folder of its own, named for its time.
holder() { grep -l -x "$1 log" earlier/*/DIAG.TXT 2>/dev/null | xargs -r -n 1 dirname; }
for run in first second third "older loose"; do
    case $run in "older loose") pattern="older loose" ;; *) pattern="$run log" ;; esac
    [ "$(grep -l -x "$pattern" earlier/*/DIAG.TXT | wc -l)" -eq 1 ] || note_failure "the $run run's log is not in one folder of earlier/"
done
kept=$(holder first)
if [ -z "$kept" ]; then
    note_failure "the good run is gone from earlier/"
else
    [[ $kept =~ ^earlier/[0-9]{4}-[0-9]{2}-[0-9]{2}_[0-9]{2}-[0-9]{2}-[0-9]{2}(_[0-9]+)?$ ]] ||
        note_failure "the good run's folder is not named for its time: $kept"
    [ "$(ls "$kept" | sort | paste -sd ' ')" = "$good" ] || note_failure "the good run's files in $kept: $(ls "$kept" | paste -sd ' ')"
    for f in $good; do
        [ "$(cat "$kept/$f")" = "$([ "$f" = DIAG.TXT ] && echo "first log" || echo "first $f")" ] ||
            note_failure "$kept/$f is not the good run's"
    done
fi
[ "$(ls "$(holder third)" | sort | paste -sd ' ')" = "DIAG.TXT QR4TD.TXT" ] || note_failure "the stopped run's files"

# A folder never used before: nothing moves, nothing is made.
mkdir "$work/new" && (cd "$work/new" && qr4t_keep_earlier_run) || note_failure "a new folder was refused"
[ -z "$(ls -A "$work/new")" ] || note_failure "a new folder got $(ls -A "$work/new")"

# A file name with a blank moves with the others (the mover split names at blanks: mv failed, status 1).
mkdir "$work/blank" && cd "$work/blank" && echo "blank log" >DIAG.TXT && echo "a copy" >"screenshot copy.png"
qr4t_keep_earlier_run >/dev/null || note_failure "a run with \"screenshot copy.png\" was not set aside"
[ "$(ls -A)" = earlier ] || note_failure "the folder with \"screenshot copy.png\" holds $(ls -A | paste -sd ' ')"
[ "$(cat earlier/*/"screenshot copy.png" 2>/dev/null)" = "a copy" ] || note_failure "\"screenshot copy.png\" is not in earlier/"

# Files given (data files the user changed) move with the run's files, into the folder named for the run.
mkdir "$work/changed" && cd "$work/changed" && echo "changed log" >DIAG.TXT && echo "an edit" >QR4TD.DM1
touch -d "2001-02-03 04:05:06" DIAG.TXT
qr4t_keep_earlier_run QR4TD.DM1 >/dev/null || note_failure "a changed data file was not set aside"
[ "$QR4T_EARLIER_FOLDER" = earlier/2001-02-03_04-05-06 ] || note_failure "the changed file's folder is $QR4T_EARLIER_FOLDER"
[ "$(cat earlier/2001-02-03_04-05-06/QR4TD.DM1 2>/dev/null)" = "an edit" ] || note_failure "the changed QR4TD.DM1 is not kept with the run's files"

end_checks "run_earlier: a good run kept in earlier/ through two failed runs"
