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
#   - a restart set that qr4t-dump could not read was told as one of time 0 (the words were lost in a
#     subshell); now with qr4t-dump's words;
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
#     program's windows; now each run has a prefix of its own;
#   - two runs started together after a change of the sources built in one build folder at once (two
#     ninja processes there); now the second waits for the first's build, and says so;
#   - a program that ended with status 0 after an output was a finished run without its own word; now
#     the log's "...: the run is finished" tells it;
#   - a program that ended before its main window looked like any other end; now it is told as such,
#     with the end of its standard error (kept in the run folder, stderr.txt);
#   - a case folder was run in run/<its name>, which a folder named delta-wing shared with the
#     demonstration and two folders of one name shared with each other; a changed case folder was named
#     by the run folder's names of its files (QR4TD.DM1 for QR4TD.DAT);
#   - an X server of the run that ended before the Wine desktop came up held the run in the desktop's
#     tries for its whole time limit (20 minutes) without a word, and the tries went on on another
#     run's Xvfb that had taken the display's number; now the run fails at once, naming its X server,
#     and starts no program;
#   - a program that ended before its main window with Wine's words that the desktop process failed to
#     start failed the run; now it is started once more (once), and the script says so;
#   - a second run said that it waited for another build while that one only checked an up-to-date
#     build, and "Building what changed" never showed after a source change; now the wait is told
#     only while the other builds, and a build of a configured folder says that it builds;
#   - a good run ended with the run's files and the log's last lines: now a last line says it went as
#     asked;
#   - a Wine desktop whose tries each gave up at once failed the run after 5 tries, some seconds on a
#     loaded machine; now the tries go on until their bound by the clock, and the run goes on once the
#     desktop is up.
# No check counts seconds: a loaded machine stretches every step of these runs, so each run is given a
# time limit that load cannot reach, but for the rows that are about the limit.
set -u
work=$1
source "$(dirname "$0")/../test_steps.sh"
# The runs' Xvfb servers end with the test, however it ends: those of runs the test killed, and those
# that the stand-in's desktop step starts, run on when their starters have ended.
end_with_test "$@"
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

# The stand-ins on the PATH. cmake --build builds when the build folder holds "stale" (a source has
# changed since its last build): the build goes on until the file $STAND_IN_BUILD_HOLD exists, and a
# build that starts while another runs in the folder is noted in "overlapping-builds" there. A build
# that is up to date is checked until the file $STAND_IN_CHECK_HOLD exists, when that is set (the
# folder holds "checking" meanwhile).
bin="$work/bin"
mkdir -p "$bin"
for name in wine wineserver wineboot; do ln -s "$clone/tests/run/stand_in_wine.sh" "$bin/$name"; done
cat >"$bin/cmake" <<'EOF'
#!/usr/bin/env bash
[ "$1" = --build ] || exit 0
dir=$2
if [ ! -e "$dir/stale" ]; then
    [ -n "${STAND_IN_CHECK_HOLD:-}" ] || exit 0
    mkdir "$dir/checking"
    until [ -e "$STAND_IN_CHECK_HOLD" ]; do sleep 0.1; done
    rmdir "$dir/checking"
    exit 0
fi
mkdir "$dir/building" 2>/dev/null || echo "$$" >>"$dir/overlapping-builds"
echo "[1/1] Linking CXX executable qr4t.exe"
until [ -e "${STAND_IN_BUILD_HOLD:-/}" ]; do sleep 0.1; done
rm -f "$dir/stale"
rmdir "$dir/building" 2>/dev/null
exit 0
EOF
# Every package asked about is installed.
printf '#!/bin/sh\nfor p; do case $p in -*) ;; *) echo "$p install ok installed" ;; esac; done\n' >"$bin/dpkg-query"
chmod +x "$bin"/*

# Runs scripts/run of copy $1 with the environment that follows (STAND_IN names the stand-in's part),
# then, after "--", its arguments; writes its standard output and error and exit status beside the
# copy ($name.out and $name.status, $name being $RUN_AS or the copy). A run that outlives its time
# limit (QR4T_RUN_SECONDS, 1200 s when not given) by START_SECONDS is ended (status 124): the script
# should have ended it.
run() {
    local copy=$1 environment=() limit=1200
    shift
    while [ $# -gt 0 ] && [ "$1" != -- ]; do
        environment+=("$1")
        [[ $1 == QR4T_RUN_SECONDS=* ]] && limit=${1#*=}
        shift
    done
    [ $# -gt 0 ] && shift
    local name=${RUN_AS:-$copy}
    env PATH="$bin:$PATH" "${environment[@]}" timeout $((limit + START_SECONDS)) "$work/$copy/scripts/run" "$@" \
        >"$work/$name.out" 2>&1 </dev/null
    echo $? >"$work/$name.status"
}

# Checks the outcome of the run $1 (a copy or a RUN_AS name): status $2, the text $3 in its output.
expect() {
    local out status
    out=$(cat "$work/$1.out") status=$(cat "$work/$1.status")
    [ -n "${VERBOSE:-}" ] && echo "== $1 ($status)" && echo "$out"
    [ "$status" -eq "$2" ] || note_failure "$1: exit status $status, not $2: $out"
    grep -q -F -- "$3" <<<"$out" || note_failure "$1: the output does not say \"$3\": $out"
}

# The time limit before the outputs: the slow program makes one output of the three asked for. The
# run is given 15 s; a loaded machine that keeps the set-up (or the first output) from coming within
# the limit makes another run with twice the limit, up to 240 s (the set-up's limit has a row of its
# own, stuck). The limit of the last run is kept in slow.limit.
run_slow() {
    local limit=15
    while :; do
        run slow STAND_IN=slow QR4T_RUN_OUTPUTS=3 QR4T_RUN_SECONDS=$limit DISPLAY=
        grep -q "the set-up took more than\|FAIL: no output after" "$work/slow.out" && [ $limit -lt 240 ] || break
        limit=$((limit * 2))
    done
    echo "$limit" >"$work/slow.limit"
}
folder() { echo "$work/$1/run/delta-wing"; }

# The failed runs, side by side, each in a copy of its own:
# a program that dies, before or after its set-up, or loses its X server: told at once, no screenshot;
# the time limit before the outputs: a failed run, with the outputs made;
# a data error: the same status with and without a display, and the source of the program's copy.
# Later, the ends that are counted from the files, in a second group of copies (a loaded machine
# could not run all at once within their limits):
# a program killed before the restart set of its output is written, or ended before its log: 0 outputs;
# one whose restart set cannot be read: qr4t-dump's words;
# a set-up past the time limit: the variable that gives more time is named;
# a program that ends by itself at the case's stop time, or where its moving wall reaches the far side
# of the box: a finished run, told as the program's log tells it.
start_copies() {
    local copy
    for copy in "$@"; do
        make_copy "$copy"
        case $copy in
            slow) run_slow & ;;
            stuck) run stuck STAND_IN=stuck QR4T_RUN_SECONDS=5 DISPLAY= & ;;
            typo) run typo STAND_IN=typo DISPLAY= & ;;
            typo_on_display) run typo_on_display STAND_IN=typo STAND_IN_USER=1 DISPLAY=:stand-in & ;;
            explorer_once | desktop_late) run "$copy" STAND_IN="$copy" QR4T_RUN_OUTPUTS=2 QR4T_RUN_SECONDS=300 DISPLAY= & ;;
            *) run "$copy" STAND_IN="$copy" QR4T_RUN_OUTPUTS=50 QR4T_RUN_SECONDS=300 DISPLAY= & ;;
        esac
    done
}
start_copies dies dies_in_set_up x_gone slow typo typo_on_display x_gone_at_desktop x_taken_at_desktop \
    explorer_once explorer_always desktop_late

# Beside them, in one copy: a run as asked without a display, one on a display, then one whose run
# folder has an edited demonstration file and an edited program's copy of the other, which are kept
# with the earlier run's files and named (the copy that the edit left behind is no change of the user's).
make_copy good
run good STAND_IN=good QR4T_RUN_OUTPUTS=2 QR4T_RUN_SECONDS=600 DISPLAY=
expect good 0 "results of"
[ -s "$(folder good)/screenshot.png" ] || note_failure "good: no screenshot.png"
last=$(tail -n 1 "$work/good.out")
[ "$last" = "scripts/run: the run went as asked: at least 2 outputs (QR4T_RUN_OUTPUTS) and the screenshot screenshot.png" ] ||
    note_failure "good: the last line is \"$last\""
cp "$work/good.out" "$work/good_no_display.out"
run good STAND_IN=closed STAND_IN_USER=1 DISPLAY=:stand-in
expect good 0 "The run's files are in $(folder good)"
last=$(tail -n 1 "$work/good.out")
[ "$last" = "scripts/run: the run went as asked: the program ran until its main window was closed (exit status 0)" ] ||
    note_failure "good on a display: the last line is \"$last\""
grep -q "Changed in" "$work/good.out" && note_failure "nothing changed, but: $(cat "$work/good.out")"
# A run that ended before its first output has only the restart set of time 0: no "results" (it was
# listed with the results and the command that dumps them).
grep -q -F "no results: the run ended before its first output; its restart set" "$work/good.out" &&
    ! grep -q "results of\|qr4t-dump" "$work/good.out" || note_failure "closed before an output: $(cat "$work/good.out")"
edited=$(folder good)
echo "an edit" >>"$edited/QR4TD.DM1"
echo "an edit" >>"$edited/QR4SD.DAT"
run good STAND_IN=closed STAND_IN_USER=1 DISPLAY=:stand-in
expect good 0 "Changed in the run folder: QR4TD.DM1 QR4SD.DAT"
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
expect good 0 "Changed in $work/good/data/demo since the last run: QR4TD.DM1; the last run's copies are kept"
grep -q "Changed in the run folder\|A changed case belongs" "$work/good.out" && note_failure "updated source: told as an edit: $(cat "$work/good.out")"
kept=$(grep -L -x "an update" "$edited"/earlier/*/QR4TD.DM1 2>/dev/null | xargs -r ls -t | head -n 1)
cmp -s "$kept" "$work/QR4TD.DM1.before" || note_failure "updated source: the last run's copy is not kept: $(ls -R "$edited/earlier")"
cmp -s "$edited/QR4TD.DM1" "$work/good/data/demo/QR4TD.DM1" || note_failure "updated source: the run has not the updated file"
# A run folder of an older scripts/run holds no record of the copies: a copy that differs from its
# source is kept, and either may have changed.
rm "$edited/.copies"
echo "another update" >>"$work/good/data/demo/QR4SD.DM1"
run good STAND_IN=closed STAND_IN_USER=1 DISPLAY=:stand-in
expect good 0 "Not as in $work/good/data/demo: QR4SD.DM1, and this run folder holds no record"
[ -f "$edited/.copies" ] || note_failure "no record of the copies after a run"

wait
start_copies unwritten unreadable ends_at_start ends_unfinished stuck finished wall_end wall_at_surface

# One run at a time in a run folder: a second start while a run goes on is refused at once (while
# the first still runs), naming the run, with nothing moved or copied. The first run is then killed
# (SIGKILL to its process group; its Xvfb, in a session of its own, runs on): a third start runs.
make_copy held
held=$(folder held)
env PATH="$bin:$PATH" STAND_IN=good QR4T_RUN_OUTPUTS=1000 DISPLAY= \
    setsid "$work/held/scripts/run" >"$work/held_first.out" 2>&1 </dev/null &
first=$!
await grep -q "DTM changes" "$held/DIAG.TXT" 2>/dev/null
# The first run's Xvfb, which runs on when the run is killed (the test ends it at the end).
display=$(cat "$held/stand_in_display")
xvfb=$(tr -d ' ' <"/tmp/.X${display#:}-lock")
# The data files, the record of their copies and the lock's file, as they are (name, inode, time).
untouched() { (cd "$held" && stat -c '%n %i %Y' -- QR4?D.D* .copies .run-lock | paste -sd ' '); }
before=$(untouched)
run held STAND_IN=good QR4T_RUN_OUTPUTS=1 QR4T_RUN_SECONDS=600 DISPLAY=
expect held 1 "is in use by scripts/run (pid $first, started"
kill -0 "$first" 2>/dev/null || note_failure "held: the second start ended after the first run: $(cat "$work/held_first.out")"
[ -e "$held/earlier" ] && note_failure "held: a second start set files aside: $(ls -R "$held/earlier")"
[ "$(untouched)" = "$before" ] || note_failure "held: a second start changed the run folder: $before, then $(untouched)"
kill -KILL -- -"$first"
wait "$first" 2>/dev/null
its_xvfb() { tr '\0' ' ' <"/proc/$xvfb/cmdline" 2>/dev/null | grep -q "^Xvfb $display "; }
its_xvfb || note_failure "held: the killed run's Xvfb ended with it (the test needs it running)"
run held STAND_IN=good QR4T_RUN_OUTPUTS=1 QR4T_RUN_SECONDS=600 DISPLAY=
expect held 0 "results of"
its_xvfb && kill "$xvfb"

# Two runs of different cases at once from one clone: the first on a display, its set-up's windows
# left for a person; the second, without a display, must not close them.
make_copy pair
env PATH="$bin:$PATH" STAND_IN=good DISPLAY=:stand-in "$work/pair/scripts/run" >"$work/pair_first.out" 2>&1 </dev/null &
first=$!
view=$(source "$clone/tests/displays/e2e_steps.sh" && echo "$VIEW")
shown_view() { ls "$work"/pair/build/win-release/wineprefix/windows/*/"$view" 2>/dev/null; }
await eval '[ -n "$(shown_view)" ]'
[ -n "$(shown_view)" ] || note_failure "pair: the first program shows no 3-D view: $(cat "$work/pair_first.out")"
run pair STAND_IN=good QR4T_CASE=vacuum-system QR4T_RUN_OUTPUTS=1 QR4T_RUN_SECONDS=600 DISPLAY=
expect pair 0 "this run has the prefix $work/pair/build/win-release/prefixes/2/wineprefix"
[ -n "$(shown_view)" ] || note_failure "pair: the second run closed the first program's 3-D view"
grep -q "INITIAL STATE" "$(folder pair)/DIAG.TXT" && note_failure "pair: the second run answered the first program's set-up"
kill "$first"
wait "$first"

# Two runs of different cases started together after a change of the sources: the first builds (the
# stand-in build goes on until the test lets it end); the second, started while it builds, waits for
# it and says so, naming the first; no two builds run in one folder at once. The builds end once the
# second has said that it waits, or has begun a build of its own (a fault).
make_copy builds
for kind in win host; do touch "$work/builds/build/$kind-release/stale"; done
hold="$work/builds_done"
env PATH="$bin:$PATH" STAND_IN=good STAND_IN_BUILD_HOLD="$hold" QR4T_RUN_OUTPUTS=1 DISPLAY= \
    "$work/builds/scripts/run" >"$work/builds_first.out" 2>&1 </dev/null &
first=$!
await test -d "$work/builds/build/win-release/building" ||
    note_failure "builds: the first run did not build: $(cat "$work/builds_first.out")"
run builds STAND_IN=good STAND_IN_BUILD_HOLD="$hold" QR4T_CASE=vacuum-system QR4T_RUN_OUTPUTS=1 DISPLAY= &
second=$!
await eval 'grep -q "waiting for another build" "$work/builds.out" || [ -e "$work/builds/build/win-release/overlapping-builds" ]'
touch "$hold"
wait "$first"
echo $? >"$work/builds_first.status"
wait "$second"
expect builds_first 0 "results of"
expect builds_first 0 "Building what changed in build/win-release: 1 step"
expect builds 0 "build/win-release: waiting for another build there (scripts/run (pid $first, building since"
for kind in win host; do
    overlapping="$work/builds/build/$kind-release/overlapping-builds"
    [ -e "$overlapping" ] && note_failure "builds: two builds at once in build/$kind-release: $(cat "$overlapping")"
done
[ "$(grep -c "waiting for another build" "$work/builds.out")" -le 2 ] || note_failure "builds: said more than once a folder that it waits: $(cat "$work/builds.out")"

# A run that finds its build up to date holds the build folder while it checks it: a second run waits
# for it without a word of a build, and neither says that it builds.
make_copy checks
hold="$work/checks_done"
env PATH="$bin:$PATH" STAND_IN=good STAND_IN_CHECK_HOLD="$hold" QR4T_RUN_OUTPUTS=1 DISPLAY= \
    "$work/checks/scripts/run" >"$work/checks_first.out" 2>&1 </dev/null &
first=$!
await test -d "$work/checks/build/win-release/checking" ||
    note_failure "checks: the first run did not check its build: $(cat "$work/checks_first.out")"
run checks STAND_IN=good STAND_IN_CHECK_HOLD="$hold" QR4T_CASE=vacuum-system QR4T_RUN_OUTPUTS=1 DISPLAY= &
second=$!
# The second run waits for the build folder's lock (its flock).
waits_for_lock() {
    local p
    for p in $(pgrep -f "$work/checks/scripts/run"); do [ "$p" != "$first" ] && pgrep -P "$p" -x flock && return 0; done
    return 1
}
await waits_for_lock >/dev/null || note_failure "checks: the second run did not wait for the build folder"
touch "$hold"
wait "$first"
echo $? >"$work/checks_first.status"
wait "$second"
expect checks_first 0 "results of"
expect checks 0 "results of"
grep -q "waiting for another build\|Building\|building" "$work/checks.out" "$work/checks_first.out" &&
    note_failure "checks: a word of a build that was up to date: $(cat "$work/checks_first.out" "$work/checks.out")"

# Case folders of the user's own: each has a run folder of its own, named in the first line; two
# folders of one name, and a folder named as a demonstration, are told apart by the record ".case" of
# the run folder. The rows: the case folder given (from the folder "cases"), the run folder it must
# have, the run's name in this test.
make_copy own
mkdir -p "$work/cases/a" "$work/cases/b"
for f in "$work/cases/a/mine" "$work/cases/b/mine" "$work/cases/delta-wing"; do
    mkdir -p "$f" && cp "$work/own/data/demo/QR4TD.DM1" "$f/QR4TD.DAT" && cp "$work/own/data/demo/QR4SD.DM1" "$f/QR4SD.DAT"
done
own_rows=(
    "a/mine|mine|own_a"
    "b/mine|mine-2|own_b"
    "a/mine|mine|own_a_again"
    "./delta-wing|delta-wing-2|own_delta"
)
for row in "${own_rows[@]}"; do
    IFS='|' read -r given expected name <<<"$row"
    (cd "$work/cases" && RUN_AS=$name run own STAND_IN=closed STAND_IN_USER=1 DISPLAY=:stand-in -- "$given")
    expect "$name" 0 "The run's files are in $work/own/run/$expected"
    first_line=$(head -n 1 "$work/$name.out")
    [ "$first_line" = "scripts/run: the case of the folder $work/cases/${given#./} runs in $work/own/run/$expected" ] ||
        note_failure "$name: the first line is \"$first_line\""
done
[ -d "$work/own/run/mine/earlier" ] || note_failure "own: the second run of a/mine is not in the run folder of its first"
# A bare demonstration name runs the demonstration, and names the case folder of that name there.
(cd "$work/cases" && RUN_AS=own_demo run own STAND_IN=closed STAND_IN_USER=1 DISPLAY=:stand-in -- delta-wing)
expect own_demo 0 "scripts/run: the demonstration delta-wing runs in $work/own/run/delta-wing (the case folder $work/cases/delta-wing is run as scripts/run ./delta-wing)"
# A mended case folder is named with the names it holds.
echo "a mend" >>"$work/cases/a/mine/QR4TD.DAT"
(cd "$work/cases" && RUN_AS=own_mended run own STAND_IN=closed STAND_IN_USER=1 DISPLAY=:stand-in -- a/mine)
expect own_mended 0 "Changed in $work/cases/a/mine since the last run: QR4TD.DAT; the last run's copies are kept"

wait
for copy in dies dies_in_set_up x_gone; do
    case $copy in
        x_gone) said="FAIL: the X server of the run" ;;
        *) said="FAIL: the program ended (killed by signal KILL) after 0 outputs of the 50 asked for" ;;
    esac
    expect "$copy" 1 "$said"
    [ -e "$(folder "$copy")/screenshot.png" ] && note_failure "$copy: a screenshot.png was kept as a result"
done
expect slow 1 "FAIL: no more than 1 output after $(cat "$work/slow.limit") s, 3 asked for"
expect unwritten 1 "FAIL: the program ended (killed by signal KILL) after 0 outputs of the 50 asked for"
expect unwritten 1 "no results: the run ended before the restart set of its first output was written"
# A restart set that qr4t-dump cannot read is told with its words (it was told as a set of time 0).
expect unreadable 1 "no results: its restart set (QR4TSET.TXT) cannot be read: qr4t-dump: no restart set in $(folder unreadable)"
expect ends_at_start 1 "FAIL: the program ended (exit status 0) before its main window showed (it opened no DIAG.TXT)"
grep -q "starting it once more" "$work/ends_at_start.out" &&
    note_failure "ends_at_start: started again without Wine's words of a failed start: $(cat "$work/ends_at_start.out")"
# A desktop process that failed to start: the program is started once more, and only once.
again="The program ended (exit status 0) before its main window, with Wine's words \"The explorer process failed to start.\": starting it once more"
expect explorer_once 0 "$again"
expect explorer_once 0 "scripts/run: the run went as asked"
expect explorer_always 1 "$again"
expect explorer_always 1 "FAIL: the program ended (exit status 0) before its main window showed (it opened no DIAG.TXT)"
[ "$(grep -c "starting it once more" "$work/explorer_always.out")" -eq 1 ] ||
    note_failure "explorer_always: not started once more, once: $(cat "$work/explorer_always.out")"
# A desktop that comes up after a half minute of tries that each gave up at once.
expect desktop_late 0 "scripts/run: the run went as asked"
# The run's X server ended before the desktop came up (and another took its display's number): the run
# fails, naming it, and starts no program.
for copy in x_gone_at_desktop x_taken_at_desktop; do
    expect "$copy" 1 "FAIL: the X server of the run (Xvfb on :"
    expect "$copy" 1 "which this run started) has ended: the Wine desktop cannot come up without it"
    [ -e "$(folder "$copy")/stand_in_display" ] && note_failure "$copy: the program was started on $(cat "$(folder "$copy")/stand_in_display")"
done
other=$(cat "$work/x_taken_at_desktop/build/win-release/wineprefix/stand_in_other_xvfb" 2>/dev/null)
[ -n "$other" ] && kill "$other" 2>/dev/null
expect ends_at_start 1 "  Failed to create window - aborting."
grep -q -x "Failed to create window - aborting." "$(folder ends_at_start)/stderr.txt" 2>/dev/null ||
    note_failure "ends_at_start: the run folder keeps no standard error of the program"
expect ends_unfinished 1 "FAIL: the program ended (exit status 0) after 3 outputs of the 50 asked for, and DIAG.TXT says nowhere that the run is finished"
expect stuck 1 "FAIL: the set-up took more than 5 s (QR4T_RUN_SECONDS gives the run more time)"
expect finished 0 "The run finished at its stop time after 3 outputs (50 asked for)"
expect finished 0 "results of 3 outputs"
expect wall_end 0 "The run finished with its moving wall near the far side of the box after 3 outputs (50 asked for)"
expect wall_at_surface 0 "The run finished with its moving wall near a surface in its path after 3 outputs (50 asked for)"
for copy in unwritten ends_at_start finished; do
    grep -q "results of [1-9]\|integer expression" "$work/$copy.out" && [ $copy != finished ] &&
        note_failure "$copy: $(cat "$work/$copy.out")"
done
expect typo 1 "QR4TD.DAT is the program's copy of $(folder typo)/QR4TD.DM1, which scripts/run copied from $work/typo/data/demo/QR4TD.DM1"
expect typo_on_display 1 "FAIL: the program stopped (exit status 1)"
grep -q -F "copied from $work/typo_on_display/data/demo/QR4TD.DM1" "$work/typo_on_display.out" ||
    note_failure "typo on a display: the copy's source is not named: $(cat "$work/typo_on_display.out")"

end_checks "run_outcomes: scripts/run fails a program that dies or stops and a run past its limit, finishes one at its stop time, keeps edited data, runs one at a time in a folder and in a prefix"
