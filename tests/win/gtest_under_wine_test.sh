#!/usr/bin/env bash
# Usage: gtest_under_wine_test.sh <work folder>
# gtest_under_wine.sh, which runs the win build's test programs for ctest, with a stand-in wine on the
# PATH that prints what a test program prints and ends as the row says. Fault: a program that had
# passed and was ended by Wine's server (SIGKILL) while exiting on a loaded machine failed its test as
# "Subprocess killed"; a SIGKILL in any other place, and every other status, must stand.
set -u
work=$1
source "$(dirname "$0")/../test_steps.sh"
rm -rf "$work" && mkdir -p "$work/bin" || fail "no work folder $work"
cat >"$work/bin/wine" <<'END'
#!/usr/bin/env bash
# Prints the lines of $STAND_IN_LINES (separated by "|"), then ends as $STAND_IN_END says: killed
# (SIGKILL) or a status.
tr '|' '\n' <<<"$STAND_IN_LINES"
[ "$STAND_IN_END" = killed ] && kill -KILL $$
exit "$STAND_IN_END"
END
chmod +x "$work/bin/wine"

passed="[==========] 9 tests from 5 test suites ran. (12174 ms total)|[  PASSED  ] 9 tests."
failed="[  FAILED  ] View3DWin.ViewAfterDataInput (25811 ms)|[==========] 9 tests from 5 test suites ran. (12174 ms total)|[  PASSED  ] 8 tests.|[  FAILED  ] 1 test, listed below:"
# The rows: name, the program's lines, its end, the status the script must give.
rows=(
    "killed_after_the_pass|$passed|killed|0"
    "killed_before_the_summary|[ RUN      ] View3DWin.ViewAfterDataInput|killed|137"
    "killed_after_a_failure|$failed|killed|137"
    "its_own_failure|$failed|1|1"
    "its_own_pass|$passed|0|0"
)
for row in "${rows[@]}"; do
    IFS='|' read -r name rest <<<"$row"
    status=${rest##*|} rest=${rest%|*}
    end=${rest##*|} lines=${rest%|*}
    out=$(PATH="$work/bin:$PATH" STAND_IN_LINES=$lines STAND_IN_END=$end \
        bash "$(dirname "$0")/gtest_under_wine.sh" program.exe --gtest_brief=1 2>&1)
    got=$?
    [ "$got" -eq "$status" ] || note_failure "$name: status $got, not $status: $out"
    grep -q -F "$(tr '|' '\n' <<<"$lines" | tail -n 1)" <<<"$out" || note_failure "$name: the program's output is not passed on: $out"
done
end_checks "gtest_under_wine: a pass that Wine's server ended while exiting stands; every other end is the program's"
