#!/usr/bin/env bash
# A program that ends before its first window is told from a slow one, by the tests' start of a program
# (start_program and await_window of tests/test_steps.sh) and by the UI driver's own start step.
# Fault: a start that ended at once looked like a slow one: the wait for its window ran on to its time
# limit and then said only that no window had the title, with the program's status and message lost.
# A start that ends before its window with Wine's words that something failed to start (the desktop
# process, on a loaded machine) is made once more, once, and the test says so.
# Usage: program_start_test.sh <show_test_dialog.exe> <uidriver.exe> <work folder>
set -u
dialog=$1
driver=$2
work=$3
source "$(dirname "$0")/../test_steps.sh"
# All that the test starts ends with it, and Wine's services start with their output on /dev/null.
wine_test "$@"

rm -rf "$work" && mkdir -p "$work" && cd "$work" || fail "no work folder $work"

# Each case runs in a shell of its own, whose failure ends it: PROGRAM|TITLE|its expected words. The
# wait for a program that ends is given the whole of START_SECONDS, and ends with the program: a start
# of Wine on two loaded cores takes far more than the 20 s that the slow one, which runs on, is given.
# The UI driver with a step that fails at once stands for a program that ends before its window (status
# 1, its message on standard error); Wine's command interpreter writing DIAG.TXT and ending with status
# 3 for one that ends after its main window (the program opens DIAG.TXT right after it); the test
# dialog, which shows "QR4T Test Dialog", for a slow one whose window has another title; Wine's command
# interpreter writing Wine's words of a desktop process that failed to start, and ending with status 1,
# for a start that fails so at each start.
cases=(
    "$driver exit|QR4T Test Dialog|FAIL: waiting for \"QR4T Test Dialog\": the program ended (exit status 1) before its main window opened|uidriver: exit: no program started"
    "cmd /c echo log>DIAG.TXT&exit 3|QR4T Test Dialog|FAIL: waiting for \"QR4T Test Dialog\": the program ended (exit status 3) after its main window opened|It wrote nothing to its standard error"
    "$dialog|No such title|the program runs on (it is slow, not ended)|timed out on \"No such title\""
    "cmd /c echo The explorer process failed to start. 1>&2&exit 1|QR4T Test Dialog|the program ended (exit status 1) before its window, with Wine's words \"The explorer process failed to start.|: starting it once more|FAIL: waiting for \"QR4T Test Dialog\": the program ended (exit status 1) before its main window opened"
)
# What a case says goes to a file, not a pipe: a Wine service process that the case starts keeps a pipe
# open after the case has ended. Its shell is named for this script ($0): a desktop that never came up
# in the session names the case by it among the tests that it failed (hold_desktop).
n=0
for c in "${cases[@]}"; do
    IFS='|' read -r command title words <<<"$c"
    n=$((n + 1))
    mkdir -p "$work/case_$n" || fail "no folder $work/case_$n"
    seconds=$START_SECONDS
    [[ $words == *"the program runs on"* ]] && seconds=20
    bash -c 'source "$1"; work=$2; driver=$3; START_SECONDS=$6; on_fail() { kill "$QR4T_PROGRAM" 2>/dev/null; }
        cd "$work" && start_program $4; await_window "$5"' "${0##*/}" "$(dirname "$0")/../test_steps.sh" "$work/case_$n" \
        "$driver" "$command" "$title" "$seconds" >"$work/case_$n/said.txt" 2>&1 && fail "waiting for \"$title\" of $command did not fail"
    said=$(cat "$work/case_$n/said.txt")
    while [ -n "$words" ]; do
        expected=${words%%|*}
        [[ $said == *"$expected"* ]] || fail "waiting for \"$title\" of $command did not say \"$expected\": $said"
        [[ $words == *'|'* ]] && words=${words#*|} || words=""
    done
    [[ $command != *"failed to start"* ]] || [ "$(grep -c "starting it once more" <<<"$said")" -eq 1 ] ||
        fail "$command was not started once more, once: $said"
    echo "$command: $said"
done

# The driver's wait for a window of the program it started itself ends when that program ends.
wine "$driver" start "$driver" exit wait "QR4T Test Dialog" "$START_SECONDS" >"$work/driver.txt" 2>&1 && fail "the driver's wait did not fail"
said=$(cat "$work/driver.txt")
[[ $said == *'the started program ended (exit status 1) before "QR4T Test Dialog" showed'* ]] ||
    fail "the driver's wait for a window of a program that ended said: $said"
echo "uidriver start: $said"
echo "program_start: passed"
