#!/usr/bin/env bash
# Usage: interrupt_test.sh <work folder>
# A script that starts Xvfb, a persistent wineserver with Wine's service processes and a Wine program,
# as scripts/run does (through scripts/env.sh), is interrupted: by SIGINT to its process group, as
# Ctrl-C in a terminal sends it, and by SIGTERM to the script alone. Each time it must end at once,
# say so, and leave no process of its Wine prefix and no Xvfb behind (the wineserver and six service
# processes stayed after an interrupt). The prefix is the test's own, made afresh (most of the test's
# time, some tens of seconds).
set -u
work=$1
source "$(dirname "$0")/../test_steps.sh"
# The script's Xvfb, wineserver and Wine processes end with the test, however it ends.
end_with_test "$@"
root=$(cd "$(dirname "$0")/../.." && pwd)
rm -rf "$work" && mkdir -p "$work" || fail "no work folder $work"
prefix="$work/wineprefix"

# The script under test: Xvfb, wineserver -p, wineboot's service processes, then notepad, waited for.
cat >"$work/starter" <<END
#!/usr/bin/env bash
source "$root/scripts/env.sh"
qr4t_end_on_exit
qr4t_wine_prefix "$work"
qr4t_start_xvfb || exit 1
qr4t_start_wineserver
wine wineboot >/dev/null 2>&1
echo "display \$DISPLAY"
qr4t_child wine notepad >/dev/null 2>&1
END

# The processes whose environment names the prefix (Xvfb, started after WINEPREFIX was set, is one).
of_prefix() {
    local p
    for p in /proc/[0-9]*; do
        { tr '\0' '\n' <"$p/environ"; } 2>/dev/null | grep -q -x "WINEPREFIX=$prefix" && echo "${p#/proc/}"
    done
}

# The states that the test waits for (await, of test_steps.sh, which a loaded machine stretches). The
# end after the signal is waited for as long as the script's own waits on its way out may take, and no
# longer: all of them as scripts/env.sh states them (qr4t_ending_seconds: the program's end from
# SIGTERM to SIGKILL, the desktop hold's, the wineserver's of the prefix used and of the prefix
# started, each bounded by the clock), and a margin for the commands between them (15 s). A trap that
# waits for anything longer (a foreground command that runs on, such as a desktop try or a program)
# fails here.
ending_seconds=$(($(qr4t_ending_seconds) + 15))
started() { grep -q '^display' "$work/out_$signal.txt" && [ "$(of_prefix | wc -l)" -ge 5 ] && notepad_runs; }
notepad_runs() {
    local p
    for p in $(of_prefix); do tr '\0' ' ' <"/proc/$p/cmdline" 2>/dev/null | grep -q -i notepad && return 0; done
    return 1
}
none_left() { [ -z "$(of_prefix)" ]; }

set -m  # the script gets a process group of its own, and SIGINT is not ignored in it
for signal in INT TERM; do
    bash "$work/starter" >"$work/out_$signal.txt" 2>&1 &
    pid=$!
    await started
    before=$(of_prefix | wc -l)
    [ "$before" -ge 5 ] || { kill -- -$pid 2>/dev/null; fail "$signal: the script started $before processes of its prefix: $(cat "$work/out_$signal.txt")"; }
    display=$(sed -n 's/^display //p' "$work/out_$signal.txt")
    # The script's Xvfb by its process: the display's number is free again when it has ended, and
    # another test's Xvfb (run_outcomes starts many) may take it within the second that follows.
    xvfb=$(tr -d ' ' <"/tmp/.X${display#:}-lock" 2>/dev/null)
    [ -n "$xvfb" ] || note_failure "$signal: no Xvfb holds $display"
    # The program runs until it is ended: a script that ends has ended at the signal.
    if [ $signal = INT ]; then kill -INT -- -$pid; else kill -TERM $pid; fi
    within "$ending_seconds" process_ended "$pid" || {
        note_failure "$signal: the script has not ended $ending_seconds s after the signal (the program's end, the wineserver's and a margin)"
        kill -KILL -- -$pid
    }
    wait $pid
    status=$?
    [ $status -eq $([ $signal = INT ] && echo 130 || echo 143) ] || note_failure "$signal: exit status $status"
    grep -q "$([ $signal = INT ] && echo interrupted || echo terminated)" "$work/out_$signal.txt" ||
        note_failure "$signal: the script did not say it was stopped"
    await none_left
    left=$(of_prefix | paste -sd ' ')
    if [ -n "$left" ]; then
        note_failure "$signal: $before processes of the prefix before, left after: $(for p in $left; do tr '\0' ' ' <"/proc/$p/cmdline" 2>/dev/null; echo; done)"
        WINEPREFIX=$prefix wineserver -k 2>/dev/null
        kill $left 2>/dev/null  # what the wineserver does not end, Xvfb among them
    fi
    if [ -n "$xvfb" ] && tr '\0' ' ' 2>/dev/null <"/proc/$xvfb/cmdline" | grep -q "^Xvfb $display "; then
        note_failure "$signal: the Xvfb on $display is left"
        kill "$xvfb"
    fi
done
rm -rf "$prefix"  # some 700 MB
end_checks "run_interrupt: Xvfb, wineserver, services and program ended on SIGINT and SIGTERM"
