#!/usr/bin/env bash
# Usage: gtest_under_wine.sh <GoogleTest program of the win build> <its arguments>...
# Runs a test program of the win build under Wine, as ctest's command, and exits with its status. Wine's
# server ends a process with SIGKILL when its Unix side has not exited about a second after its last
# Windows thread ended; on a loaded machine the end of a program that had printed GoogleTest's
# "[  PASSED  ] 9 tests." (and returned 0 on the Windows side) took longer, and ctest reported
# "Subprocess killed". A SIGKILL that comes after GoogleTest's summary of a run without a failure is
# that end: the program's pass stands, and a line says so. Every other status is the program's own.
set -u
output=$(mktemp)
trap 'rm -f "$output"' EXIT
wine "$@" 2>&1 | tee "$output"
status=${PIPESTATUS[0]}
if [ "$status" -eq 137 ] && grep -q '^\[  PASSED  \] [0-9]* tests\?\.' "$output" &&
    ! grep -q '^\[  FAILED  \]' "$output"; then
    echo "gtest_under_wine.sh: Wine's server ended the program with SIGKILL after GoogleTest's summary," \
        "while its Unix side was exiting (a loaded machine): the tests passed"
    status=0
fi
exit "$status"
