#!/usr/bin/env bash
# Usage: wine_services_test.sh <work folder>
# A win test ends with its own status within seconds of its last step, and leaves no Wine process of
# its own, whoever starts Wine's services. Fault: run by ctest with a persistent wineserver but without
# Wine's services, view_3d_e2e said "view_3d_e2e: passed" after 11 s, but services.exe, winedevice.exe,
# plugplay.exe, svchost.exe, rpcss.exe and explorer.exe /desktop, started by its first Wine process,
# kept ctest's pipe as their standard error: ctest waited until the test's limit (1200 s) and reported
# "***Timeout"; a test program of the win build (gtest_under_wine.sh) was held so by its own pipe
# (| tee). The stand-in of Wine here starts, at the first Wine start of the session, a stand-in of
# Wine's services that keeps the standard error it was given for ten minutes, as Wine's do while the
# session lasts. Each case runs a win test with its output on a pipe, as ctest does, and reads that
# pipe to its end:
#   gtest_first     gtest_under_wine.sh with a test program that passes, the services not running
#   e2e_first       a shell test as the e2e tests begin (wine_test of tests/test_steps.sh), whose one
#                   step is a Wine program that writes to the test's output, the services not running
#   started_before  gtest_under_wine.sh with the services started before the test (as scripts/test's
#                   wineboot starts them): they are not the test's, and run on
#   desktop_held    gtest_under_wine.sh --desktop: the test program runs once the UI driver holds the
#                   Wine desktop (fault: the program was the first to need the desktop, and on a loaded
#                   machine failed its first window), and the hold ends with the test
set -u
work=$1
source "$(dirname "$0")/../test_steps.sh"
# What a case leaves (the stand-in's services, on the old code) ends with this test.
end_with_test "$@"
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$work" && mkdir -p "$work/bin" || fail "no work folder $work"
# The desktop's hold names the display it holds (no X server is needed: the stand-in makes no window).
export DISPLAY=:stand-in
cat >"$work/bin/wine" <<'END'
#!/usr/bin/env bash
# The stand-in of Wine: the session's first Wine process starts the stand-in of its services (a sleep,
# its number in $WINEPREFIX/services), which keeps this process's standard error; then a test program
# (*.exe) prints a line, which says whether the Wine desktop was held when it ran, and passes, writing
# GoogleTest's report where --gtest_output says. The UI driver's "desktop hold" says "holding" and
# holds the desktop (its number in $WINEPREFIX/hold) until its standard input ends.
services="$WINEPREFIX/services"
if ! { [ -f "$services" ] && kill -0 "$(cat "$services")" 2>/dev/null; }; then
    sleep 600 </dev/null >/dev/null &
    echo $! >"$services"
fi
hold="$WINEPREFIX/hold"
case ${1:-} in
    uidriver.exe)
        [ "$*" = "uidriver.exe desktop hold" ] || exit 1
        echo $$ >"$hold"
        echo holding
        cat >/dev/null
        ;;
    *.exe)
        if [ -f "$hold" ] && kill -0 "$(cat "$hold")" 2>/dev/null; then
            echo "${1%.exe}: ran with the desktop held"
        else
            echo "${1%.exe}: ran"
        fi
        for arg; do
            case $arg in
                --gtest_output=xml:*)
                    printf '%s\n' '<?xml version="1.0" encoding="UTF-8"?>' \
                        '<testsuites tests="1" failures="0" disabled="0" errors="0" time="0.1" name="AllTests">' \
                        '</testsuites>' >"${arg#--gtest_output=xml:}"
                    ;;
            esac
        done
        ;;
esac
exit 0
END
chmod +x "$work/bin/wine"
cat >"$work/e2e_test.sh" <<END
#!/usr/bin/env bash
set -u
source "$here/../test_steps.sh"
wine_test "\$@"
wine step.exe
echo "e2e_test: passed"
END

services_process() { cat "$WINEPREFIX/services" 2>/dev/null; }

# The cases: a name, the test's command, the words its output must end with.
cases=(
    "gtest_first|bash $here/../win/gtest_under_wine.sh program.exe --gtest_brief=1|program: ran"
    "e2e_first|bash $work/e2e_test.sh e2e|e2e_test: passed"
    "started_before|bash $here/../win/gtest_under_wine.sh program.exe --gtest_brief=1|program: ran"
    "desktop_held|bash $here/../win/gtest_under_wine.sh --desktop uidriver.exe program.exe --gtest_brief=1|program: ran with the desktop held"
)
for row in "${cases[@]}"; do
    IFS='|' read -r name command words <<<"$row"
    export WINEPREFIX="$work/$name/wineprefix"
    mkdir -p "$WINEPREFIX" && cd "$work/$name" || fail "no folder $work/$name"
    before=""
    if [ "$name" = started_before ]; then
        PATH="$work/bin:$PATH" wine wineboot </dev/null >/dev/null 2>&1
        before=$(services_process)
    fi
    # The test's output on a pipe, read to its end as ctest reads it; the test's own end and the end of
    # its output are written down as they come.
    begun=$SECONDS
    { PATH="$work/bin:$PATH" $command 2>&1; echo "$? $SECONDS" >ended; } | { cat >said.txt; echo "$SECONDS" >output_ended; } &
    # Bounds against a hang only: a case took 19 s on two cores beside 14 busy loops.
    within 150 test -e ended || note_failure "$name: the test did not end within 150 s"
    within 30 test -e output_ended ||
        note_failure "$name: the test's output stayed open 30 s after the test ended (held by process $(services_process), the stand-in of Wine's services)"
    status=none test_end=$SECONDS
    [ -e ended ] && read -r status test_end <ended
    echo "$name: status $status after $((test_end - begun)) s, output closed after $(($(cat output_ended 2>/dev/null || echo "$SECONDS") - begun)) s: $(paste -sd '/' said.txt)"
    [ "$status" = 0 ] || note_failure "$name: status $status"
    [ "$(tail -n 1 said.txt)" = "$words" ] || note_failure "$name: its output does not end with \"$words\": $(cat said.txt)"
    services=$(services_process)
    if [ -n "$before" ]; then
        qr4t_running "$before" || note_failure "$name: the services started before the test (process $before) were ended by it"
    else
        qr4t_running "$services" && note_failure "$name: the services that the test started (process $services) run on after it"
    fi
    if [ -f "$WINEPREFIX/hold" ]; then
        qr4t_running "$(cat "$WINEPREFIX/hold")" && note_failure "$name: the desktop's hold (process $(cat "$WINEPREFIX/hold")) runs on after the test"
    fi
    kill "$services" 2>/dev/null
    wait
done
end_checks "run_wine_services: each win test ended with its own status as its last step did, its output closed, and what it started ended"
