#!/usr/bin/env bash
# Usage: tools/start_loop.sh [--starts N] [--gap SECONDS] [--busy K] [--cores LIST] [--folder DIR]
#                            [--desktop]
# Starts the program of build/win-release (built first when needed) again and again in one Wine prefix,
# as scripts/run starts it without a display: a new Xvfb for each start, the program started with
# qr4t_start_program, and at the end the program ended, its wineserver waited for (10 s at most) and
# the Xvfb stopped, all with the functions of scripts/env.sh. A start counts as up when the program has
# opened "DIAG.TXT" (it does so right after its main window shows) and its "Run Type" dialog shows;
# one that ends first is told with its exit status and its standard error (Wine's included), which
# each start keeps in DIR/start_N.stderr.
# Before each start, and right after the end of the one before (its Xvfb stopped), it notes what the
# prefix has left running: its wineserver and the Wine processes that use the prefix, with the display
# each was started on, and whether that display's Xvfb still runs.
#   --starts N      the number of starts (50)
#   --gap SECONDS   each start waits a random 0..SECONDS s after the previous program ended (15)
#   --busy K        K busy loops (yes >/dev/null) run beside the starts, all on the cores of --cores (0)
#   --cores LIST    the cores (as taskset -c takes them) of the starts and of the busy loops (all)
#   --folder DIR    where the starts run and their records stay (build/start_loop)
#   --desktop       brings up the Wine desktop before each start and holds it until the start is ended
#                   (qr4t_start_desktop), as scripts/run and the tests do
# A start that ends before its window with Wine's words that something failed to start ("The explorer
# process failed to start.") is started once more, once, as scripts/run does, and its line says so.
# Prints a line for each start and a count at the end; status 1 when a start ended before its window
# (at its second start too) or timed out (300 s). A test tool: it measures how the program comes up, it
# is no part of the program.
set -u
source "$(dirname "$0")/../scripts/env.sh"

starts=50 gap=15 busy=0 cores="" folder="$QR4T_ROOT/build/start_loop" desktop=""
while [ $# -gt 0 ]; do
    case $1 in
        --starts) qr4t_count_value "$@"; starts=$2; shift 2 ;;
        --gap) qr4t_count_value "$@"; gap=$2; shift 2 ;;
        --busy) qr4t_count_value "$@"; busy=$2; shift 2 ;;
        --cores) qr4t_value "$@"; cores=$2; shift 2 ;;
        --folder) qr4t_value "$@"; folder=$2; shift 2 ;;
        --desktop) desktop=1; shift ;;
        *) qr4t_other_argument "$1" ;;
    esac
done
# The whole loop on the cores given, its Wine processes and Xvfb with it.
if [ -n "$cores" ] && [ -z "${QR4T_LOOP_PINNED:-}" ]; then
    QR4T_LOOP_PINNED=1 exec taskset -c "$cores" "$0" --starts "$starts" --gap "$gap" --busy "$busy" \
        --cores "$cores" --folder "$folder" ${desktop:+--desktop}
fi

qr4t_end_on_exit
busy_pids=()
end_busy() { [ ${#busy_pids[@]} -gt 0 ] && kill "${busy_pids[@]}" 2>/dev/null; }
QR4T_AT_EXIT=end_busy

# Waited for as qr4t_child, so that SIGTERM ends the build at once, as Ctrl-C does.
qr4t_child qr4t_build_release win qr4t uidriver || exit 1
build="$QR4T_ROOT/build/win-release"
qr4t_run_prefix "$build" || exit 1
mkdir -p "$folder" && cd "$folder" || exit 1
folder=$PWD
for _ in $(seq "$busy"); do
    yes >/dev/null {QR4T_FOLDER_LOCK}>&- {QR4T_PREFIX_LOCK}>&- &
    busy_pids+=($!)
done

# The wineserver of the prefix: the process whose working folder is the server's folder, which Wine
# names after the prefix's device and inode (server-DEV-INODE, in a temporary folder). (One command
# each for all the processes: a command per process took minutes on a loaded machine.)
server_folder=$(printf 'server-%x-%x' $(stat -c '%d %i' "$WINEPREFIX"))
prefix_server() {
    ls -l /proc/[0-9]*/cwd 2>/dev/null | sed -n "s|.* /proc/\([0-9]*\)/cwd -> /.*/$server_folder\$|\1|p"
}

# What the prefix has left running: "wineserver PID" and each Wine process of the prefix as
# "NAME(DISPLAY, its Xvfb gone)" or "NAME(DISPLAY)".
left_running() {
    local file p name display server
    server=$(prefix_server)
    [ -n "$server" ] && printf 'wineserver %s' "$server"
    for file in $(grep -lzx "WINEPREFIX=$WINEPREFIX" /proc/[0-9]*/environ 2>/dev/null); do
        p=${file%/environ}
        [ "${p#/proc/}" = "$BASHPID" ] && continue
        name=$(tr '\0' ' ' 2>/dev/null <"$p/cmdline" | grep -o '[^\\/ ]*\.exe' | head -n 1)
        [ -n "$name" ] || continue
        display=$(tr '\0' '\n' 2>/dev/null <"$p/environ" | sed -n 's/^DISPLAY=//p')
        if [ -n "$display" ] && [ ! -e "/tmp/.X11-unix/X${display#:}" ]; then
            printf ' %s(%s, its Xvfb gone)' "$name" "$display"
        else
            printf ' %s(%s)' "$name" "${display:-no display}"
        fi
    done
}

program="$build/qr4t.exe"
driver="$build/uidriver.exe"
up=0 again=0 early=0 timed_out=0
for n in $(seq "$starts"); do
    pause=$((RANDOM % (gap + 1)))
    sleep "$pause"
    run="$folder/start_$n"
    rm -rf "$run" && mkdir -p "$run" && cp "$QR4T_ROOT"/tests/run_headless/QR4*.DM1 "$run/" && cd "$run" || exit 1
    before=$(left_running)
    qr4t_start_xvfb || exit 1
    began=$SECONDS
    # Wine's diagnoses as well as the program's standard error.
    QR4T_PROGRAM_ERRORS="$folder/start_$n.stderr"
    : >"$QR4T_PROGRAM_ERRORS"
    tries=1 said_again=""
    while :; do
        if [ -n "$desktop" ]; then
            qr4t_start_desktop "$driver"
            case $? in
                1) echo "start $n: $QR4T_DESKTOP_NOT_UP" ;;
                2) echo "start $n: $QR4T_X_GONE" ;;
            esac
        fi
        qr4t_start_program "$program" 2>>"$QR4T_PROGRAM_ERRORS"
        outcome="" told=""
        while [ -z "$outcome" ]; do
            if ! qr4t_running "$QR4T_PROGRAM"; then
                wait "$QR4T_PROGRAM"
                told=$(qr4t_program_end_text $?)
                outcome="ENDED EARLY"
                QR4T_PROGRAM=""
            elif [ -f DIAG.TXT ] && wine "$driver" wait "Run Type" 0 >/dev/null 2>&1; then
                outcome="up"
            elif [ $((SECONDS - began)) -ge 300 ]; then
                outcome="TIMED OUT ($([ -f DIAG.TXT ] && echo "DIAG.TXT, no \"Run Type\"" || echo "no DIAG.TXT"))"
            else
                sleep 0.5
            fi
        done
        # A start that ended before its window with Wine's words that something failed to start is
        # started once more, once.
        words=$(qr4t_failed_to_start "$QR4T_PROGRAM_ERRORS")
        [ "$outcome" = "ENDED EARLY" ] && [ "$tries" -eq 1 ] && [ -n "$words" ] || break
        echo "start $n: the program ended before its window with Wine's words \"$words\": starting it once more"
        sed 's/^/    /' <<<"$told"
        echo "---- start_loop: the second start" >>"$QR4T_PROGRAM_ERRORS"
        tries=2 said_again=" (at its second start)"
    done
    case $outcome in
        up) up=$((up + 1)) && [ "$tries" -eq 2 ] && again=$((again + 1)) ;;
        "ENDED EARLY") early=$((early + 1)) ;;
        *) timed_out=$((timed_out + 1)) ;;
    esac
    took=$((SECONDS - began))
    ending=$SECONDS
    qr4t_end_started
    QR4T_WATCHED=()
    outlived=$(left_running)
    echo "start $n: after a gap of $pause s: $outcome$said_again in $took s; ended in $((SECONDS - ending)) s, leaving" \
        "${outlived:-nothing}; left from before: ${before:-nothing}"
    [ -n "$told" ] && [ "$outcome" != up ] && sed 's/^/    /' <<<"$told"
    [ "$outcome" = "${outcome#TIMED}" ] || sed 's/^/    /' "$QR4T_PROGRAM_ERRORS"
done
echo "start_loop: $starts starts ($busy busy loops${cores:+ on cores $cores}${desktop:+, the desktop held}): $up up" \
    "($again of them at a second start, after Wine's words that something failed to start), $early ended" \
    "before their window, $timed_out timed out; records in $folder"
[ $((early + timed_out)) -eq 0 ]
