#!/usr/bin/env bash
# Usage: gtest_under_wine_test.sh <work folder>
# gtest_under_wine.sh, which runs the win build's test programs for ctest, with a stand-in wine on the
# PATH that prints what a test program prints, writes the report that GoogleTest 1.12 writes for such a
# run (--gtest_output=xml) and ends as the row says. Faults: a program that had passed and was ended by
# Wine's server (SIGKILL) while exiting on a loaded machine failed its test as "Subprocess killed"; and a
# failure in SetUpTestSuite or TearDownTestSuite under --gtest_brief=1, which prints no "[  FAILED  ]"
# line, passed when Wine's SIGKILL came after the summary. A SIGKILL in any other place, and every other
# status, must stand.
set -u
work=$1
source "$(dirname "$0")/../test_steps.sh"
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$work" && mkdir -p "$work/bin" || fail "no work folder $work"
cat >"$work/bin/wine" <<'END'
#!/usr/bin/env bash
# Prints the lines of $STAND_IN_LINES (separated by "|"), writes the file $STAND_IN_REPORT (when there
# is one) where --gtest_output=xml:FILE says, then ends as $STAND_IN_END says: killed (SIGKILL) or a
# status.
tr '|' '\n' <<<"$STAND_IN_LINES"
for arg; do
    case $arg in
        --gtest_output=xml:*) [ -f "$STAND_IN_REPORT" ] && cp "$STAND_IN_REPORT" "${arg#--gtest_output=xml:}" ;;
    esac
done
[ "$STAND_IN_END" = killed ] && kill -KILL $$
exit "$STAND_IN_END"
END
chmod +x "$work/bin/wine"

# GoogleTest's reports (shortened) of the runs of the rows.
suite() {
    echo "  <testsuite name=\"$1\" tests=\"$2\" failures=\"$3\" disabled=\"0\" skipped=\"$4\" errors=\"0\" time=\"0.1\">"
}
header() {
    echo '<?xml version="1.0" encoding="UTF-8"?>'
    echo "<testsuites tests=\"$1\" failures=\"$2\" disabled=\"0\" errors=\"0\" time=\"12.174\" name=\"AllTests\">"
}
completed() { echo "    <testcase name=\"$1\" file=\"a_test_win.cpp\" line=\"$2\" status=\"run\" result=\"completed\" time=\"0\" classname=\"$3\" />"; }
{
    header 3 0
    suite View3DWin 2 0 0
    completed ViewAfterDataInput 40 View3DWin
    completed ViewTurned 60 View3DWin
    echo "  </testsuite>"
    suite Printer 1 0 1
    echo '    <testcase name="Page" file="a_test_win.cpp" line="80" status="run" result="skipped" time="0" classname="Printer">'
    echo '      <skipped message="a_test_win.cpp:81&#x0A;no printer"><![CDATA[a_test_win.cpp:81'
    echo 'no printer]]></skipped>'
    echo '    </testcase>'
    echo "  </testsuite>"
    echo "</testsuites>"
} >"$work/passed.xml"
{
    header 3 1
    suite View3DWin 2 1 0
    echo '    <testcase name="ViewAfterDataInput" file="a_test_win.cpp" line="40" status="run" result="completed" time="25.811" classname="View3DWin">'
    echo '      <failure message="a_test_win.cpp:44&#x0A;Value of: shown" type=""><![CDATA[a_test_win.cpp:44'
    echo 'Value of: shown]]></failure>'
    echo '    </testcase>'
    completed ViewTurned 60 View3DWin
    echo "  </testsuite>"
    echo "</testsuites>"
} >"$work/failed.xml"
# A failure in SetUpTestSuite: the suite's tests are skipped, and the report counts no failure.
{
    header 3 0
    suite View3DWin 2 0 2
    for t in "ViewAfterDataInput 40" "ViewTurned 60"; do
        set -- $t
        echo "    <testcase name=\"$1\" file=\"a_test_win.cpp\" line=\"$2\" status=\"run\" result=\"skipped\" time=\"0\" classname=\"View3DWin\">"
        echo "      <skipped message=\"a_test_win.cpp:$2&#x0A;\"><![CDATA[a_test_win.cpp:$2"
        echo ']]></skipped>'
        echo '    </testcase>'
    done
    echo "  </testsuite>"
    suite Printer 1 0 0
    completed Page 80 Printer
    echo "  </testsuite>"
    echo "</testsuites>"
} >"$work/set_up_failed.xml"
# A report cut short (a run killed while GoogleTest wrote it).
head -n 5 "$work/passed.xml" >"$work/cut.xml"

ran="[==========] 3 tests from 2 test suites ran. (12174 ms total)"
passed="$ran|[  PASSED  ] 2 tests.|[  SKIPPED ] 1 test."
failed="a_test_win.cpp:44: Failure|Value of: shown|[  FAILED  ] View3DWin.ViewAfterDataInput (25811 ms)|$ran|[  PASSED  ] 1 test.|[  FAILED  ] 1 test, listed below:"
# GoogleTest's words under --gtest_brief=1 for a failed SetUpTestSuite (its tests skipped) and a failed
# TearDownTestSuite (its tests passed): no "[  FAILED  ]" line.
set_up_failed="a_test_win.cpp:30: Failure|Failed|the view's window class was not registered|a_test_win.cpp:40: Skipped||a_test_win.cpp:60: Skipped||$ran|[  PASSED  ] 1 test.|[  SKIPPED ] 2 tests."
tear_down_failed="a_test_win.cpp:35: Failure|Failed|a window of the suite was left open|$ran|[  PASSED  ] 3 tests."
# The rows: name, the program's lines, its report (a file of $work, or none), its end, the status the
# script must give.
rows=(
    "killed_after_the_pass|$passed|passed.xml|killed|0"
    "killed_before_the_summary|[ RUN      ] View3DWin.ViewAfterDataInput|none|killed|137"
    "killed_after_a_failure|$failed|failed.xml|killed|137"
    "killed_after_a_failed_suite_set_up|$set_up_failed|set_up_failed.xml|killed|137"
    "killed_after_a_failed_suite_tear_down|$tear_down_failed|passed.xml|killed|137"
    "killed_while_the_report_was_written|$passed|cut.xml|killed|137"
    "its_own_failure|$failed|failed.xml|1|1"
    "its_own_failed_suite_set_up|$set_up_failed|set_up_failed.xml|1|1"
    "its_own_pass|$passed|passed.xml|0|0"
)
cd "$work" || fail "no work folder $work"
for row in "${rows[@]}"; do
    IFS='|' read -r name rest <<<"$row"
    status=${rest##*|} rest=${rest%|*}
    end=${rest##*|} rest=${rest%|*}
    report=${rest##*|} lines=${rest%|*}
    out=$(PATH="$work/bin:$PATH" STAND_IN_LINES=$lines STAND_IN_REPORT=$work/$report STAND_IN_END=$end \
        bash "$here/gtest_under_wine.sh" program.exe --gtest_brief=1 2>&1)
    got=$?
    [ "$got" -eq "$status" ] || note_failure "$name: status $got, not $status: $out"
    grep -q -F "$(tr '|' '\n' <<<"$lines" | tail -n 1)" <<<"$out" || note_failure "$name: the program's output is not passed on: $out"
done
left=$(ls gtest_result_* 2>/dev/null)
[ -z "$left" ] || note_failure "the reports are left in the working folder: $left"
end_checks "gtest_under_wine: a pass that Wine's server ended while exiting stands; every other end, a failed suite set-up included, is the program's"
