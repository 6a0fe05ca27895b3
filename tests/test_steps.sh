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
#                    START_SECONDS at most (status 1 then): a window that has just shown draws its
#                    picture a moment later, many seconds later on a loaded machine
# await COMMAND...   runs COMMAND every fifth of a second until it succeeds, for START_SECONDS at most
#                    (status 1 then): a wait for an event, where no check counts seconds
# await_state TEXT COMMAND...
#                    runs COMMAND (which reads a window's state or a file) every half second until it
#                    prints TEXT (its lines joined by blanks, each without blanks at its ends), for
#                    START_SECONDS at most (status 1 then, $seen holding what it printed last)
# drive STEP...      runs the UI driver ($driver) with these steps; fails the test when a step fails.
#                    Control ids are named as in resources/dialog_ids.h (uidriver.exe --help).
# debian_python ...  Debian's python3 (whatever python3 the PATH finds first may lack Debian's modules)
#
# START_SECONDS      how long a test waits for a window of a program that is starting under Wine: its
#                    first window, and each window of a case's set-up up to the progress log. Some 5-20 s
#                    on an idle machine; many times that for the first start after the Wine prefix is
#                    made and on a loaded machine (at load 17 on 8 cores a first window took more than
#                    60 s), and CI may run on a loaded 2-core machine. A wait ends as soon as its window
#                    shows, so the margin costs a passing test nothing.

failures=0
START_SECONDS=300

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

shot() { import -window root "$work/$1.png" 2>/dev/null || fail "no screenshot $1"; }
shot_until() {
    local name=$1 end=$((SECONDS + START_SECONDS))
    shift
    while :; do
        shot "$name"
        "$@" "$name" && return 0
        ((SECONDS < end)) || return 1
        sleep 0.5
    done
}
await() {
    local end=$((SECONDS + START_SECONDS))
    until "$@"; do
        ((SECONDS < end)) || return 1
        sleep 0.2
    done
}
await_state() {
    local want=$1 end=$((SECONDS + START_SECONDS))
    shift
    while :; do
        seen=$("$@" 2>/dev/null | tr -d '\r' | sed 's/^ *//; s/ *$//' | paste -sd ' ')
        [ "$seen" = "$want" ] && return 0
        ((SECONDS < end)) || return 1
        sleep 0.5
    done
}
drive() { wine "$driver" "$@" || fail "uidriver $* (exit status $?)"; }
debian_python() { PATH=$(getconf PATH) python3 "$@"; }
