#!/usr/bin/env bash
# Usage: test_limit_test.sh <work folder>
# The waits of a shell test (tests/test_steps.sh) end before ctest's limit of the test (TEST_SECONDS),
# and the check fails in its own words. Fault: a picture check of view_3d_e2e waited its 300 s on a slow
# machine while ctest gave the whole test 600 s with four such waits in it: ctest ended the test with
# "***Timeout" and no word of the picture that was missing. Each case is a test of its own whose wait
# never ends well, run with a limit of 40 s that timeout plays for ctest: the wait, the screenshot
# check (a stand-in of ImageMagick's import), the desktop's tries and a step of the UI driver (the
# stand-in of Wine, stand_in_wine.sh) that waits for a window that never shows; the reads of the
# English moment point (english_units of control_steps.sh) and of the section display's point report
# (section_presses of section_steps.sh) from a UI driver that reads nothing, each of its starts taking
# 2 s (fault: 60 tries of it took minutes past the limit, counted and not bounded by the clock); and
# the wait for a program's first window with a UI driver that stays past its own bound (fault: the
# wait relied on that bound and ran on to the limit). A start of the UI driver that Wine ends without
# a word from the driver runs its steps once more, and a second such end fails the step saying so
# (fault: "FAIL: uidriver dialog ... check IDC_FLOW_PAUSE 1 (exit status 1)" and nothing more).
set -u
work=$1
source "$(dirname "$0")/../test_steps.sh"
end_with_test "$@"
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$work" && mkdir -p "$work/bin" || fail "no work folder $work"
ln -s "$here/stand_in_wine.sh" "$work/bin/wine" || fail "no stand-in in $work/bin"
printf '#!/bin/sh\n: >"$3"\n' >"$work/bin/import" && chmod +x "$work/bin/import" || fail "no stand-in import"
limit=40

# The cases: a name, the stand-in's part, what the test does (in its work folder, with the steps of
# the e2e tests from $displays at hand), the words its failure must say (a ~ between them).
cases=(
    "await~desktop_never~await false || fail 'nothing came'~FAIL: nothing came"
    "await_state~desktop_never~await_state ready echo waiting || fail \"the state stays \$seen\"~FAIL: the state stays waiting"
    "picture~desktop_never~shot_until picture false || fail \"no picture for \$waited s\"~FAIL: no picture for "
    "desktop~desktop_never~hold_desktop~FAIL: the Wine desktop did not come up on :stand-in in "
    "driver~desktop_never~drive wait \"No such window\" 300~FAIL: uidriver wait No such window 300: ended after "
    "english~reads_nothing~source \"\$displays/control_steps.sh\"; english_units~FAIL: the English moment point shows \"\", expected 3.281"
    "section~reads_nothing~source \"\$displays/section_steps.sh\"; section_presses s 5000 4500~FAIL: the point report shows sample size \"\""
    "window~driver_stuck~start_program qr4t.exe; await_window \"Run Type\"~FAIL: waiting for \"Run Type\": the UI driver's wait, given "
    "silent_once~driver_silent_once~drive sleep 100 && echo 'the steps ran'~the steps ran"
    "silent~driver_silent~drive sleep 100 && echo 'the steps ran'~FAIL: uidriver sleep 100 (exit status 1): ended twice without a word"
)
for row in "${cases[@]}"; do
    IFS='~' read -r name part steps _ <<<"$row"
    mkdir -p "$work/$name/wineprefix" || fail "no folder $work/$name"
    # A test of its own: its start sets its end afresh.
    env -u TEST_END TEST_SECONDS=$limit PATH="$work/bin:$PATH" DISPLAY=:stand-in STAND_IN=$part \
        WINEPREFIX="$work/$name/wineprefix" timeout -s KILL "$limit" \
        bash -c 'displays=$1/displays; source "$displays/e2e_steps.sh"; work=$2; cd "$work"; driver=uidriver.exe; '"$steps" \
        _ "$here/.." "$work/$name" >"$work/$name/said.txt" 2>&1 &
done
wait
for row in "${cases[@]}"; do
    IFS='~' read -r name _ _ words <<<"$row"
    said=$(cat "$work/$name/said.txt")
    echo "$name: $said"
    [[ $said == *"$words"* ]] ||
        note_failure "$name: the test did not fail with \"$words\" within its limit of $limit s; it said: \"$said\""
done
end_checks "run_test_limit: each wait ended before the test's limit, and its check failed in its own words"
