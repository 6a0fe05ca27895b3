#!/usr/bin/env bash
# Usage: gtest_under_wine.sh [--desktop <uidriver.exe>] <GoogleTest program of the win build> <its arguments>...
# Runs a test program of the win build under Wine, as ctest's command, and exits with its status.
# With --desktop the Wine desktop is brought up and held first (hold_desktop of test_steps.sh, with that
# UI driver), so that the program's windows find it up. A program that is the first Wine process of
# its session to need the desktop starts the desktop process itself and waits for it only so long: on
# a loaded machine it may give up, and then has no display driver for the rest of its life (see
# qr4t_start_desktop of scripts/env.sh), so that its first window fails. Fault: on two loaded cores the
# test programs of graphics_text and grid (and grid_x_clipboard's) ended so, "Failed to create window
# - aborting.", where the tests that held the desktop passed. Wine's
# server ends a process with SIGKILL when its Unix side has not exited about a second after its last
# Windows thread ended; on a loaded machine the end of a program that had passed (and returned 0 on the
# Windows side) took longer, and ctest reported "Subprocess killed". A SIGKILL after a run without a
# failure is that end: the program's pass stands, and a line says so. Every other status is the
# program's own.
# The run is read from the report that GoogleTest writes whole at the end of the run
# (--gtest_output=xml, in the working folder, deleted afterwards), not from its summary lines: with
# --gtest_brief=1 a failure outside a test prints no "[  FAILED  ]" line. That report (GoogleTest 1.12)
# records the failures of tests only: one in SetUpTestSuite, TearDownTestSuite or an environment shows
# there as skipped tests or not at all, and is told by GoogleTest's report of the failure in the
# program's output ("FILE:LINE: Failure"). A pass after SIGKILL is thus: the report is whole (its last
# line "</testsuites>"), counts no failure and holds none, and the output reports none.
# The program's output goes to a file, shown when it has ended: a pipe (| tee) was held open by the
# processes that the program starts and that outlive it (Wine's desktop process, Wine's services when
# no others had started them), and the script waited for them. What the program started is ended on
# the way out, and Wine's services, when they must start, start with their output on /dev/null
# (wine_test of test_steps.sh).
set -u
source "$(dirname "$0")/../test_steps.sh"
wine_test "$@"
if [ "${1:-}" = --desktop ]; then
    driver=$2
    shift 2
    hold_desktop
fi
output=$(mktemp)
result=$(mktemp -p . gtest_result_XXXXXX.xml) || exit 1
result=${result#./}
trap 'rm -f "$output" "$result"; end_own_processes' EXIT
: >"$result"
wine "$@" --gtest_output="xml:$result" >"$output" 2>&1
status=$?
cat "$output"
whole_pass() {
    tail -n 1 "$result" | tr -d '\r' | grep -q -x '</testsuites>' &&
        grep -q '^<testsuites tests="[0-9]*" failures="0" .*errors="0"' "$result" &&
        ! grep -q '<failure' "$result" &&
        ! tr -d '\r' <"$output" | grep -q ': Failure$'
}
if [ "$status" -eq 137 ] && whole_pass; then
    echo "gtest_under_wine.sh: Wine's server ended the program with SIGKILL after GoogleTest's report of a" \
        "run without a failure, while its Unix side was exiting (a loaded machine): the tests passed"
    status=0
fi
exit "$status"
