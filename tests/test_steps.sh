# What every shell test shares (sourced by each): how a check fails, screenshots of the X screen, calls
# of the UI driver and Debian's own python3.
#
# A check fails in one of two ways:
#   fail TEXT        the test cannot go on: "FAIL: TEXT" on standard error, then the test's own
#                    on_fail function when it has one (it ends what the test started), exit status 1;
#   note_failure TEXT
#                    the test goes on with its other checks: "FAIL: TEXT" on standard output, counted in
#                    $failures; end_checks TEXT at the end prints TEXT when none failed and exits 1 when
#                    any did.
# shot NAME          saves the X screen as $work/NAME.png
# shot_until NAME CHECK...
#                    saves it again every half second until the command CHECK, given NAME, holds, for
#                    START_SECONDS at most (status 1 then; $waited holds the seconds it waited, fewer
#                    when the test's limit is near: see TEST_SECONDS): a window that has just shown
#                    draws its picture a moment later, many seconds later on a loaded machine, and
#                    what a program drew reaches the screen some moments after the program has gone
#                    on. A check judges the screenshot that it waited for, and says what it saw when
#                    the bound passes (the CHECK sets a variable with its counts for the caller's
#                    message)
# shot_within SECONDS NAME CHECK...
#                    as shot_until, for SECONDS at most: where a picture that does not come is no failure
#                    (a search through candidates, each given a bound of its own)
# await COMMAND...   runs COMMAND every fifth of a second until it succeeds, for START_SECONDS at most
#                    (status 1 then): a wait for an event, where no check counts seconds
# within SECONDS COMMAND...
#                    as await, for SECONDS at most: a wait bound to what the waited-for step may take
#                    (a script's own waits on its way out), not to a start under Wine
# process_ended PID  whether process PID has ended (it is gone, or a zombie not yet waited for)
# await_value CHECK COMMAND...
#                    runs COMMAND (which reads a window's state or a file) every half second until the
#                    function CHECK holds on what it printed ($seen: its lines joined by blanks, each
#                    without blanks at its ends), for START_SECONDS at most by the clock (status 1 then,
#                    $seen holding what it printed last). A COMMAND still running when that time is up
#                    (a start of Wine held up on a loaded machine) is ended: a count of tries is no bound,
#                    since each try may take a minute there.
# await_state TEXT COMMAND...
#                    as await_value, until COMMAND prints TEXT
# drive STEP...      runs the UI driver ($driver) with these steps; fails the test when a step fails, or
#                    when the test's limit comes near while a step still waits (see TEST_SECONDS).
#                    Control ids are named as in resources/dialog_ids.h (uidriver.exe --help).
# hold_desktop       brings up the Wine desktop of the prefix on the display and holds it until the test
#                    ends (qr4t_start_desktop of scripts/env.sh, with the UI driver $driver): the
#                    programs that the test starts meanwhile find it up. The test fails when it does
#                    not come up. A desktop that did not come up in all of its QR4T_DESKTOP_SECONDS
#                    fails every test of the session that holds it: the file QR4T_SESSION_FAULT names
#                    (scripts/test names one for its win tests) then says why, and each later test that
#                    would hold the desktop fails at once, naming who found it and the file, and adds
#                    its own name to the file (70 minutes of tries for 14 tests became 5, and then
#                    none in series with the tests). scripts/test brings the desktop up itself beside
#                    the tests that do not hold it and runs those that do (label "desktop") after
#                    them, so that its own check is what finds a desktop that never comes up, and says
#                    why once, at its end; a test that holds the desktop without that label, or a
#                    session without the check, finds it itself and writes the file so. A test with
#                    the label has its name in QR4T_DESKTOP_TEST, and fails so in wine_test already,
#                    before it starts Wine.
# start_program PROGRAM [ARGUMENT...]
#                    starts the program under test under Wine in the current folder, in the background,
#                    once the Wine desktop is up and held (hold_desktop, and qr4t_start_program of
#                    scripts/env.sh: $QR4T_PROGRAM is its process); its standard
#                    error and Wine's diagnoses go to $work/program_N.stderr (N counts the test's starts)
# await_window TITLE waits for the started program's first window TITLE, for START_SECONDS at most by the
#                    clock (a driver that runs past its own bound is ended, and the test fails); a
#                    program that ends before it shows fails the test at once, told from a slow one: its
#                    exit status, whether it opened DIAG.TXT, and the end of its standard error. One
#                    that ends so with Wine's words that something failed to start ("The explorer
#                    process failed to start.") is started once more, once, and the test says so.
# await_end [SECONDS]
#                    waits for the started program to end (30 s by default; the test fails when it runs
#                    on) and sets $program_status to its exit status
# debian_python ...  Debian's python3 (whatever python3 the PATH finds first may lack Debian's modules)
# end_with_test "$@"  (with the test's arguments) ties all that the test starts to the test's life,
#                    however the test ends: its exit, a signal, or ctest's timeout, which SIGKILLs the
#                    test's process alone and leaves what it started running. A server or an X server
#                    also leaves the test's process tree (wineserver -p goes into the background, an
#                    Xvfb outlives the script that started it), where no walk of the tree finds it. So
#                    every process of the test carries its mark in its environment (QR4T_TEST_<pid of
#                    the test>), and a watcher in a session of its own (end_with_test.sh) ends those
#                    that carry it once the test has ended: SIGTERM, then SIGKILL END_SECONDS later.
#                    The subshells that the test forks carry the environment that its process began
#                    with, so the test begins afresh with the mark (exec: the same process, from its
#                    first line). A test that starts a server or an X server, or a script that does,
#                    calls it first, before it has done anything that must not be done twice.
# wine_test "$@"     (with the test's arguments) for a test that runs Wine programs, called before its
#                    first Wine process: a test that holds the desktop (QR4T_DESKTOP_TEST) fails at
#                    once in a session whose desktop never came up (as hold_desktop); then
#                    end_with_test, then a wineboot with its output on /dev/null,
#                    and on the test's way out (an EXIT trap; a test that sets its own calls
#                    end_own_processes from it) all that the test started ended before it exits. The first
#                    Wine process of a session without Wine's service processes (a new wineserver, or a
#                    persistent one started without them) starts services.exe, winedevice.exe,
#                    plugplay.exe, svchost.exe and rpcss.exe, and its first window explorer.exe /desktop;
#                    they keep that process's standard error open while they run. When that was ctest's
#                    pipe, ctest waited until the test's limit for a test that had passed and reported
#                    "***Timeout"; a pipe of the test's own (| tee) held the test itself. The wineboot is
#                    that first process when none runs (it finds them up when scripts/test's wineboot has
#                    started them), and what the test started, those included, carries its mark: the test
#                    leaves no Wine process of its own running, and ends with its own status within
#                    seconds of its last step whoever starts them.
#
# START_SECONDS      how long a test waits for a window of a program that is starting under Wine: its
#                    first window, and each window of a case's set-up up to the progress log. Some 5-20 s
#                    on an idle machine; many times that for the first start after the Wine prefix is
#                    made and on a loaded machine (at load 17 on 8 cores a first window took more than
#                    60 s), and CI may run on a loaded 2-core machine. A wait ends as soon as its window
#                    shows, so the margin costs a passing test nothing. A window that is asked to close
#                    (the UI driver's "close gone TITLE") is given as long to go: the program answers
#                    the request once the frames that it owes are drawn: the first frame of the 3-D
#                    view through Wine's software renderer took 15 to 35 s on two loaded cores, and
#                    each move of a drag and each key before the close adds one (a 3-D view that had
#                    not gone 30 s after the close request failed demo_e2e so).
# TEST_SECONDS       ctest's limit of the test, when its CMakeLists.txt gives it one with
#                    qr4t_test_limit, which sets this variable too: each wait above, the desktop's
#                    tries and the UI driver's steps end LIMIT_RESERVE_SECONDS before that limit,
#                    counted from the test's start (TEST_END), and the check fails in its own words,
#                    naming what it waited for, where ctest would end the test with no more than
#                    "***Timeout". A test's waits may add up to more than its limit (four pictures of
#                    300 s each), but a machine that gives one of them its whole bound is one where
#                    something has failed.

failures=0
START_SECONDS=300
END_SECONDS=5
LIMIT_RESERVE_SECONDS=30
# Set once, at the test's first start (end_with_test starts it afresh; the scripts and shells that it
# starts have it too).
if [ -n "${TEST_SECONDS:-}" ] && [ -z "${TEST_END:-}" ]; then
    export TEST_END=$((EPOCHSECONDS + TEST_SECONDS - LIMIT_RESERVE_SECONDS))
fi

fail() {
    echo "FAIL: $*" >&2
    declare -F on_fail >/dev/null && on_fail
    exit 1
}

note_failure() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

end_checks() {
    [ "$failures" -eq 0 ] && echo "$*"
    exit $((failures > 0))
}

# The shorter of $1 seconds and the time that the test has left before TEST_END, 0 at the least; $1
# without a TEST_END.
bounded() {
    [ -n "${TEST_END:-}" ] || { echo "$1"; return; }
    local left=$((TEST_END - EPOCHSECONDS))
    ((left < 0)) && left=0
    echo $(($1 < left ? $1 : left))
}
shot() { import -window root "$work/$1.png" 2>/dev/null || fail "no screenshot $1"; }
shot_until() { shot_within "$START_SECONDS" "$@"; }
shot_within() {
    local begun=$SECONDS end=$((SECONDS + $(bounded "$1"))) name=$2
    shift 2
    while :; do
        shot "$name"
        waited=$((SECONDS - begun))
        "$@" "$name" && return 0
        ((SECONDS < end)) || return 1
        sleep 0.5
    done
}
await() { within "$START_SECONDS" "$@"; }
within() {
    local end=$((SECONDS + $(bounded "$1")))
    shift
    until "$@"; do
        ((SECONDS < end)) || return 1
        sleep 0.2
    done
}
process_ended() { ! kill -0 "$1" 2>/dev/null || [ "$(cut -d ' ' -f 3 "/proc/$1/stat" 2>/dev/null)" = Z ]; }
await_value() {
    local check=$1 end=$((SECONDS + $(bounded "$START_SECONDS"))) left
    shift
    while :; do
        left=$((end - SECONDS))
        ((left > 0)) || left=1
        seen=$(timeout "$left" "$@" 2>/dev/null | tr -d '\r' | sed 's/^ *//; s/ *$//' | paste -sd ' ')
        "$check" "$seen" && return 0
        ((SECONDS < end)) || return 1
        sleep 0.5
    done
}
await_state() {
    local wanted=$1
    shift
    await_value is_wanted "$@"
}
is_wanted() { [ "$1" = "$wanted" ]; }
# Steps of the UI driver. A failure names the steps and what the driver said (its standard error, kept
# in a file and passed on once it has ended), so that the line that fails the test tells why. (Not a
# pipe: a program that the driver starts inherits its standard error and would hold a pipe open.)
# The driver names every failure of its own; one that ended without a word ended in Wine before it had
# run its steps to a verdict, and its steps are run once more (the test's limit still bounding them).
drive() {
    local left status said words tries=0
    said=$(mktemp "${TMPDIR:-/tmp}/qr4t-drive.XXXXXX") || fail "uidriver $*: no file for its messages"
    while :; do
        tries=$((tries + 1))
        if [ -z "${TEST_END:-}" ]; then
            wine "$driver" "$@" 2>"$said"
            status=$?
        else
            left=$((TEST_END - EPOCHSECONDS))
            ((left > 0)) || { rm -f "$said"; fail "uidriver $*: not begun, the test's limit of $TEST_SECONDS s (ctest's) is near"; }
            timeout "$left" wine "$driver" "$@" 2>"$said"
            status=$?
        fi
        cat "$said" >&2
        # All it said on one line (a failed wait lists the visible windows' titles after its reason).
        words=$(tr -d '\r' <"$said" | grep -v '^ *$' | sed 's/^ *//' | paste -sd ' ' | cut -c1-800)
        [ $status -ne 0 ] && [ -z "$words" ] && [ $status -ne 124 ] && ((tries < 2)) || break
        echo "uidriver $*: ended (exit status $status) without a word, its steps run once more" >&2
    done
    rm -f "$said"
    [ $status -eq 0 ] && return 0
    [ $status -eq 124 ] && [ -n "${TEST_END:-}" ] &&
        fail "uidriver $*: ended after $left s, the test's limit of $TEST_SECONDS s (ctest's) near"
    fail "uidriver $* (exit status $status): ${words:-ended twice without a word}"
}

# The process functions and qr4t_program_end_text are those of scripts/run.
declare -F qr4t_start_program >/dev/null || source "$(dirname "${BASH_SOURCE[0]}")/../scripts/env.sh"
# The test fails at once when a desktop that never came up has failed the session (QR4T_SESSION_FAULT
# says why), its name added to that file: the name that scripts/test gives it (QR4T_DESKTOP_TEST), or
# its script's and its work folder.
session_fault_check() {
    local fault=${QR4T_SESSION_FAULT:-}
    [ -n "$fault" ] && [ -s "$fault" ] || return 0
    echo "${QR4T_DESKTOP_TEST:-${0##*/} ${work:-}}" >>"$fault"
    fail "not begun: $(head -n 1 "$fault" | cut -d ':' -f 1), earlier in this session, found that no" \
        "program can show a window here ($fault says why)"
}
hold_desktop() {
    local seconds fault=${QR4T_SESSION_FAULT:-}
    session_fault_check
    seconds=$(bounded "$QR4T_DESKTOP_SECONDS")
    qr4t_start_desktop "$driver" "$seconds"
    case $? in
        1)
            # Only the whole bound says that the desktop cannot come up: a bound cut short by the test's
            # limit says that the test ran long.
            [ -n "$fault" ] && [ "$seconds" -ge "$QR4T_DESKTOP_SECONDS" ] &&
                echo "${0##*/} ${work:-}: $QR4T_DESKTOP_NOT_UP" >"$fault"
            fail "$QR4T_DESKTOP_NOT_UP"
            ;;
        2) fail "$QR4T_X_GONE" ;;
    esac
}
program_starts=0
started_with=()
start_program() {
    program_starts=$((program_starts + 1))
    QR4T_PROGRAM_ERRORS="$work/program_$program_starts.stderr"
    started_with=("$@")
    hold_desktop
    qr4t_start_program "$@" 2>"$QR4T_PROGRAM_ERRORS"
}
await_window() {
    local waiting status="" words again="" seconds end
    while :; do
        # The driver waits in the background while the program is watched, and is given its own bound
        # and some seconds to say so (a start of Wine takes seconds on a loaded machine), no more.
        seconds=$(bounded "$START_SECONDS")
        end=$((SECONDS + seconds + 15))
        command wine "$driver" wait "$1" "$seconds" &
        waiting=$!
        while qr4t_running "$waiting" && qr4t_running "$QR4T_PROGRAM"; do
            ((SECONDS < end)) || break
            sleep 0.2
        done
        if qr4t_running "$waiting" && qr4t_running "$QR4T_PROGRAM"; then
            kill "$waiting" 2>/dev/null
            wait "$waiting" 2>/dev/null
            fail "waiting for \"$1\": the UI driver's wait, given $seconds s, still ran $((seconds + 15)) s after it began" \
                "and was ended; the program runs on; its standard error so far is in $QR4T_PROGRAM_ERRORS"
        fi
        if ! qr4t_running "$waiting"; then
            wait "$waiting"
            status=$?
            [ "$status" -eq 0 ] && return 0
        fi
        kill "$waiting" 2>/dev/null
        wait "$waiting" 2>/dev/null
        qr4t_running "$QR4T_PROGRAM" && break
        wait "$QR4T_PROGRAM"
        status=$?
        QR4T_PROGRAM=""
        words=$(qr4t_failed_to_start "$QR4T_PROGRAM_ERRORS")
        [ -z "$again" ] && [ -n "$words" ] || fail "waiting for \"$1\": $(qr4t_program_end_text "$status")"
        echo "waiting for \"$1\": the program ended ($(qr4t_status_text "$status")) before its window, with Wine's" \
            "words \"$words\" ($QR4T_PROGRAM_ERRORS): starting it once more"
        again=1
        start_program "${started_with[@]}"
    done
    fail "uidriver wait \"$1\" (exit status $status); the program runs on (it is slow, not ended); its" \
        "standard error so far is in $QR4T_PROGRAM_ERRORS"
}
await_end() {
    local seconds
    seconds=$(bounded "${1:-30}")
    local end=$((SECONDS + seconds))
    while qr4t_running "$QR4T_PROGRAM"; do
        ((SECONDS < end)) || fail "the program did not end within $seconds s"
        sleep 0.2
    done
    wait "$QR4T_PROGRAM"
    program_status=$?
    QR4T_PROGRAM=""
}
debian_python() { PATH=$(getconf PATH) python3 "$@"; }
wine_test() {
    [ -n "${QR4T_DESKTOP_TEST:-}" ] && session_fault_check
    end_with_test "$@"
    trap end_own_processes EXIT
    wine wineboot </dev/null >/dev/null 2>&1
}
end_own_processes() {
    local name="QR4T_TEST_$$"
    [ -n "${!name:-}" ] || return 0
    env -u "$name" bash "$(dirname "${BASH_SOURCE[0]}")/end_with_test.sh" "$$" "$name=${!name}" "$END_SECONDS" now \
        </dev/null >/dev/null 2>&1 {QR4T_FOLDER_LOCK}>&- {QR4T_PREFIX_LOCK}>&-
}
end_with_test() {
    local name="QR4T_TEST_$$"
    [ -n "${!name:-}" ] || exec env "$name=$EPOCHREALTIME" bash "$0" "$@"
    (setsid env -u "$name" bash "$(dirname "${BASH_SOURCE[0]}")/end_with_test.sh" "$$" "$name=${!name}" "$END_SECONDS" \
        </dev/null >/dev/null 2>&1 {QR4T_FOLDER_LOCK}>&- {QR4T_PREFIX_LOCK}>&- &)
}
