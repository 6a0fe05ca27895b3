#!/usr/bin/env bash
# Usage: way_out_test.sh <work folder>
# A script's way out (qr4t_end_started of scripts/env.sh, run by the trap of qr4t_end_on_exit) waits
# no longer than scripts/env.sh says, qr4t_ending_seconds and a margin for the commands between the
# waits, when every wait runs to its limit on a loaded machine: a program that ignores SIGTERM, a
# desktop hold that stays after its input has ended, and two wineservers (of the prefix the script
# used and of the prefix it started) whose ends never come. Load is played by a stand-in of sleep that
# stretches each pause twentyfold, as forks stretch on a loaded machine: the ends of the program and of
# the hold waited for 50 pauses of 0.1 s each, so that the way out took some 70 s where its bound
# said 30 s (the interrupt test's bound did not count the hold's wait at all), and would take more
# than 200 s here. The margin for the commands between the waits, some 40 process starts, is what they
# take on a loaded machine (33 s on one loaded core, past the 15 s that the margin was). The program
# and the hold must have been ended when the script has.
set -u
work=$1
source "$(dirname "$0")/../test_steps.sh"
# The program and the hold ignore SIGTERM: they end with the test however it ends.
end_with_test "$@"
root=$(cd "$(dirname "$0")/../.." && pwd)
rm -rf "$work" && mkdir -p "$work/bin" || fail "no work folder $work"

# The stand-ins: sleep N as twenty pauses of N (GNU sleep adds its arguments); wineserver -w waits for
# good, any other use of it does nothing.
real_sleep=$(command -v sleep)
printf '#!/bin/sh\nexec %s%s\n' "$real_sleep" "$(printf ' "$1"%.0s' $(seq 20))" >"$work/bin/sleep"
printf '#!/bin/sh\n[ "$1" = -w ] && exec %s 600\nexit 0\n' "$real_sleep" >"$work/bin/wineserver"
chmod +x "$work/bin/sleep" "$work/bin/wineserver"

# The script under test: what it started is registered as scripts/run registers it, then it waits.
cat >"$work/script" <<END
#!/usr/bin/env bash
source "$root/scripts/env.sh"
qr4t_end_on_exit
bash -c 'trap "" TERM; exec $real_sleep 600' &
QR4T_PROGRAM=\$!
qr4t_note_start "\$QR4T_PROGRAM"
$real_sleep 600 &
QR4T_DESKTOP_HOLD=\$!
qr4t_note_start "\$QR4T_DESKTOP_HOLD"
QR4T_WINE_USED=$work/used
QR4T_WINE_STARTED=$work/started
echo "program \$QR4T_PROGRAM hold \$QR4T_DESKTOP_HOLD"
qr4t_child $real_sleep 600
END

margin=60
bound=$(($(qr4t_ending_seconds) + margin))
PATH="$work/bin:$PATH" bash "$work/script" >"$work/out.txt" 2>&1 </dev/null &
pid=$!
await grep -q '^program' "$work/out.txt" || fail "the script did not start: $(cat "$work/out.txt")"
read -r _ program _ hold <"$work/out.txt"
signalled=$SECONDS
kill -TERM "$pid"
if within "$bound" process_ended "$pid"; then
    wait "$pid"
    status=$?
    [ "$status" -eq 143 ] || note_failure "exit status $status, not 143: $(cat "$work/out.txt")"
else
    note_failure "the script had not ended $bound s after SIGTERM (qr4t_ending_seconds, $(qr4t_ending_seconds) s," \
        "and $margin s for the commands between the waits)"
    within 120 process_ended "$pid" && echo "(it ended $((SECONDS - signalled)) s after SIGTERM)"
fi
for p in "$program" "$hold"; do
    qr4t_running "$p" && note_failure "process $p ($(tr '\0' ' ' <"/proc/$p/cmdline")) runs on after the script's end"
done
end_checks "run_way_out: the way out kept to the seconds that scripts/env.sh states, with every wait at its limit"
