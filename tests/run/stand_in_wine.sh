#!/usr/bin/env bash
# The stand-in of Wine for run_outcomes_test.sh, found on the PATH as wine, wineserver and wineboot (and
# of qr4t-dump, in the copy's build/host-release): it runs no Windows program but plays the two that
# scripts/run starts, in seconds.
#   wine .../qr4t.exe       the program: the "Run Type" dialog, the set-up's windows and its outputs
#                           in DIAG.TXT, as $STAND_IN says (below)
#   wine .../uidriver.exe   the UI driver's steps that scripts/run gives, on the stand-in's windows
#   wineserver -k | -w      ends | waits for the processes that this stand-in started in the prefix
#   qr4t-dump --summary     the header and the flow time of the stand-in's restart set, QR4TSET.TXT,
#                           which holds "time T" (status 1 without a set)
#   anything else           does nothing
# A window is a file named for its title in $WINEPREFIX/windows/<process>, the folder of the program
# that shows it (its windows go with the process); answering or closing it removes the file, and a
# radio button chosen in it is kept beside it.
#
# $STAND_IN, what the program does once "Run Type" is answered:
#   good            the set-up, then an output every half second until it is ended
#   finished        the set-up and three outputs, then its end with status 0 at the case's stop time,
#                   which its last line in the log says
#   wall_end        as finished, but its moving wall has come near the far side of the box
#   wall_at_surface as finished, but its moving wall has come near a surface in its path
#   ends_unfinished the set-up and three outputs, then its end with status 0 without a word in the log
#   unwritten       the set-up and an output's lines in the log, then it is killed (SIGKILL) before
#                   the output's restart set is written
#   unreadable      the set-up and an output, whose restart set then holds no flow time (qr4t-dump
#                   cannot read it), then it is killed (SIGKILL)
#   ends_at_start   Wine's complaint and the program's start-up stop on standard error, then its end
#                   with status 0 at once, before it opens DIAG.TXT (a window it could not make)
#   explorer_once   at its first start as ends_at_start, with Wine's words that the desktop process
#                   failed to start; then as good
#   explorer_always as explorer_once at every start
#   x_gone_at_desktop
#                   the UI driver's desktop step ends the X server of DISPLAY and fails, as a driver
#                   whose display has gone does (no program should start)
#   x_taken_at_desktop
#                   the desktop step ends the X server of DISPLAY, starts another Xvfb on its number
#                   (its process in $WINEPREFIX/stand_in_other_xvfb) and holds the desktop there
#   desktop_late    the desktop step gives up at once, with Wine's words and the UI driver's of a
#                   desktop that is not up, for the first $STAND_IN_DESKTOP_SECONDS s (30) after the
#                   first desktop step in the prefix, as on a loaded machine; then the desktop is up
#   desktop_never   the desktop step gives up so at every try
#   desktop_stuck   the desktop step stays, without a word, at every try (a driver held up)
# Each desktop step adds its process to $WINEPREFIX/stand_in_desktop_tries.
#   reads_nothing   every start of the UI driver takes 2 s (a loaded machine); its steps find every
#                   window and dialog (wait, dialog) and act on it (set, radio, check, select), a click
#                   is logged in DIAG.TXT of the working folder (" JSDIR=3, I ..."), and a read (get)
#                   prints nothing: a value that never shows
#   driver_stuck    the UI driver's wait stays, without a word, past its own bound (a driver held up)
#   driver_silent_once
#                   the first start of the UI driver in the prefix ends with status 1 without a word,
#                   its steps not run (a driver that Wine ended); the later ones run theirs
#   driver_silent   every start of the UI driver ends so
#   stuck           "Run Type" answered, then no set-up window ever
#   slow            the set-up and one output, then nothing more
#   dies            the set-up, then it is killed (SIGKILL) a second later
#   dies_in_set_up  it is killed before the set-up's first window
#   x_gone          the set-up, then the X server of DISPLAY is ended (it goes on itself)
#   typo            a data error: the message on standard error and in DIAG.TXT, the stop box, status 1
#   closed          the set-up, then its end with status 0 (a person closed its main window)
# $STAND_IN_USER set: a person answers each window 0.2 s after it shows (on a display).
# The program writes the display it runs on into "stand_in_display" in its working folder.
set -u
if [ "${0##*/}" = qr4t-dump ]; then
    time=$(sed -n 's/^time //p' QR4TSET.TXT 2>/dev/null)
    [ -n "$time" ] || { echo "qr4t-dump: no restart set in $PWD" >&2; exit 1; }
    echo "time[s],molecules,moves,collisions,surface_hits,entries,samples"
    echo "$time,1000,0,0,0,0,0"
    exit 0
fi
windows="$WINEPREFIX/windows"
started="$WINEPREFIX/stand_in_processes"
[ -d "$windows" ] || mkdir -p "$windows"
# The program's own window $1; found_window: the window $1 of a program that runs, when there is one.
window_file() { echo "$windows/$$/${1//\//_}"; }
found_window() {
    local f
    for f in "$windows"/*/"${1//\//_}"; do
        local process=${f%/*}
        [ -e "$f" ] && kill -0 "${process##*/}" 2>/dev/null && echo "$f" && return 0
    done
    return 1
}

# The processes of this stand-in that still run in the prefix (a number can be used again: the
# process must still have the prefix in its environment).
own_processes() {
    local p environment
    [ -f "$started" ] || return 0
    while read -r p; do
        mapfile -d '' environment 2>/dev/null <"/proc/$p/environ" || continue
        [[ " ${environment[*]} " == *" WINEPREFIX=$WINEPREFIX "* ]] && echo "$p"
    done <"$started"
}

# Waits up to $1 (whole) seconds until the command that follows succeeds, looking every tenth of a
# second (a read that times out: no process is started for the pause). Named apart from within of the
# tests' steps, which the program sources and which a test's limit bounds.
stand_in_within() {
    local tenths=$(($1 * 10)) pause
    shift
    exec {pause}<> <(:)
    until "$@"; do
        [ "$tenths" -le 0 ] && return 1
        tenths=$((tenths - 1))
        read -r -t 0.1 -u "$pause"
    done
    return 0
}
shown() { [ -n "$(found_window "$1")" ]; }
not_shown() { [ ! -e "$(window_file "$1")" ]; }

uidriver() {
    local step title seconds target=""
    [ "${STAND_IN:-}" = reads_nothing ] && sleep 2
    [ "${STAND_IN:-}" = driver_silent ] && exit 1
    if [ "${STAND_IN:-}" = driver_silent_once ] && [ ! -e "$WINEPREFIX/stand_in_driver_silent" ]; then
        : >"$WINEPREFIX/stand_in_driver_silent"
        exit 1
    fi
    while [ $# -gt 0 ]; do
        step=$1
        shift
        if [ "${STAND_IN:-}" = reads_nothing ]; then
            case $step in
                wait | dialog) shift; [[ ${1:-} =~ ^[0-9]+$ ]] && shift; continue ;;
                radio | check | get) shift; [ "$step" = check ] && shift; continue ;;
                set | select) shift 2; continue ;;
                click) printf ' JSDIR=3, I %s %s %s\r\n' "$1" "$2" "$3" >>DIAG.TXT; shift 3; continue ;;
            esac
        fi
        [ "${STAND_IN:-}" = driver_stuck ] && [ "$step" = wait ] && exec sleep 600
        case $step in
            start) (command wine "$1" </dev/null >/dev/null 2>&1 &); shift ;;
            desktop) desktop_step ;;
            hold)
                # Until its standard input ends.
                echo holding
                cat >/dev/null
                ;;
            wait | gone)
                title=$1 seconds=30
                shift
                [[ ${1:-} =~ ^[0-9]+$ ]] && { seconds=$1; shift; }
                if [ "$step" = wait ]; then
                    stand_in_within "$seconds" shown "$title" || { echo "uidriver: wait: timed out on \"$title\"" >&2; exit 1; }
                    target=$(found_window "$title")
                else
                    stand_in_within "$seconds" eval '! shown "$title"' || { echo "uidriver: gone: \"$title\" stays" >&2; exit 1; }
                fi
                ;;
            radio) echo "$1" >"$target.radio"; shift ;;
            press | close)
                [ "$step" = press ] && shift
                rm -f "$target"
                ;;
            sleep) sleep "$(awk -v ms="$1" 'BEGIN { print ms / 1000 }')"; shift ;;
            *) echo "uidriver: $step: no step of the stand-in" >&2; exit 1 ;;
        esac
    done
}

# Wine's words and the UI driver's when no window can be made, the desktop not up; status 1.
no_desktop() {
    echo '0024:err:winediag:nodrv_CreateWindow Application tried to create a window, but no driver could be loaded.' >&2
    echo '0024:err:winediag:nodrv_CreateWindow L"The explorer process failed to start."' >&2
    echo "uidriver: desktop: no window can be made: the desktop has no display driver (yet)" >&2
    exit 1
}

# The desktop step of $STAND_IN's desktop_late, desktop_never and desktop_stuck, and of
# x_gone_at_desktop and x_taken_at_desktop (once in the prefix).
desktop_step() {
    echo $$ >>"$WINEPREFIX/stand_in_desktop_tries"
    local since="$WINEPREFIX/stand_in_desktop_since"
    case $STAND_IN in
        desktop_late)
            [ -e "$since" ] || date +%s >"$since"
            (($(date +%s) - $(cat "$since") >= ${STAND_IN_DESKTOP_SECONDS:-30})) || no_desktop
            return 0
            ;;
        desktop_never) no_desktop ;;
        desktop_stuck) exec sleep 600 ;;
        x_gone_at_desktop | x_taken_at_desktop) ;;
        *) return 0 ;;
    esac
    [ -e "$WINEPREFIX/stand_in_x_ended" ] && return 0
    : >"$WINEPREFIX/stand_in_x_ended"
    local n=${DISPLAY#:}
    kill "$(tr -d ' ' <"/tmp/.X$n-lock")"
    stand_in_within 30 eval '[ ! -e "/tmp/.X$n-lock" ]'
    if [ "$STAND_IN" = x_gone_at_desktop ]; then
        echo "uidriver: desktop: no window can be made: the desktop has no display driver (yet)" >&2
        exit 1
    fi
    setsid Xvfb ":$n" -nolisten tcp >/dev/null 2>&1 </dev/null &
    echo $! >"$WINEPREFIX/stand_in_other_xvfb"
    stand_in_within 30 eval '[ -e "/tmp/.X$n-lock" ]'
}

show() { mkdir -p "$windows/$$" && : >"$(window_file "$1")"; }

# Waits until window $1 is answered (by a person after 0.2 s when $STAND_IN_USER is set); ten
# minutes without an answer end the program.
answered() {
    if [ -n "${STAND_IN_USER:-}" ]; then
        sleep 0.2
        rm -f "$(window_file "$1")"
    fi
    stand_in_within 600 not_shown "$1" || exit 3
}

log() { printf ' %s\r\n' "$*" >>DIAG.TXT; }

# An output in the pass after the last: the pass's line and the output's in the log, then the
# summary and the restart set, whose flow time is the pass's (none with $1 = unwritten). The set is
# written as the program writes it, to QR4TSET.NEW and renamed over the last: a program ended at any
# moment leaves a whole set.
passes=0
output() {
    passes=$((passes + 1))
    log "TIME  $passes.000000000000000E-06 NM 1000 COLLS 0"
    log "DTM changes from 0.1E-05 to 0.1E-05"
    [ "${1:-}" = unwritten ] && return 0
    echo "summary" >QR4TD.TXT
    echo "time $passes.000000000000000E-06" >QR4TSET.NEW && mv -f QR4TSET.NEW QR4TSET.TXT
}

program() {
    source "$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")/../displays/e2e_steps.sh"
    echo "$DISPLAY" >stand_in_display
    local starts
    starts=$(($(cat "$WINEPREFIX/stand_in_starts" 2>/dev/null || echo 0) + 1))
    echo "$starts" >"$WINEPREFIX/stand_in_starts"
    if [ "$STAND_IN" = ends_at_start ] || [ "$STAND_IN" = explorer_always ] ||
        { [ "$STAND_IN" = explorer_once ] && [ "$starts" -eq 1 ]; }; then
        echo "0024:err:winediag:nodrv_CreateWindow Application tried to create a window, but no driver could be loaded." >&2
        [ "$STAND_IN" != ends_at_start ] &&
            echo '0024:err:winediag:nodrv_CreateWindow L"The explorer process failed to start."' >&2
        echo "Failed to create window - aborting." >&2
        exit 0
    fi
    : >DIAG.TXT
    show "Run Type"
    answered "Run Type"
    # The case's pair becomes the program's copies QR4TD.DAT and QR4SD.DAT.
    local k
    case $(cat "$(window_file "Run Type").radio" 2>/dev/null) in
        IDC_CHOICE_4) k=2 ;;
        IDC_CHOICE_5) k=3 ;;
        *) k=1 ;;
    esac
    cp "QR4TD.DM$k" QR4TD.DAT && cp "QR4SD.DM$k" QR4SD.DAT || exit 1
    case $STAND_IN in
        dies_in_set_up) kill -KILL $$ ;;
        stuck) exec sleep 600 ;;
        typo)
            local message="QR4TD.DAT item 5 (the stand-in's item): value \"1.O\": not a number"
            echo "$message" >&2
            log "$message"
            show "QR4T - Program Stopped"
            answered "QR4T - Program Stopped"
            exit 1
            ;;
    esac
    local title
    for title in "$VIEW" "$DIVISIONS_PICTURE" "$CELLS_PICTURE"; do
        show "$title"
        answered "$title"
    done
    log "INITIAL STATE SET WITH 1000 MOLECULES"
    echo "time 0" >QR4TSET.NEW && mv -f QR4TSET.NEW QR4TSET.TXT
    log "RESTART FILE WRITTEN"
    show "Initialization Complete"
    answered "Initialization Complete"
    show "$MAIN"
    show "$LOG"
    case $STAND_IN in
        closed) exit 0 ;;
        dies) sleep 1 && kill -KILL $$ ;;
        x_gone) sleep 1 && kill "$(tr -d ' ' <"/tmp/.X${DISPLAY#:}-lock")" && exec sleep 600 ;;
        slow) output && exec sleep 600 ;;
        unwritten) output unwritten && kill -KILL $$ ;;
        unreadable) output && echo "no flow time" >QR4TSET.TXT && kill -KILL $$ ;;
        finished | wall_end | wall_at_surface | ends_unfinished)
            for _ in 1 2 3; do
                output
                sleep 0.2
            done
            case $STAND_IN in
                finished) log "The flow time 3.000000000000000E-06 s has reached the stop time 3e-06 s: the run is finished" ;;
                wall_end) log "The moving wall has come near the far side of the box: the wall at x = 1.94 m, 0.06 m from XMAX = 2 m, at the flow time 3e-06 s: the run is finished" ;;
                wall_at_surface) log "The moving wall has come near a surface in its path: the wall at x = 0.96 m, 0.04 m from the surface at x = 1 m, at the flow time 3e-06 s: the run is finished" ;;
            esac
            exit 0
            ;;
    esac
    while :; do
        output
        sleep 0.5
    done
}

case ${0##*/} in
    wineserver)
        case ${1:-} in
            -k) own_processes | xargs -r kill 2>/dev/null ;;
            -w) stand_in_within 600 eval '[ -z "$(own_processes)" ]' ;;
        esac
        ;;
    wine)
        echo $$ >>"$started"
        case ${1:-} in
            */uidriver.exe | uidriver.exe) shift && uidriver "$@" ;;
            */qr4t.exe | qr4t.exe) shift && program "$@" ;;
        esac
        ;;
esac
exit 0
