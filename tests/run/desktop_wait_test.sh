#!/usr/bin/env bash
# Usage: desktop_wait_test.sh <work folder>
# The Wine desktop's tries (qr4t_start_desktop of scripts/env.sh, which scripts/run, the win tests and
# tools/start_loop.sh use) go on until their bound by the clock, whatever number of tries that takes.
# Fault: on a loaded machine each try gave up within seconds (the first Wine process of the session
# gave up on the desktop at once), and the tries were counted: all 5 were spent in some 20 s where the
# desktop is given minutes, and the run failed with "did not come up in 5 tries of 60 s". The UI driver
# is a stand-in (stand_in_wine.sh) whose desktop step gives up at once, with Wine's words, for its first
# half minute, every time, or stays without a word; each case has a Wine prefix of its own.
set -u
work=$1
source "$(dirname "$0")/../test_steps.sh"
# A stuck try of the stand-in ignores its input: it ends with the test however the test ends.
end_with_test "$@"
rm -rf "$work" && mkdir -p "$work/bin" || fail "no work folder $work"
ln -s "$(cd "$(dirname "$0")" && pwd)/stand_in_wine.sh" "$work/bin/wine" || fail "no stand-in in $work/bin"
PATH="$work/bin:$PATH"
export DISPLAY=:stand-in

# The cases: the stand-in's part, the bound of the tries (s), the time each try is given (s), the
# status expected. A desktop that comes up after a half minute of tries that give up at once is held
# within the bound; tries that always give up, and tries that stay without a word (each ended when its
# time has passed), go on to the bound, and the failure says how long they took and how many there were.
cases=(
    "desktop_late 300 60 0"
    "desktop_never 20 60 1"
    "desktop_stuck 20 4 1"
)
for row in "${cases[@]}"; do
    read -r part bound try_seconds want <<<"$row"
    export WINEPREFIX="$work/$part" STAND_IN=$part
    mkdir -p "$WINEPREFIX" || fail "no prefix folder $WINEPREFIX"
    QR4T_DESKTOP_SECONDS=$bound QR4T_DESKTOP_TRY_SECONDS=$try_seconds
    QR4T_DESKTOP_NOT_UP=""
    # As its users call it.
    qr4t_start_desktop uidriver.exe
    status=$?
    tries=$(wc -l <"$WINEPREFIX/stand_in_desktop_tries" 2>/dev/null)
    told=held
    [ "$status" -eq 0 ] || told=${QR4T_DESKTOP_NOT_UP:-"no words of the failure"}
    echo "$part: status $status after ${tries:-0} tries; $told"
    if [ "$status" -ne "$want" ]; then
        note_failure "$part: status $status, not $want, after ${tries:-0} tries (bound $bound s): $told"
    elif [ "$status" -eq 0 ]; then
        qr4t_running "$QR4T_DESKTOP_HOLD" || note_failure "$part: held, but the hold (process $QR4T_DESKTOP_HOLD) has ended"
    else
        pattern="^the Wine desktop did not come up on $DISPLAY in ([0-9]+) s \(([0-9]+) tries, each given up to $try_seconds s;"
        if [[ $QR4T_DESKTOP_NOT_UP =~ $pattern ]]; then
            waited=${BASH_REMATCH[1]} said_tries=${BASH_REMATCH[2]}
            ((waited >= bound)) || note_failure "$part: gave up after $waited s, before its bound of $bound s"
            [ "$said_tries" = "$tries" ] || note_failure "$part: says $said_tries tries where the driver was started $tries times"
            # The stuck tries each take their time: a few reach the bound.
            [ "$part" = desktop_stuck ] && ((tries < 2)) && note_failure "$part: a stuck try was not followed by another"
        else
            note_failure "$part: the failure does not say how long the tries took and how many there were: \"$QR4T_DESKTOP_NOT_UP\""
        fi
        if [ "$part" = desktop_never ]; then
            for words in 'the last try said: ' 'L"The explorer process failed to start."' 'the desktop has no display driver (yet)'; do
                [[ $QR4T_DESKTOP_NOT_UP == *"$words"* ]] || note_failure "$part: the failure does not say '$words': $QR4T_DESKTOP_NOT_UP"
            done
        fi
    fi
    qr4t_end_desktop
    # Every try of the stand-in has ended with the call or with qr4t_end_desktop.
    while read -r p; do
        qr4t_running "$p" && note_failure "$part: the stand-in's process $p runs on: $(tr '\0' ' ' <"/proc/$p/cmdline")"
    done <"$WINEPREFIX/stand_in_processes"
done
# A session whose desktop never comes up: three tests that hold it, one after the other, as ctest runs
# them with scripts/test's QR4T_SESSION_FAULT (each a shell whose $0 is "_"). Fault: each test spent the
# desktop's whole bound (300 s) and said the same, 70 minutes for the win tests before ctest's summary.
# The first now spends it and says why; the others fail at once, naming it, and try nothing. What each
# did is told by what it said and by the Wine processes it started (the stand-in counts every start),
# not by the seconds it took: on two loaded cores a shell that fails at once, having started nothing,
# took as long as the 8 s bound.
export WINEPREFIX="$work/session" STAND_IN=desktop_never QR4T_SESSION_FAULT="$work/session_fault.txt"
mkdir -p "$WINEPREFIX" && : >"$QR4T_SESSION_FAULT" || fail "no prefix folder $WINEPREFIX"
bound=8
# The number of lines of file $1, 0 when it is missing.
lines() { cat "$1" 2>/dev/null | wc -l; }
for n in 1 2 3; do
    begun=$SECONDS
    tries_before=$(lines "$WINEPREFIX/stand_in_desktop_tries")
    starts_before=$(lines "$WINEPREFIX/stand_in_processes")
    said=$(bash -c 'source "$1"; QR4T_DESKTOP_SECONDS=$2; work=$3; driver=uidriver.exe; hold_desktop' _ \
        "$(dirname "$0")/../test_steps.sh" "$bound" "$work/test_$n" 2>&1) && note_failure "session test $n: held a desktop that never comes up"
    tries=$(($(lines "$WINEPREFIX/stand_in_desktop_tries") - tries_before))
    starts=$(($(lines "$WINEPREFIX/stand_in_processes") - starts_before))
    echo "session test $n: $((SECONDS - begun)) s, $tries tries, $starts Wine processes: $said"
    if [ "$n" -eq 1 ]; then
        pattern="^FAIL: the Wine desktop did not come up on :stand-in in ([0-9]+) s \(([0-9]+) tries,"
        if [[ $said =~ $pattern ]]; then
            ((BASH_REMATCH[1] >= bound)) || note_failure "session test 1: gave up after ${BASH_REMATCH[1]} s, before its bound of $bound s"
            [ "${BASH_REMATCH[2]}" = "$tries" ] || note_failure "session test 1: says ${BASH_REMATCH[2]} tries where the driver was started $tries times"
        else
            note_failure "session test 1: did not say why the desktop did not come up: $said"
        fi
    else
        [[ $said == "FAIL: not begun: _ $work/test_1, earlier in this session, found that no program can show a window here ($QR4T_SESSION_FAULT says why)" ]] ||
            note_failure "session test $n: did not fail at once naming the first test: $said"
        ((tries == 0 && starts == 0)) || note_failure "session test $n: tried the desktop again ($tries tries, $starts Wine processes)"
    fi
done
[ "$(wc -l <"$QR4T_SESSION_FAULT")" -eq 3 ] || note_failure "the session's fault file does not name the three tests: $(cat "$QR4T_SESSION_FAULT")"

end_checks "run_desktop_wait: the Wine desktop's tries went on to their bound by the clock, a failure said how long they took, and once said it failed the session's later tests at once"
