#!/usr/bin/env bash
# Usage: run_outcomes_test.sh <work folder>
# scripts/run tells a run's outcome truly. It runs here as it is, in a copy of the clone's scripts,
# tests and demonstration data, with stand-ins for the builds (cmake and ninja do nothing), for Debian's
# package list and for Wine (stand_in_wine.sh plays the program and the UI driver in seconds), on a real
# Xvfb. Each case names the fault it was written for:
#   - a program killed after its set-up, killed during it, or whose X server ended: the script polled
#     DIAG.TXT until its time limit, saved an all-black screenshot.png as a result and exited 0 (and
#     during the set-up started the UI driver again and again for 10 minutes); now it says so at once,
#     keeps no screenshot and exits 1;
#   - a run that reached its time limit before its outputs exited 0; now 1, with the outputs made;
#   - on a display a program stopped at a data error exited 0 (without one, 1): now 1 on both, and the
#     script names the file that the program's copy QR4TD.DAT came from;
#   - a demonstration data file edited in the run folder was overwritten by data/demo/ without a word;
#     now it is kept with the earlier run's files, and the script says where;
#   - a run that ended before its first output was listed with "results" (the restart set of time 0);
#   - a program that ended by itself with status 0 at the case's stop time, after fewer outputs than
#     asked for, was a failed run ("FAIL: the program ended (exit status 0)", status 1); now it finished;
#   - the outputs were counted from the log: a program killed between an output's line there and its
#     restart set's writing had "results of 1 output" with a set of time 0; now the set tells;
#   - a program that ended before it opened DIAG.TXT: "[: : integer expression expected" and "after
#     outputs"; now "after 0 outputs";
#   - the set-up's time limit did not name QR4T_RUN_SECONDS;
#   - every change of a data file's source (data/demo/ updated, a case folder mended) was reported as
#     a change in the run folder, with the advice to keep a changed case in a folder of its own; now
#     the record of the last copies tells the two apart;
#   - a second run in a run folder while one ran there moved the running program's files aside and
#     copied the data afresh; now it is refused at once, naming the run, and a killed run leaves
#     nothing that blocks (its Xvfb, which runs on, holds no lock);
#   - two runs of different cases shared one Wine prefix, where the UI driver of one closed the other
#     program's windows; now each run has a prefix of its own.
set -u
work=$1
source "$(dirname "$0")/../test_steps.sh"
clone=$(cd "$(dirname "$0")/../.." && pwd)
rm -rf "$work" && mkdir -p "$work" || fail "no work folder $work"

# A copy of the clone for each case ($1): what scripts/run reads, and build folders that hold what it
# looks for.
make_copy() {
    local root="$work/$1"
    mkdir -p "$root/tests/displays" "$root/data" "$root/build/host-release" \
        "$root/build/win-release/wineprefix/drive_c/windows/Fonts" || fail "no copy of the clone"
    cp -r "$clone/scripts" "$root/" && cp -r "$clone/data/demo" "$root/data/" &&
        cp "$clone/tests/test_steps.sh" "$root/tests/" && cp "$clone/tests/displays/e2e_steps.sh" "$root/tests/displays/" ||
        fail "cannot copy the clone"
    touch "$root/build/win-release/build.ninja" "$root/build/host-release/build.ninja" \
        "$root/build/win-release/qr4t.exe" "$root/build/win-release/uidriver.exe" \
        "$root/build/win-release/wineprefix/.qr4t-ready" "$root/build/win-release/wineprefix/drive_c/windows/Fonts/marlett.ttf"
    ln -s "$clone/tests/run/stand_in_wine.sh" "$root/build/host-release/qr4t-dump"
}

# The stand-ins on the PATH.
bin="$work/bin"
mkdir -p "$bin"
for name in wine wineserver wineboot; do ln -s "$clone/tests/run/stand_in_wine.sh" "$bin/$name"; done
printf '#!/bin/sh\nexit 0\n' >"$bin/cmake"
cp "$bin/cmake" "$bin/ninja"
# Every package asked about is installed.
printf '#!/bin/sh\nfor p; do case $p in -*) ;; *) echo "$p install ok installed" ;; esac; done\n' >"$bin/dpkg-query"
chmod +x "$bin"/*

# Runs scripts/run of copy $1 with the environment that follows (STAND_IN names the stand-in's part), at
# most 90 s; writes its standard output and error, exit status and seconds taken beside the copy.
run() {
    local copy=$1 start=$SECONDS
    shift
    env PATH="$bin:$PATH" "$@" timeout 90 "$work/$copy/scripts/run" >"$work/$copy.out" 2>&1 </dev/null
    echo $? >"$work/$copy.status"
    echo $((SECONDS - start)) >"$work/$copy.took"
}

# Checks the outcome of the run of copy $1: status $2, the text $3 in its output, at most $4 seconds.
expect() {
    local out status took
    out=$(cat "$work/$1.out") status=$(cat "$work/$1.status") took=$(cat "$work/$1.took")
    [ -n "${VERBOSE:-}" ] && echo "== $1 ($status, $took s)" && echo "$out"
    [ "$status" -eq "$2" ] || note_failure "$1: exit status $status, not $2: $out"
    grep -q -F -- "$3" <<<"$out" || note_failure "$1: the output does not say \"$3\": $out"
    [ "$took" -le "$4" ] || note_failure "$1: took $took s, more than $4"
}
folder() { echo "$work/$1/run/delta-wing"; }

# The failed runs, side by side, each in a copy of its own:
# a program that dies, before or after its set-up, or loses its X server: told at once, no screenshot;
# the time limit before the outputs: a failed run, with the outputs made;
# a data error: the same status with and without a display, and the source of the program's copy.
# Later, the ends that are counted from the files, in a second group of copies (a loaded machine
# could not run all at once within their limits):
# a program killed before the restart set of its output is written, or ended before its log: 0 outputs;
# a set-up past the time limit: the variable that gives more time is named;
# a program that ends by itself at the case's stop time, or where its moving wall reaches the far side
# of the box: a finished run, told as the program's log tells it.
start_copies() {
    local copy
    for copy in "$@"; do
        make_copy "$copy"
        case $copy in
            slow) run slow STAND_IN=slow QR4T_RUN_OUTPUTS=3 QR4T_RUN_SECONDS=15 DISPLAY= & ;;
            stuck) run stuck STAND_IN=stuck QR4T_RUN_SECONDS=5 DISPLAY= & ;;
            typo) run typo STAND_IN=typo DISPLAY= & ;;
            typo_on_display) run typo_on_display STAND_IN=typo STAND_IN_USER=1 DISPLAY=:stand-in & ;;
            *) run "$copy" STAND_IN="$copy" QR4T_RUN_OUTPUTS=50 QR4T_RUN_SECONDS=300 DISPLAY= & ;;
        esac
    done
}
start_copies dies dies_in_set_up x_gone slow typo typo_on_display

# Beside them, in one copy: a run as asked without a display, one on a display, then one whose run
# folder has an edited demonstration file and an edited program's copy of the other, which are kept
# with the earlier run's files and named (the copy that the edit left behind is no change of the user's).
make_copy good
run good STAND_IN=good QR4T_RUN_OUTPUTS=2 QR4T_RUN_SECONDS=30 DISPLAY=
expect good 0 "results of" 60
[ -s "$(folder good)/screenshot.png" ] || note_failure "good: no screenshot.png"
cp "$work/good.out" "$work/good_no_display.out"
run good STAND_IN=closed STAND_IN_USER=1 DISPLAY=:stand-in
expect good 0 "The run's files are in $(folder good)" 45
grep -q "Changed in" "$work/good.out" && note_failure "nothing changed, but: $(cat "$work/good.out")"
# A run that ended before its first output has only the restart set of time 0: no "results" (it was
# listed with the results and the command that dumps them).
grep -q -F "no results: the run ended before its first output; its restart set" "$work/good.out" &&
    ! grep -q "results of\|qr4t-dump" "$work/good.out" || note_failure "closed before an output: $(cat "$work/good.out")"
edited=$(folder good)
echo "an edit" >>"$edited/QR4TD.DM1"
echo "an edit" >>"$edited/QR4SD.DAT"
run good STAND_IN=closed STAND_IN_USER=1 DISPLAY=:stand-in
expect good 0 "Changed in the run folder: QR4TD.DM1 QR4SD.DAT" 45
kept=$(grep -l -x "an edit" "$edited"/earlier/*/QR4TD.DM1 2>/dev/null)
[ -n "$kept" ] || note_failure "edited: the edited QR4TD.DM1 is not kept in earlier/: $(ls -R "$edited/earlier")"
kept=$(dirname "$kept")
tail -n 1 "$kept/QR4SD.DAT" 2>/dev/null | grep -q -x "an edit" || note_failure "edited: the edited QR4SD.DAT is not kept with it"
[ -e "$kept/QR4TD.DAT" ] && note_failure "edited: the unchanged QR4TD.DAT was kept as a change"
grep -q -F "$kept/" "$work/good.out" || note_failure "edited: the output does not name $kept: $(cat "$work/good.out")"
cmp -s "$edited/QR4TD.DM1" "$work/good/data/demo/QR4TD.DM1" || note_failure "edited: the run's QR4TD.DM1 is not the demonstration's"
# The source changed (data/demo/ updated) and the run folder's copy is as it was copied: the copy goes
# with the earlier run's files, without the advice meant for an edit in the run folder.
cp "$edited/QR4TD.DM1" "$work/QR4TD.DM1.before"
echo "an update" >>"$work/good/data/demo/QR4TD.DM1"
run good STAND_IN=closed STAND_IN_USER=1 DISPLAY=:stand-in
expect good 0 "Changed in $work/good/data/demo since the last run: QR4TD.DM1; the last run's copies are kept" 45
grep -q "Changed in the run folder\|A changed case belongs" "$work/good.out" && note_failure "updated source: told as an edit: $(cat "$work/good.out")"
kept=$(grep -L -x "an update" "$edited"/earlier/*/QR4TD.DM1 2>/dev/null | xargs -r ls -t | head -n 1)
cmp -s "$kept" "$work/QR4TD.DM1.before" || note_failure "updated source: the last run's copy is not kept: $(ls -R "$edited/earlier")"
cmp -s "$edited/QR4TD.DM1" "$work/good/data/demo/QR4TD.DM1" || note_failure "updated source: the run has not the updated file"
# A run folder of an older scripts/run holds no record of the copies: a copy that differs from its
# source is kept, and either may have changed.
rm "$edited/.copies"
echo "another update" >>"$work/good/data/demo/QR4SD.DM1"
run good STAND_IN=closed STAND_IN_USER=1 DISPLAY=:stand-in
expect good 0 "Not as in $work/good/data/demo: QR4SD.DM1, and this run folder holds no record" 45
[ -f "$edited/.copies" ] || note_failure "no record of the copies after a run"

wait
start_copies unwritten ends_at_start stuck finished wall_end

# One run at a time in a run folder: a second start while a run goes on is refused at once, naming
# the run, with nothing moved or copied. The first run is then killed (SIGKILL to its process group;
# its Xvfb, in a session of its own, runs on): a third start runs.
make_copy held
held=$(folder held)
env PATH="$bin:$PATH" STAND_IN=good QR4T_RUN_OUTPUTS=1000 QR4T_RUN_SECONDS=80 DISPLAY= \
    setsid "$work/held/scripts/run" >"$work/held_first.out" 2>&1 </dev/null &
first=$!
for _ in $(seq 300); do
    grep -q "DTM changes" "$held/DIAG.TXT" 2>/dev/null && break
    sleep 0.1
done
# The first run's Xvfb, which runs on when the run is killed (the test ends it at the end).
display=$(cat "$held/stand_in_display")
xvfb=$(tr -d ' ' <"/tmp/.X${display#:}-lock")
# The data files, the record of their copies and the lock's file, as they are (name, inode, time).
untouched() { (cd "$held" && stat -c '%n %i %Y' -- QR4?D.D* .copies .run-lock | paste -sd ' '); }
before=$(untouched)
run held STAND_IN=good QR4T_RUN_OUTPUTS=1 QR4T_RUN_SECONDS=30 DISPLAY=
expect held 1 "is in use by scripts/run (pid $first, started" 10
[ -e "$held/earlier" ] && note_failure "held: a second start set files aside: $(ls -R "$held/earlier")"
[ "$(untouched)" = "$before" ] || note_failure "held: a second start changed the run folder: $before, then $(untouched)"
kill -KILL -- -"$first"
wait "$first" 2>/dev/null
its_xvfb() { tr '\0' ' ' <"/proc/$xvfb/cmdline" 2>/dev/null | grep -q "^Xvfb $display "; }
its_xvfb || note_failure "held: the killed run's Xvfb ended with it (the test needs it running)"
run held STAND_IN=good QR4T_RUN_OUTPUTS=1 QR4T_RUN_SECONDS=30 DISPLAY=
expect held 0 "results of" 45
its_xvfb && kill "$xvfb"

# Two runs of different cases at once from one clone: the first on a display, its set-up's windows
# left for a person; the second, without a display, must not close them.
make_copy pair
env PATH="$bin:$PATH" STAND_IN=good DISPLAY=:stand-in "$work/pair/scripts/run" >"$work/pair_first.out" 2>&1 </dev/null &
first=$!
view=$(source "$clone/tests/displays/e2e_steps.sh" && echo "$VIEW")
shown_view() { ls "$work"/pair/build/win-release/wineprefix/windows/*/"$view" 2>/dev/null; }
for _ in $(seq 300); do
    [ -n "$(shown_view)" ] && break
    sleep 0.1
done
[ -n "$(shown_view)" ] || note_failure "pair: the first program shows no 3-D view: $(cat "$work/pair_first.out")"
run pair STAND_IN=good QR4T_CASE=vacuum-system QR4T_RUN_OUTPUTS=1 QR4T_RUN_SECONDS=30 DISPLAY=
expect pair 0 "this run has the prefix $work/pair/build/win-release/prefixes/2/wineprefix" 45
[ -n "$(shown_view)" ] || note_failure "pair: the second run closed the first program's 3-D view"
grep -q "INITIAL STATE" "$(folder pair)/DIAG.TXT" && note_failure "pair: the second run answered the first program's set-up"
kill "$first"
wait "$first"

wait
for copy in dies dies_in_set_up x_gone; do
    case $copy in
        x_gone) said="FAIL: the X server of the run" ;;
        *) said="FAIL: the program ended (killed by signal KILL) after 0 outputs of the 50 asked for" ;;
    esac
    expect "$copy" 1 "$said" 45
    [ -e "$(folder "$copy")/screenshot.png" ] && note_failure "$copy: a screenshot.png was kept as a result"
done
expect slow 1 "FAIL: no more than 1 output after 15 s, 3 asked for" 60
expect unwritten 1 "FAIL: the program ended (killed by signal KILL) after 0 outputs of the 50 asked for" 45
expect unwritten 1 "no results: the run ended before the restart set of its first output was written" 45
expect ends_at_start 1 "FAIL: the program ended (exit status 0) after 0 outputs of the 50 asked for" 45
expect stuck 1 "FAIL: the set-up took more than 5 s (QR4T_RUN_SECONDS gives the run more time)" 45
expect finished 0 "The run finished at its stop time after 3 outputs (50 asked for)" 45
expect finished 0 "results of 3 outputs" 45
expect wall_end 0 "The run finished with its moving wall at the far side of the box after 3 outputs (50 asked for)" 45
for copy in unwritten ends_at_start finished; do
    grep -q "results of [1-9]\|integer expression" "$work/$copy.out" && [ $copy != finished ] &&
        note_failure "$copy: $(cat "$work/$copy.out")"
done
expect typo 1 "QR4TD.DAT is the program's copy of $(folder typo)/QR4TD.DM1, which scripts/run copied from $work/typo/data/demo/QR4TD.DM1" 45
expect typo_on_display 1 "FAIL: the program stopped (exit status 1)" 45
grep -q -F "copied from $work/typo_on_display/data/demo/QR4TD.DM1" "$work/typo_on_display.out" ||
    note_failure "typo on a display: the copy's source is not named: $(cat "$work/typo_on_display.out")"

end_checks "run_outcomes: scripts/run fails a program that dies or stops and a run past its limit, finishes one at its stop time, keeps edited data, runs one at a time in a folder and in a prefix"
