# Shared settings of the scripts: the packages QR4T needs, the build folders, the Wine environment of a
# build and the reading of a script's options. Sourced by every script of scripts/.
#
# Each build type has a folder of its own, so that one script never rebuilds another's:
#   build/host          Debug, native, with the sanitizers: scripts/test
#   build/win           Debug, MinGW-w64: scripts/test, scripts/bench_displays
#   build/host-release  Release, native, no sanitizers: the result tools of scripts/run, scripts/bench
#   build/win-release   Release, MinGW-w64: the program of scripts/run, the grid benchmark of scripts/bench
#   build/fuzz          RelWithDebInfo, clang, the fuzz harnesses only: scripts/fuzz
# QR4T_JOBS limits the compile jobs that run at once (all the cores by default).

QR4T_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
QR4T_SCRIPT="$(cd "$(dirname "$0")" && pwd)/${0##*/}"  # the script that sources this file

# The options of a script. Its usage is its opening comment, from the second line to the first line that
# is no comment: qr4t_usage prints it. The script's loop over its arguments takes what it knows and
# hands anything else to qr4t_other_argument, which answers -h and --help with the usage (status 0,
# before anything is installed or built) and refuses the rest, naming it, with status 2.
qr4t_usage() { sed -n '2,/^[^#]/s/^# \{0,1\}//p' "$QR4T_SCRIPT"; }

qr4t_refuse() {
    echo "scripts/${0##*/}: $1 (scripts/${0##*/} --help prints the usage)" >&2
    exit 2
}

qr4t_other_argument() {
    case $1 in
        -h | --help) qr4t_usage; exit 0 ;;
        -*) qr4t_refuse "unknown option $1" ;;
        *) qr4t_refuse "extra argument $1" ;;
    esac
}

# Inside the loop, with the arguments still to read: qr4t_value "$@" refuses option $1 when no value
# follows it, qr4t_count_value "$@" also a value that is no whole number.
qr4t_value() { [ $# -ge 2 ] || qr4t_refuse "$1 needs a value"; }

qr4t_count_value() {
    qr4t_value "$@"
    case $2 in
        '' | *[!0-9]*) qr4t_refuse "$1 takes a whole number, not '$2'" ;;
    esac
}

# What the builds need, and what only the tests and the program need (Wine, Xvfb and the readers of
# exported files): scripts/test installs the second set while the builds compile.
QR4T_BUILD_PACKAGES="cmake ninja-build g++ clang-format googletest libbenchmark-dev zlib1g-dev
 g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev libz-mingw-w64-dev ccache"
QR4T_TEST_PACKAGES="wine64 wine fonts-wine xvfb xauth libosmesa6 imagemagick pngcheck fonts-liberation
 hp2xx xclip ghostscript libwmf-bin emf2svg librsvg2-bin libxml2-utils python3-ezdxf
 libreoffice-draw-nogui libreoffice-impress-nogui"
# The fuzz build (scripts/fuzz, and its short pass in scripts/test): clang with libFuzzer and the
# sanitizer runtimes. Clang 16, since clang 14 cannot compile std::source_location of GCC 12's library.
QR4T_FUZZ_PACKAGES="clang-16 libclang-rt-16-dev"
QR4T_PACKAGES="$QR4T_BUILD_PACKAGES $QR4T_TEST_PACKAGES $QR4T_FUZZ_PACKAGES"

# Installs the Debian packages of the list given (all of QR4T_PACKAGES without one) that are missing;
# runs apt-get update first when any is. One dpkg-query names those installed (one for each package
# cost some 60 processes at every start of a script). Another install that holds the package manager's
# lock (a second script started at the same time, or the user's own apt-get) is waited for: see
# qr4t_apt_get.
qr4t_install_packages() {
    local missing=() installed p
    # shellcheck disable=SC2086  # one package a word
    installed=$(dpkg-query -W -f='${Package} ${Status}\n' ${1:-$QR4T_PACKAGES} 2>/dev/null)
    for p in ${1:-$QR4T_PACKAGES}; do
        [[ $'\n'$installed$'\n' == *$'\n'"$p install ok installed"$'\n'* ]] || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local waited=""  # set by qr4t_apt_get once it has said that it waits
    qr4t_apt_get update -qq
    qr4t_apt_get install -y -qq --no-install-recommends "${missing[@]}"
}

# Runs apt-get with the arguments given (with sudo when not root; its messages in English, which the
# loop reads). While another install holds one of the package manager's locks, apt-get stops at once
# with "E: Could not get lock FILE. It is held by process PID (NAME)": apt-get update so too whatever
# DPkg::Lock::Timeout says, since that waits only for the lock of dpkg. The call then waits until that
# process has let the file go (apt-get closes a lock file when it gives up the lock), or 3 s when its
# open files cannot be seen (another user's process), and runs apt-get again. It says once, in
# qr4t_install_packages, which install it waits for. apt-get's other errors end the call with its status.
qr4t_apt_get() {
    local sudo="" errors status line lock holder pid
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    while :; do
        # Its standard error is kept to be read, its output goes on as it comes.
        { errors=$($sudo env LC_ALL=C DEBIAN_FRONTEND=noninteractive apt-get "$@" 2>&1 >&3 3>&-); } 3>&1
        status=$?
        line=$(grep -m 1 "^E: Could not get lock " <<<"$errors") || break
        lock=${line#E: Could not get lock }
        lock=${lock%%. It is held by *}
        holder="" pid=""
        if [[ $line == *". It is held by process "* ]]; then
            holder=${line##*. It is held by }
            pid=${holder#process }
            pid=${pid%% *}
        fi
        if [ -z "${waited:-}" ]; then
            echo "Waiting for another install, which holds the package manager's lock $lock${holder:+ ($holder)}:" \
                "this install goes on when it lets go"
            waited=1
        fi
        if [ -n "$pid" ] && [ -r "/proc/$pid/fd" ]; then
            while qr4t_holds_open "$pid" "$lock"; do sleep 1; done
        else
            sleep 3
        fi
    done
    [ -n "$errors" ] && printf '%s\n' "$errors" >&2
    return "$status"
}

# Whether process $1 has file $2 open.
qr4t_holds_open() {
    local fd
    for fd in "/proc/$1/fd/"*; do
        [ "$fd" -ef "$2" ] && return 0
    done
    return 1
}

# Environment of Wine for one build folder: a private prefix, no debug output, no Mono or Gecko.
qr4t_wine_env() {
    export WINEPREFIX="$1/wineprefix"
    export WINEDEBUG=-all
    export WINEDLLOVERRIDES="mscoree,mshtml="
    export WINEARCH=win64
}

# What a script started, ended on every exit: the end of the script, a failure, Ctrl-C (SIGINT) and
# SIGTERM. qr4t_end_on_exit sets the traps; a script then registers what it starts:
#   QR4T_XVFB_PID       the Xvfb of qr4t_start_xvfb
#   QR4T_WINE_STARTED   the Wine prefix of the script's own whose wineserver the script started
#                       (qr4t_start_wineserver): its wineserver and every process attached to it, the
#                       program, the UI driver and Wine's service processes, are ended with wineserver -k
#   QR4T_PROGRAM        the program that the script started in a prefix that others may use as well
#                       (qr4t_start_program): it alone is ended, and the wineserver of that prefix
#                       (QR4T_WINE_USED), which ends by itself and Wine's service processes after its
#                       last program, is waited for (10 s at most) before Xvfb stops
#   QR4T_DESKTOP_HOLD   the UI driver's hold of the Wine desktop (qr4t_start_desktop), ended after the
#                       program and before its wineserver is waited for
#   QR4T_CHILD          the command qr4t_child waits for
# and may name in QR4T_AT_EXIT a command that runs after they have ended (scripts/run says there where
# the run's files are). An interrupt exits with status 130, SIGTERM with 143.
QR4T_XVFB_PID="" QR4T_XVFB_PARENT=""
QR4T_WINE_STARTED=""
QR4T_PROGRAM=""
QR4T_WINE_USED=""
QR4T_CHILD=""
QR4T_AT_EXIT=""

# The locks of a script (flock on a descriptor of its own): the run folder of scripts/run and the Wine
# prefix it runs in. The system releases a lock when its holder ends, however it ends, so the script
# alone may hold it: the commands that the functions here start (Wine, Xvfb, the builds) are started
# with these descriptors closed, since one that outlives a killed script (its Xvfb, a wineserver that
# another run's program keeps) would hold the lock on. Both are /dev/null until a lock is taken.
exec {QR4T_FOLDER_LOCK}</dev/null {QR4T_PREFIX_LOCK}</dev/null

# Takes the lock on file $2 (made when missing) with the descriptor named $1 (QR4T_FOLDER_LOCK or
# QR4T_PREFIX_LOCK) at once; status 1, the descriptor closed, when another process holds it.
qr4t_lock() {
    local -n lock_fd=$1
    exec {lock_fd}>&-
    exec {lock_fd}>>"$2" || return 1
    flock -n "$lock_fd" && return 0
    exec {lock_fd}>&-
    exec {lock_fd}</dev/null
    return 1
}

# The waits of the way out (qr4t_end_started), each bounded by the clock, not by a count of pauses: on
# a loaded machine every pause, a command of its own, stretches (50 rounds of "sleep 0.1" may take far
# more than 5 s). qr4t_ending_seconds is the longest that the way out waits in all: the program, the
# desktop hold and the wineservers of the prefix used and of the prefix started; the commands between
# the waits take their own time besides.
QR4T_PROGRAM_END_SECONDS=5      # the program, from SIGTERM to SIGKILL (qr4t_end_program)
QR4T_DESKTOP_END_SECONDS=5      # the desktop hold, from the end of its input to SIGKILL (qr4t_end_desktop)
QR4T_WINESERVER_END_SECONDS=10  # a prefix's wineserver and its processes (wineserver -w), each prefix

qr4t_ending_seconds() {
    echo $((QR4T_PROGRAM_END_SECONDS + QR4T_DESKTOP_END_SECONDS + 2 * QR4T_WINESERVER_END_SECONDS))
}

# Waits until process $1 has ended, for $2 seconds by the clock at most; status 1 when it runs on.
qr4t_await_end() {
    local end=$((${EPOCHREALTIME/[.,]/} + $2 * 1000000))
    while qr4t_running "$1"; do
        ((${EPOCHREALTIME/[.,]/} < end)) || return 1
        sleep 0.1
    done
    return 0
}

qr4t_end_started() {
    [ -n "$QR4T_CHILD" ] && qr4t_end_tree "$QR4T_CHILD"
    QR4T_CHILD=""
    [ -n "$QR4T_PROGRAM" ] && qr4t_end_program "$QR4T_PROGRAM"
    QR4T_PROGRAM=""
    qr4t_end_desktop
    if [ -n "$QR4T_WINE_USED" ]; then
        WINEPREFIX=$QR4T_WINE_USED timeout "$QR4T_WINESERVER_END_SECONDS" wineserver -w 2>/dev/null
        QR4T_WINE_USED=""
    fi
    if [ -n "$QR4T_WINE_STARTED" ]; then
        # The server and its clients end before Xvfb does (a client that loses its display first says so).
        WINEPREFIX=$QR4T_WINE_STARTED wineserver -k 2>/dev/null
        WINEPREFIX=$QR4T_WINE_STARTED timeout "$QR4T_WINESERVER_END_SECONDS" wineserver -w 2>/dev/null
        QR4T_WINE_STARTED=""
    fi
    qr4t_stop_xvfb
}

# Ends process $1 with SIGTERM, with SIGKILL when it has not ended QR4T_PROGRAM_END_SECONDS later.
qr4t_end_program() {
    qr4t_signal TERM "$1" || return 0
    qr4t_await_end "$1" "$QR4T_PROGRAM_END_SECONDS" || qr4t_signal KILL "$1"
}

# The processes of a tree that run, as words "PID:START" on one line (START: the process's start time,
# field 22 of its /proc/PID/stat, which tells it from a later process given the same number): process
# $2 while it is still a child of process $1 (the shell that started it: bash frees the number of a
# child as soon as it has ended, and the system may give it to any process after that), each process of
# $3 (words "PID:START" found before) that is still the same process, and every process that any of
# them has started, theirs, and so on. A command waited for in the background ends with what it
# started, which would otherwise run on (the tests that a ctest has started, the compilers of a build).
qr4t_tree() {
    cat /proc/[0-9]*/stat 2>/dev/null | awk -v parent="$1" -v root="$2" -v known="$3" '
        {
            pid = $1; sub(/.*\) /, "")
            state[pid] = $1; start[pid] = $20; children[$2] = children[$2] " " pid
            if (pid == root) root_parent = $2
        }
        END {
            n = 0
            if (root != "" && root_parent == parent) found[++n] = root
            m = split(known, was)
            for (i = 1; i <= m; i++) {
                split(was[i], p, ":")
                if (p[1] in start && start[p[1]] == p[2]) found[++n] = p[1]
            }
            for (i = 1; i <= n; i++) {
                if (found[i] in seen) continue
                seen[found[i]] = 1
                k = split(children[found[i]], more)
                for (j = 1; j <= k; j++) found[++n] = more[j]
            }
            line = ""
            for (p0 in seen) if (state[p0] != "Z") line = line (line == "" ? "" : " ") p0 ":" start[p0]
            print line
        }'
}

# Ends process $1, a child of the calling shell, and what it started (qr4t_tree) with SIGTERM, and with
# SIGKILL those of them that have not ended 5 s later (by the clock: one walk of the process table takes
# a good part of a second on a loaded machine). While any of them runs, the tree is walked again in each
# round of the wait, from the processes found before as well (a process whose parent has ended is no
# longer in its tree): a process started after a walk (a test's trap that starts its clean-up, ctest's
# next test) is ended too. Each process is sent SIGTERM once: a second could cut short the clean-up
# that the first began in a script's trap. A number that is no longer the shell's child (its command
# has ended and bash has taken its status) is never walked from.
qr4t_end_tree() {
    local parent=$BASHPID found="" p pids=() end=$((${EPOCHREALTIME//[!0-9]/} + 5000000))
    local -A told=()
    while ((${EPOCHREALTIME//[!0-9]/} < end)); do
        found=$(qr4t_tree "$parent" "$1" "${!told[*]}")
        pids=()
        for p in $found; do
            [ -n "${told[$p]:-}" ] && continue
            told[$p]=1
            pids+=("${p%:*}")
        done
        [ ${#told[@]} -gt 0 ] || return 0
        [ ${#pids[@]} -gt 0 ] && kill "${pids[@]}" 2>/dev/null
        sleep 0.1
        # Only a process that runs starts another.
        for p in "${!told[@]}"; do qr4t_runs_as "$p" && continue 2; done
        return 0
    done
    pids=()
    for p in $(qr4t_tree "$parent" "$1" "${!told[*]}"); do pids+=("${p%:*}"); done
    [ ${#pids[@]} -gt 0 ] && kill -KILL "${pids[@]}" 2>/dev/null
    return 0
}

# The fields of /proc/$1/stat after the command's name, into the caller's array `fields` (fields[0] the
# state, fields[1] the parent, fields[19] the start time); status 1 when the process is gone.
qr4t_stat_fields() {
    local stat=""
    read -r stat 2>/dev/null <"/proc/$1/stat" || return 1
    read -r -a fields <<<"${stat##*) }"
}

# Whether the process of word $1 ("PID:START", as qr4t_tree prints it) runs still: its number is that
# of a process that started at that time and is no zombie.
qr4t_runs_as() {
    local fields=()
    qr4t_stat_fields "${1%:*}" || return 1
    [ "${fields[0]}" != Z ] && [ "${fields[19]}" = "${1#*:}" ]
}

# Whether process $1 runs: a child of the script that has ended stays, until it is waited for, a
# zombie (state Z), which kill -0 does not tell from a running process. A process noted by
# qr4t_note_start runs only while its number is still that process's: bash frees the number of a
# child as soon as it has ended, and the system may give it to any process after that.
qr4t_running() {
    local start=${QR4T_STARTED_AT[$1]:-}
    # (No bare return here: in a trap's handler, the way out's, it would give the status of the
    # command before the trap.)
    [ -n "$start" ] && { qr4t_runs_as "$1:$start"; return $?; }
    local state=""
    read -r _ _ state _ 2>/dev/null <"/proc/$1/stat"
    [ -n "$state" ] && [ "$state" != Z ]
}

# The start times (field 22 of /proc/PID/stat) of the processes that the script started and will
# signal, by number; "-" for one that had ended when it was noted. Noted right after the start, so that
# the script's signals (qr4t_signal) never reach another's process that took the number of one of its
# own that has ended.
declare -gA QR4T_STARTED_AT=()
qr4t_note_start() {
    local fields=()
    QR4T_STARTED_AT[$1]=-
    qr4t_stat_fields "$1" && [ "${fields[0]}" != Z ] && QR4T_STARTED_AT[$1]=${fields[19]}
    return 0
}

# Sends signal $1 (TERM, KILL) to process $2 while it runs as the process the script started
# (qr4t_running); status 1 when it has ended.
qr4t_signal() {
    qr4t_running "$2" && kill -s "$1" "$2" 2>/dev/null
}

qr4t_on_exit() {
    local status=$?
    trap - EXIT INT TERM
    # Only the script's own process ends what it started: a forked copy of the script that exits
    # through the trap (seen on a loaded machine, after bash's "wait_for: No record of process") ended
    # the run's Xvfb under the running script and listed its files twice.
    [ "$BASHPID" = "$QR4T_MAIN_PID" ] || exit "$status"
    qr4t_end_started
    [ -n "$QR4T_AT_EXIT" ] && $QR4T_AT_EXIT
    exit "$status"
}

# The traps write to the script's own standard output and error, kept aside here: a signal can come
# while a command whose output goes to /dev/null is being waited for, and a trap runs inside that.
qr4t_end_on_exit() {
    QR4T_MAIN_PID=$BASHPID
    exec {QR4T_STDOUT}>&1 {QR4T_STDERR}>&2
    trap 'qr4t_on_exit >&$QR4T_STDOUT 2>&$QR4T_STDERR' EXIT
    trap 'echo "scripts/${0##*/}: interrupted" >&$QR4T_STDERR; exit 130' INT
    trap 'echo "scripts/${0##*/}: terminated" >&$QR4T_STDERR; exit 143' TERM
}

# Runs a command and waits for it with the builtin wait, which a trapped signal interrupts at once: the
# trap of a command run in the foreground waits until that command ends (a UI driver waiting two
# minutes for a window, or a program running for hours). The command's standard input is /dev/null.
# QR4T_WATCHED lists processes of the script (its program, its Xvfb) whose end ends the wait too: the
# command is then ended and the script's function qr4t_watched_ended is called with the process and its
# exit status (a waiting script learns at once that the program it drives has died). A watched process
# that ended before the call (wait -n may no longer report a job that bash has already cleaned up), and
# a watched Xvfb of the script that no longer serves its display (qr4t_own_x_server: the command would
# draw on another X server, or on none), are such ends before the command starts. A process is watched
# until its end has been told (qr4t_unwatch): a program started once more is watched afresh.
QR4T_WATCHED=()

qr4t_unwatch() {
    local p kept=()
    for p in "${QR4T_WATCHED[@]}"; do [ "$p" = "$1" ] || kept+=("$p"); done
    QR4T_WATCHED=("${kept[@]}")
}

qr4t_child() {
    local ended="" status p
    for p in "${QR4T_WATCHED[@]}"; do
        if ! qr4t_running "$p"; then
            wait "$p" 2>/dev/null
            status=$?
        elif [ "$p" = "$QR4T_XVFB_PID" ] && ! qr4t_own_x_server; then
            status=1
        else
            continue
        fi
        qr4t_unwatch "$p"
        qr4t_watched_ended "$p" "$status" >&"${QR4T_STDOUT:-1}" 2>&"${QR4T_STDERR:-2}"
        return 1
    done
    "$@" {QR4T_FOLDER_LOCK}>&- {QR4T_PREFIX_LOCK}>&- &
    QR4T_CHILD=$!
    qr4t_note_start "$QR4T_CHILD"
    # (Its standard error is bash's report of a process killed by a signal, which the caller tells.)
    wait -n -p ended "$QR4T_CHILD" "${QR4T_WATCHED[@]}" 2>/dev/null
    status=$?
    if [ -n "$ended" ] && [ "$ended" != "$QR4T_CHILD" ]; then
        qr4t_signal TERM "$QR4T_CHILD"
        wait "$QR4T_CHILD" 2>/dev/null
        QR4T_CHILD=""
        qr4t_unwatch "$ended"
        # To the script's own output: the command's may be /dev/null.
        qr4t_watched_ended "$ended" "$status" >&"${QR4T_STDOUT:-1}" 2>&"${QR4T_STDERR:-2}"
        return 1
    fi
    QR4T_CHILD=""
    return "$status"
}

# Brings up the desktop of the prefix's Wine session on the display before a program starts, and holds
# it: qr4t_start_desktop DRIVER [SECONDS]. The first Wine process of a new session starts the desktop
# process and waits for it only so long: on a loaded machine (2 cores beside 6 busy loops) it gave up
# ("The explorer process failed to start."), and a program that gave up has no display driver for the
# rest of its life, so its main window failed. The desktop process and the session's wineserver end
# about a second after the last other process has left (a persistent wineserver keeps no desktop), so
# a desktop brought up by a step that then ended was gone again when the program came.
# So the UI driver's steps "desktop hold" run as a process of their own that stays (QR4T_DESKTOP_HOLD):
# it makes a window, which fails while the desktop is not up, says "holding" and stays until its
# standard input ends. That input is a pipe from a tail that ends with the script, however the script
# ends (a SIGKILL too), so the hold never outlives it by more than a second; qr4t_end_desktop, and the
# script's exit, end it at once. The desktop stays up for every program the script starts meanwhile
# in the prefix, on that display: a second call there finds the hold and returns at once.
# The tries go on until SECONDS (QR4T_DESKTOP_SECONDS, 300) have passed by the clock since the first
# began, however many that takes: on a loaded machine a try may give up within a second or two (its
# Wine process gave up on the desktop at once), and a count of 5 tries was spent in some 20 s. Each
# try has QR4T_DESKTOP_TRY_SECONDS (60), and no more than the time left, to begin its hold; a try that
# ends or runs past that is ended (a try that gives up leaves the desktop process starting, and a later
# one finds it up), and the next begins QR4T_DESKTOP_PAUSE_SECONDS (2) later, a pause in which that
# process may come up. Status 0 when held; 1 when no try held it: QR4T_DESKTOP_NOT_UP then says how
# long the tries took, how many there were and the last try's words (its last 5 lines, joined by " / ");
# 2 when the script's own X server has ended or no longer serves the display (qr4t_own_x_server, whose
# words are in QR4T_X_GONE), told within a fifth of a second, in a pause too.
QR4T_DESKTOP_HOLD=""
QR4T_DESKTOP_FEED=""
QR4T_DESKTOP_HELD=""
QR4T_DESKTOP_NOT_UP=""
QR4T_DESKTOP_SECONDS=300
QR4T_DESKTOP_TRY_SECONDS=60
QR4T_DESKTOP_PAUSE_SECONDS=2

qr4t_start_desktop() {
    local driver=$1 seconds=${2:-$QR4T_DESKTOP_SECONDS} words feed begun=$SECONDS tries=0 status end try_end said
    qr4t_own_x_server || return 2
    [ -n "$QR4T_DESKTOP_HOLD" ] && qr4t_running "$QR4T_DESKTOP_HOLD" &&
        [ "$QR4T_DESKTOP_HELD" = "$WINEPREFIX $DISPLAY" ] && return 0
    qr4t_end_desktop
    words=$(mktemp) || return 1
    end=$((begun + seconds))
    while :; do
        tries=$((tries + 1))
        exec {feed}< <(exec tail --pid=$$ -s 0.5 -f /dev/null 2>/dev/null {QR4T_FOLDER_LOCK}>&- {QR4T_PREFIX_LOCK}>&-)
        QR4T_DESKTOP_FEED=$!
        qr4t_note_start "$QR4T_DESKTOP_FEED"
        WINEDEBUG=-all,err+winediag command wine "$driver" desktop hold <&"$feed" >"$words" 2>&1 \
            {feed}<&- {QR4T_FOLDER_LOCK}>&- {QR4T_PREFIX_LOCK}>&- &
        QR4T_DESKTOP_HOLD=$!
        qr4t_note_start "$QR4T_DESKTOP_HOLD"
        exec {feed}<&-
        try_end=$((SECONDS + QR4T_DESKTOP_TRY_SECONDS))
        ((try_end < end)) || try_end=$end
        qr4t_desktop_wait "$try_end" "$words"
        status=$?
        if [ $status -eq 0 ]; then
            QR4T_DESKTOP_HELD="$WINEPREFIX $DISPLAY"
            rm -f "$words"
            return 0
        fi
        said=$(tr -d '\r' <"$words" | tail -n 5 | awk '{ printf "%s%s", (NR > 1 ? " / " : ""), $0 }')
        qr4t_end_desktop
        [ $status -eq 1 ] && ((SECONDS < end)) || break
        try_end=$((SECONDS + QR4T_DESKTOP_PAUSE_SECONDS))
        ((try_end < end)) || try_end=$end
        qr4t_desktop_wait "$try_end" "$words"
        status=$?
        [ $status -eq 1 ] && ((SECONDS < end)) || break
    done
    rm -f "$words"
    [ $status -eq 1 ] || return $status
    QR4T_DESKTOP_NOT_UP="the Wine desktop did not come up on $DISPLAY in $((SECONDS - begun)) s ($tries tries, each"
    QR4T_DESKTOP_NOT_UP+=" given up to $QR4T_DESKTOP_TRY_SECONDS s; no window could be made)${said:+; the last try said: $said}"
    return 1
}

# The wait of qr4t_start_desktop for its try (QR4T_DESKTOP_HOLD, whose words go to file $2): status 0
# once the try says "holding"; 1 when it has ended, or when the clock reaches $1 (a value of SECONDS),
# which is all that a pause between two tries (no try running) waits for; 2 when the script's own X
# server no longer serves the display (qr4t_own_x_server).
qr4t_desktop_wait() {
    while qr4t_own_x_server; do
        [ -n "$QR4T_DESKTOP_HOLD" ] && grep -q '^holding' "$2" && return 0
        ((SECONDS < $1)) || return 1
        [ -z "$QR4T_DESKTOP_HOLD" ] || qr4t_running "$QR4T_DESKTOP_HOLD" || return 1
        sleep 0.2
    done
    return 2
}

# Ends the hold of qr4t_start_desktop: its standard input ends (its tail is ended) and it ends by
# itself; SIGKILL when it has not QR4T_DESKTOP_END_SECONDS later.
qr4t_end_desktop() {
    [ -n "$QR4T_DESKTOP_FEED" ] && qr4t_signal TERM "$QR4T_DESKTOP_FEED"
    if [ -n "$QR4T_DESKTOP_HOLD" ]; then
        qr4t_await_end "$QR4T_DESKTOP_HOLD" "$QR4T_DESKTOP_END_SECONDS" || qr4t_signal KILL "$QR4T_DESKTOP_HOLD"
        wait "$QR4T_DESKTOP_HOLD" 2>/dev/null
    fi
    QR4T_DESKTOP_FEED="" QR4T_DESKTOP_HOLD="" QR4T_DESKTOP_HELD=""
}

# Whether the X server that the script started (qr4t_start_xvfb) still serves its display: the Xvfb
# process runs and the display's lock file names it. An Xvfb that has ended frees its display number,
# which another script's Xvfb may take at once; a program started then would draw on that. Status 1
# when it does not, with the words in QR4T_X_GONE; 0 when the script started no X server (a display of
# the user's).
QR4T_X_GONE=""

qr4t_own_x_server() {
    [ -n "$QR4T_XVFB_PID" ] || return 0
    local lock
    lock=$(tr -d ' \n' 2>/dev/null <"/tmp/.X${DISPLAY#:}-lock")
    if ! qr4t_running "$QR4T_XVFB_PID"; then
        QR4T_X_GONE="the X server of the run (Xvfb on $DISPLAY, which this run started) has ended"
    elif [ "$lock" != "$QR4T_XVFB_PID" ]; then
        QR4T_X_GONE="the X server of the run (Xvfb on $DISPLAY, which this run started) no longer serves"
        QR4T_X_GONE="$QR4T_X_GONE $DISPLAY (its lock file names ${lock:+process }${lock:-no process})"
    else
        return 0
    fi
    return 1
}

# Starts a Wine program ($1, then its arguments) in the current folder, its working folder, in the
# background with its standard input /dev/null; sets QR4T_PROGRAM (ended on the script's exit) and
# QR4T_WINE_USED, and adds the program to QR4T_WATCHED. Wine's diagnoses of a start that fails (such as
# "Application tried to create a window, but no driver could be loaded") go to the program's standard
# error with the program's own messages: a caller that keeps them redirects the call's standard error
# and names the file in QR4T_PROGRAM_ERRORS for qr4t_program_end_text. QR4T_PROGRAM_STARTED (the time,
# in seconds since 1970) and QR4T_PROGRAM_FOLDER tell there whether the program opened its DIAG.TXT.
qr4t_start_program() {
    QR4T_WINE_USED=$WINEPREFIX
    QR4T_PROGRAM_STARTED=$(date +%s.%N)
    QR4T_PROGRAM_FOLDER=$PWD
    WINEDEBUG=-all,err+winediag command wine "$@" </dev/null {QR4T_FOLDER_LOCK}>&- {QR4T_PREFIX_LOCK}>&- &
    QR4T_PROGRAM=$!
    qr4t_note_start "$QR4T_PROGRAM"
    QR4T_WATCHED+=("$QR4T_PROGRAM")
}
QR4T_PROGRAM_ERRORS=""

# How the program of qr4t_start_program ended, with status $1: "the program ended (exit status 1)
# before its main window opened (no DIAG.TXT in FOLDER)" when it wrote no DIAG.TXT since its start (it
# opens the log right after its main window, so a start that failed is told from a run that stopped),
# else "the program ended (...) after its main window opened"; then the last lines (10 at most) of its
# standard error and Wine's, from QR4T_PROGRAM_ERRORS when set, or "It wrote nothing to its standard
# error (FILE)".
qr4t_program_end_text() {
    local log="$QR4T_PROGRAM_FOLDER/DIAG.TXT" written
    written=$(stat -c %.9Y "$log" 2>/dev/null)
    if [ -n "$written" ] && awk -v w="$written" -v s="$QR4T_PROGRAM_STARTED" 'BEGIN { exit !(w >= s) }'; then
        echo "the program ended ($(qr4t_status_text "$1")) after its main window opened"
    else
        echo "the program ended ($(qr4t_status_text "$1")) before its main window opened (no DIAG.TXT in" \
            "$QR4T_PROGRAM_FOLDER since its start)"
    fi
    [ -n "$QR4T_PROGRAM_ERRORS" ] || return 0
    if [ -s "$QR4T_PROGRAM_ERRORS" ]; then
        echo "The end of its standard error and Wine's ($QR4T_PROGRAM_ERRORS):"
        tail -n 10 "$QR4T_PROGRAM_ERRORS" | tr -d '\r' | sed 's/^/    /'
    else
        echo "It wrote nothing to its standard error ($QR4T_PROGRAM_ERRORS)"
    fi
}

# Wine's words in file $1 (a program's standard error) that something the program needed failed to
# start ("The explorer process failed to start.": the desktop process, which a program that gave up
# waiting for it never has); nothing when there are none. Such a start is made once more.
qr4t_failed_to_start() { grep -a -o -m 1 '[A-Za-z][A-Za-z ]* failed to start[^"]*' "$1" 2>/dev/null | tr -d '\r'; }

# The text of an exit status $1 of a process: its number, or the signal that ended it.
qr4t_status_text() {
    if [ "$1" -gt 128 ] && [ "$1" -lt 160 ]; then
        echo "killed by signal $(kill -l "$(($1 - 128))" 2>/dev/null || echo "$(($1 - 128))")"
    else
        echo "exit status $1"
    fi
}

# A persistent wineserver for the prefix of qr4t_wine_env, ended on the script's exit.
qr4t_start_wineserver() {
    QR4T_WINE_STARTED=$WINEPREFIX
    wineserver -p
}

# Makes the Wine prefix once, with the registry settings that let programs run without a window
# manager and without a crash dialog that would wait forever. The window frames that Wine draws take
# the symbols of their caption buttons (minimise, maximise, close) from the font Marlett, which Wine
# does not find in its own folder: the prefix gets the copy of Debian's fonts-wine.
qr4t_wine_prefix() {
    qr4t_wine_env "$1"
    local fonts="$WINEPREFIX/drive_c/windows/Fonts"
    if [ -f "$WINEPREFIX/.qr4t-ready" ]; then
        [ -f "$fonts/marlett.ttf" ] || cp /usr/share/wine/fonts/marlett.ttf "$fonts/" 2>/dev/null
        return 0
    fi
    # The new prefix's wineserver and service processes end with the script should it be interrupted.
    local started=$QR4T_WINE_STARTED
    QR4T_WINE_STARTED=$WINEPREFIX
    echo "Making the Wine prefix $WINEPREFIX (once; some 30 s)"
    mkdir -p "$WINEPREFIX"
    DISPLAY= wineboot -i >/dev/null 2>&1 {QR4T_FOLDER_LOCK}>&- {QR4T_PREFIX_LOCK}>&-
    wineserver -w
    DISPLAY= wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1 \
        {QR4T_FOLDER_LOCK}>&- {QR4T_PREFIX_LOCK}>&-
    DISPLAY= wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1 \
        {QR4T_FOLDER_LOCK}>&- {QR4T_PREFIX_LOCK}>&-
    DISPLAY= wine reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /t REG_SZ /d N /f >/dev/null 2>&1 \
        {QR4T_FOLDER_LOCK}>&- {QR4T_PREFIX_LOCK}>&-
    wineserver -w
    mkdir -p "$fonts" && cp /usr/share/wine/fonts/marlett.ttf "$fonts/"
    touch "$WINEPREFIX/.qr4t-ready"
    QR4T_WINE_STARTED=$started
}

# The Wine prefix of one run of scripts/run, held for the run alone: the first of $1/wineprefix,
# $1/prefixes/2/wineprefix, $1/prefixes/3/wineprefix ... whose lock ("wineprefix.lock" beside it) no
# other run holds, made when new (qr4t_wine_prefix). Two programs in one prefix share its wineserver,
# where each run's UI driver, which finds windows by their titles, could answer the other's dialogs; a
# prefix of its own costs some 30 s once, when a run starts while all the others are in use.
qr4t_run_prefix() {
    local home=$1 n=1
    mkdir -p "$home" || return 1
    until qr4t_lock QR4T_PREFIX_LOCK "$home/wineprefix.lock"; do
        n=$((n + 1))
        home="$1/prefixes/$n"
        mkdir -p "$home" || return 1
    done
    [ $n -gt 1 ] && echo "The Wine prefix $1/wineprefix is in use by another run: this run has the prefix $home/wineprefix"
    qr4t_wine_prefix "$home"
}

# Starts Xvfb on a free display number and exports DISPLAY; qr4t_stop_xvfb ends it (and so does the exit
# of a script that set qr4t_end_on_exit). Xvfb runs in a session of its own, so that Ctrl-C in the
# terminal does not reach it before the script has ended the programs that draw on it (each of those
# said "X connection to :91 broken" when it went first); its process is a child of the script all the
# same (setsid starts no new process here: a background command leads no process group).
# Two scripts that start one at the same moment may pick the same number: the one whose Xvfb does not
# hold the display's lock (it has ended, or the lock names another process) takes the next number.
qr4t_start_xvfb() {
    local n=91 lock
    for _ in $(seq 20); do
        while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
        setsid Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 {QR4T_FOLDER_LOCK}>&- {QR4T_PREFIX_LOCK}>&- &
        QR4T_XVFB_PID=$! QR4T_XVFB_PARENT=$BASHPID
        export DISPLAY=":$n"
        for _ in $(seq 50); do
            lock=$(tr -d ' \n' 2>/dev/null <"/tmp/.X$n-lock")
            [ -e "/tmp/.X11-unix/X$n" ] && [ "$lock" = "$QR4T_XVFB_PID" ] && return 0
            kill -0 "$QR4T_XVFB_PID" 2>/dev/null || break
            [ -n "$lock" ] && [ "$lock" != "$QR4T_XVFB_PID" ] && break
            sleep 0.1
        done
        qr4t_stop_xvfb
        n=$((n + 1))
    done
    echo "Xvfb did not start on :$((n - 1))" >&2
    return 1
}

# The Xvfb is ended only while it is still the child of the shell that started it: bash frees the number
# of an Xvfb that has ended by itself, and another process may hold it by the time the script ends.
qr4t_stop_xvfb() {
    local fields=()
    if [ -n "$QR4T_XVFB_PID" ] && qr4t_stat_fields "$QR4T_XVFB_PID"; then
        [ "${fields[1]}" = "$QR4T_XVFB_PARENT" ] && kill "$QR4T_XVFB_PID" 2>/dev/null &&
            wait "$QR4T_XVFB_PID" 2>/dev/null
    fi
    QR4T_XVFB_PID=""
}

# The files that a run of the program writes in its run folder (with the screenshots of scripts/run),
# listed from the current folder. The options file "QR4T.CFG" is no result: it stays.
qr4t_run_files() {
    ls -d -- DIAG.TXT stderr.txt QR4TD.TXT QR4SD.TXT QR4T*.RES QR4T*.RES.NEW QR4TSET.* NODES.TXT DSCELLS.BMP D3D*.BMP \
        screenshot*.png 2>/dev/null
}

# A folder of earlier/ for files of one run: earlier/<date>_<time>, named for the newest of the files
# given (when that run last wrote), with _2, _3, ... when the name is taken. Prints the folder's name.
qr4t_earlier_folder() {
    local newest stamp name n=1
    newest=$(ls -t -- "$@" | head -n 1)
    stamp=$(date -r "$newest" +%Y-%m-%d_%H-%M-%S)
    name="earlier/$stamp"
    while [ -e "$name" ]; do
        n=$((n + 1))
        name="earlier/${stamp}_$n"
    done
    echo "$name"
}

# In a run folder (the current folder): moves the files of the run made there before, and the files
# given (data files that the user changed and the new run would replace), into a folder of earlier/ of
# their own, so that no later run displaces them, a failed or stopped one included; earlier runs stay
# until the user deletes them. The folder is named for the run's files, for the files given when there
# are none; QR4T_EARLIER_FOLDER names it (empty when nothing moved). Files that an older scripts/run left
# loose in earlier/ (it kept one run there) get a folder of their own first. Names with blanks move as
# the others do. Prints where the run's files went; status 1 when a move fails.
QR4T_EARLIER_FOLDER=""

qr4t_keep_earlier_run() {
    local loose=() files=() to
    QR4T_EARLIER_FOLDER=""
    if [ -d earlier ]; then
        mapfile -t loose < <(find earlier -maxdepth 1 -type f)
        if [ ${#loose[@]} -gt 0 ]; then
            to=$(qr4t_earlier_folder "${loose[@]}") && mkdir -p "$to" && mv -- "${loose[@]}" "$to/" || return 1
        fi
    fi
    mapfile -t files < <(qr4t_run_files)
    if [ ${#files[@]} -gt 0 ]; then
        to=$(qr4t_earlier_folder "${files[@]}")
    elif [ $# -gt 0 ]; then
        to=$(qr4t_earlier_folder "$@")
    else
        return 0
    fi
    mkdir -p "$to" && mv -- "${files[@]}" "$@" "$to/" || return 1
    QR4T_EARLIER_FOLDER=$to
    [ ${#files[@]} -gt 0 ] &&
        echo "The folder was used before: its earlier run's files (${files[*]}) are now in $PWD/$to/"
    return 0
}

qr4t_jobs() { echo "${QR4T_JOBS:-$(nproc 2>/dev/null || echo 2)}"; }

# Sets QR4T_CCACHE to the CMake options that compile a build through ccache, the compiler cache, when it
# is installed (it is one of the build packages), and its settings. The cache is the machine's, kept between runs outside the clone:
# CCACHE_DIR when set, else ~/.cache/qr4t-ccache (under XDG_CACHE_HOME when set). Paths under the clone
# are hashed relative to it and the working folder is not hashed, so that a new clone of the project
# finds the objects of an earlier one; an object is taken from the cache only when its source, every
# header it includes, the compiler and its options are the same, and the compiler's warnings come
# with it, so that a cached build fails as the compile would.
QR4T_CCACHE=()
qr4t_ccache() {
    command -v ccache >/dev/null || return 0
    export CCACHE_DIR=${CCACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/qr4t-ccache}
    export CCACHE_BASEDIR=$QR4T_ROOT CCACHE_NOHASHDIR=1
    QR4T_CCACHE=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
}

# The time since $1 (a value of SECONDS) in words, "7 min 12 s" or "40 s": how long a step took.
qr4t_time_since() {
    local s=$((SECONDS - $1))
    if [ $s -ge 60 ]; then echo "$((s / 60)) min $((s % 60)) s"; else echo "$s s"; fi
}

# Configures (once) and builds the Release builds' targets given: qr4t_build_release host|win TARGET...
# Prints the compiler's complaints, the failure and the progress: on a terminal one line that counts
# the steps built, otherwise a line at every tenth of them (a first build takes some minutes); a build
# of a configured folder begins with "Building what changed in build/...: N steps", and one that finds
# its targets up to date prints nothing.
# The build folder is locked while it is checked and built (flock on its file ".build-lock", which
# names the holder and says whether it builds): two scripts that build one folder at once would run two
# ninja processes in it, which ninja does not guard against. A second build waits until the first has
# ended; it says so once, and only while the first builds (a check of an up-to-date build lets go in a
# second or two).
qr4t_build_release() {
    local kind=$1 dir="$QR4T_ROOT/build/$1-release" lock_fd status said=""
    shift
    mkdir -p "$dir" && exec {lock_fd}>>"$dir/.build-lock" || return 1
    until flock -n "$lock_fd"; do
        if [ -z "$said" ] && grep -q ', building since ' "$dir/.build-lock" 2>/dev/null; then
            echo "build/$kind-release: waiting for another build there ($(cat "$dir/.build-lock" 2>/dev/null)):" \
                "this one goes on when it has ended"
            said=1
        fi
        flock -w 1 "$lock_fd" && break
    done
    echo "scripts/${0##*/} (pid $$, checking the build since $(date '+%Y-%m-%d %H:%M:%S'))" >"$dir/.build-lock"
    qr4t_build_release_locked "$kind" "$dir" "$@"
    status=$?
    exec {lock_fd}>&-
    return "$status"
}

# The configure and the build of qr4t_build_release, with the build folder's lock held.
qr4t_build_release_locked() {
    local kind=$1 dir=$2 changed=changed
    shift 2
    local options=(-DCMAKE_BUILD_TYPE=Release)
    if [ "$kind" = win ]; then
        options+=(-DCMAKE_TOOLCHAIN_FILE="$QR4T_ROOT/cmake/mingw-w64.cmake")
        qr4t_wine_env "$dir"
    else
        options+=(-DQR4T_SANITIZE=OFF)
    fi
    if [ ! -f "$dir/build.ninja" ]; then
        echo "build/$kind-release: configuring (CMake)"
        cmake -S "$QR4T_ROOT" -B "$dir" -G Ninja "${options[@]}" >/dev/null {QR4T_FOLDER_LOCK}>&- {QR4T_PREFIX_LOCK}>&- ||
            return 1
        changed=""
    fi
    cmake --build "$dir" -j "$(qr4t_jobs)" --target "$@" {QR4T_FOLDER_LOCK}>&- {QR4T_PREFIX_LOCK}>&- |
        qr4t_build_progress "build/$kind-release" "$dir/.build-lock" "$changed"
    return "${PIPESTATUS[0]}"
}

# Filters ninja's output (standard input) for qr4t_build_release: its progress lines "[n/N] ..." become
# "build/...: n of N steps built (p %)" (label $1), the first of them preceded by a line that says
# that the build has begun and how many steps it takes ("Building what changed in build/...: N steps"
# when $3 is "changed"), and by "building since" in the lock file $2, when one is given; CMake's check
# of its globbed folders and its re-run, which ninja lists at every run, are no steps of the build; the
# rest passes as it is. Each line is passed on as it comes: bash's read takes a pipe a byte at a time
# (mawk, Debian's awk, held its input in blocks, so the first build printed nothing for a minute and
# then its tenths two at a time).
qr4t_build_progress() {
    local tty="" open="" due=10 begun="" line built total percent
    [ -t 1 ] && tty=1
    while IFS= read -r line; do
        if [[ $line =~ ^\[([0-9]+)/([0-9]+)\]\  ]]; then
            built=${BASH_REMATCH[1]} total=${BASH_REMATCH[2]}
            percent=$((100 * built / total))
            [[ $line =~ Re-checking\ globbed\ directories|Re-running\ CMake ]] && continue
            if [ -z "$begun" ]; then
                [ -n "${2:-}" ] && echo "scripts/${0##*/} (pid $$, building since $(date '+%Y-%m-%d %H:%M:%S'))" >"$2"
                if [ "${3:-}" = changed ]; then
                    echo "Building what changed in $1: $total step$([ "$total" -eq 1 ] || echo s)"
                else
                    echo "$1: building, $total steps"
                fi
                begun=1
            fi
            if [ -n "$tty" ]; then
                printf '\r%s: %d of %d steps built (%d %%)' "$1" "$built" "$total" "$percent"
                open=1
            elif [ "$percent" -ge "$due" ]; then
                printf '%s: %d of %d steps built (%d %%)\n' "$1" "$built" "$total" "$percent"
                due=$((percent - percent % 10 + 10))
            fi
            continue
        fi
        [[ $line =~ ^ninja:\ no\ work\ to\ do|^--\ (Configuring\ done|Generating\ done|Build\ files\ have\ been\ written) ]] &&
            continue
        [ -n "$open" ] && printf '\n'
        open=""
        printf '%s\n' "$line"
    done
    [ -n "$open" ] && printf '\n'
    return 0
}
