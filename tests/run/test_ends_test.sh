#!/usr/bin/env bash
# Usage: test_ends_test.sh <work folder>
# A test that starts servers or X servers leaves no process behind when it is ended from outside at a
# moment when they run: by ctest's timeout, which SIGKILLs the test's process alone, and by the end of
# scripts/test, which sends SIGTERM to the test and to every process of its tree. The tests are run
# here as they are, each in a work folder of its own. The faults it was written for: SIGTERM 15 s into
# scripts/test --host -R '^run_' left an Xvfb of run_outcomes running (one that the stand-in's desktop
# step had started, whose starter had ended: no walk of the test's tree finds it), and ctest's timeout
# left all that the test had started running on: its runs, their Xvfb servers, and the interrupt
# test's script with its wineserver and Wine's service processes.
set -u
work=$1
source "$(dirname "$0")/../test_steps.sh"
# Should this test itself be ended, the tests it runs end with it.
end_with_test "$@"
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$work" && mkdir -p "$work" || fail "no work folder $work"

# The processes of the row (its test runs with $mark in its environment, which all that it starts
# inherits; the mark names this test's process as well, since another may run beside it), as
# "PID COMMAND" lines. Read here with grep, not with the tests' own watcher.
of_row() {
    local file p
    for file in $(grep -l -s -z -x "$mark" /proc/[0-9]*/environ); do
        p=${file#/proc/}
        p=${p%/environ}
        echo "$p $(tr '\0' ' ' 2>/dev/null <"/proc/$p/cmdline")"
    done
}
of_row_process() { grep -q -s -z -x "$mark" "/proc/$1/environ"; }
# The moments. An Xvfb of the row runs: the runs of run_outcomes have begun. An Xvfb of the row runs
# whose parent is none of the row's processes: it has left the test's tree (that of a run that the
# test killed, or the one that the stand-in's desktop step started, once that step has ended; under
# load the second can come minutes after the start). The interrupt test's script under test has said
# its display: its Xvfb, its wineserver and Wine's service processes run, and it starts notepad (the
# test signals it only once notepad runs).
xvfb_up() {
    local p
    for p in $(pgrep -x Xvfb); do of_row_process "$p" && return 0; done
    return 1
}
xvfb_outside_tree() {
    local p parent
    for p in $(pgrep -x Xvfb); do
        of_row_process "$p" || continue
        parent=$(sed 's/.*) [A-Z] \([0-9]*\) .*/\1/' "/proc/$p/stat" 2>/dev/null)
        [ -n "$parent" ] && ! of_row_process "$parent" && return 0
    done
    return 1
}
wine_started() { grep -q -s '^display' "$work/$row/out_INT.txt"; }
# Process $1's descendants, one a line.
descendants() {
    local child
    for child in $(ps -o pid= --ppid "$1"); do
        echo "$child"
        descendants "$child"
    done
}
none_left() { [ -z "$(of_row)" ]; }
# Kills what is left of the row, for the rows that follow (what it forks meanwhile too).
kill_row() {
    of_row | cut -d ' ' -f 1 | xargs -r kill -KILL 2>/dev/null
    none_left
}

# Each row: the test, the moment, and how it is ended: kill (SIGKILL to the test alone, as ctest's
# timeout ends it) or tree (SIGTERM to the test and its tree, as scripts/test ends it).
rows=(
    "run_outcomes_test.sh xvfb_up kill"
    "run_outcomes_test.sh xvfb_outside_tree tree"
    "interrupt_test.sh wine_started kill"
)
row=0
for line in "${rows[@]}"; do
    row=$((row + 1))
    read -r test moment how <<<"$line"
    name="$row: $test ended by $how at $moment"
    mark="TEST_ENDS_ROW=$$.$row"
    env "$mark" bash "$here/$test" "$work/$row" >"$work/$row.out" 2>&1 </dev/null &
    pid=$!
    begun=$SECONDS
    if ! within 1200 "$moment"; then
        note_failure "$name: the moment never came: $(cat "$work/$row.out")"
        kill -KILL "$pid"
    elif [ "$how" = kill ]; then
        kill -KILL "$pid"
    else
        # shellcheck disable=SC2046  # one process a word
        kill -TERM "$pid" $(descendants "$pid") 2>/dev/null
    fi
    wait "$pid" 2>/dev/null
    echo "$name: ended $((SECONDS - begun)) s after its start"
    # The test's watcher signals what it started at once and kills what runs on END_SECONDS later.
    if ! within $((END_SECONDS + 15)) none_left; then
        note_failure "$name: left running $((END_SECONDS + 15)) s after its end: $(of_row | paste -sd ';')"
        within 30 kill_row
    fi
done
end_checks "run_test_ends: tests ended by ctest's timeout or by scripts/test's end left no process behind"
