# What the tests of the scripts' ends share (sourced by each): a copy of the clone's scripts that runs
# with stand-ins, the stand-ins, and the test's own walk of the process table (the scripts' is under
# test).
stand_ins_clone=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

# stand_in_work WORK [FILE...]: the work folder WORK made afresh, with a copy of the clone's scripts/
# and of the files given (paths in the clone) in WORK/clone ($copy), with a Wine prefix of the win build
# that is ready (its making is no part of these tests), and in WORK/bin ($bin), to be put first on the
# PATH, the stand-ins of Wine (wine, wineserver and wineboot: stand_in_wine.sh), of Debian's package
# list (every package is installed) and held_step, a step that a test stops a script in: it writes
# "<process> <arguments>" to $STAND_IN_WORK/held and runs until it is ended.
stand_in_work() {
    local work=$1 file name
    shift
    copy="$work/clone" bin="$work/bin"
    local fonts="$copy/build/win/wineprefix/drive_c/windows/Fonts"
    rm -rf "$work" && mkdir -p "$fonts" "$bin" || fail "no work folder $work"
    cp -r "$stand_ins_clone/scripts" "$copy/" || fail "cannot copy the scripts"
    for file in "$@"; do
        mkdir -p "$copy/$(dirname "$file")" && cp "$stand_ins_clone/$file" "$copy/$file" || fail "cannot copy $file"
    done
    touch "$copy/build/win/wineprefix/.qr4t-ready" "$fonts/marlett.ttf"
    for name in wine wineserver wineboot; do ln -s "$stand_ins_clone/tests/run/stand_in_wine.sh" "$bin/$name"; done
    cat >"$bin/held_step" <<'END'
#!/usr/bin/env bash
echo "$$ $*" >>"$STAND_IN_WORK/held"
exec sleep 600
END
    printf '#!/bin/sh\nfor p; do case $p in -*) ;; *) echo "$p install ok installed" ;; esac; done\n' >"$bin/dpkg-query"
    chmod +x "$bin/held_step" "$bin/dpkg-query"
}

# Process $1 and its descendants, one a line.
tree() {
    local p stat parent
    echo "$1"
    for p in /proc/[0-9]*; do
        read -r stat 2>/dev/null <"$p/stat" || continue
        parent=${stat##*) }
        parent=${parent#* }
        [ "${parent%% *}" = "$1" ] && tree "${p#/proc/}"
    done
}

# The command lines of the processes given that still run, one a line; the subshell that walks them is
# never one of them, whatever number it was given.
running() {
    local p
    for p in "$@"; do
        [ "$p" != "$BASHPID" ] && qr4t_running "$p" && tr '\0' ' ' <"/proc/$p/cmdline" 2>/dev/null && echo
    done
}

# stop_script LABEL PID SIGNAL OUT NAME: sends SIGNAL to the script PID (TERM to it alone, as a CI runner
# or the end of a session sends it; INT to its process group, as Ctrl-C in a terminal sends it) and
# waits for its end for $ending_seconds at most (the test's count of the script's own waits on its way
# out, which $ending_counts names), killing it after that. Notes a failure ("LABEL: ...") when it ran
# that long, when its exit status is not 143 (130) and when its output, file OUT, does not say
# "NAME: terminated" ("interrupted").
stop_script() {
    local label=$1 pid=$2 signal=$3 out=$4 name=$5 want=143 said=terminated status
    [ "$signal" = INT ] && want=130 said=interrupted
    if [ "$signal" = INT ]; then kill -INT -- -"$pid"; else kill -TERM "$pid"; fi
    within "$ending_seconds" process_ended "$pid" || {
        note_failure "$label: the script has not ended $ending_seconds s after SIG$signal ($ending_counts)"
        kill -KILL "$pid"
    }
    wait "$pid"
    status=$?
    [ $status -eq $want ] || note_failure "$label: exit status $status, not $want"
    grep -q "$name: $said" "$out" || note_failure "$label: the script did not say it was $said: $(cat "$out")"
}

# none_left LABEL PID...: notes a failure ("LABEL: left running ...") when any of the processes given
# still runs, naming their command lines, and kills them.
none_left() {
    local label=$1 left
    shift
    left=$(running "$@")
    [ -n "$left" ] || return 0
    note_failure "$label: left running after the script's end: $left"
    kill -KILL "$@" 2>/dev/null
}

# Starts an unrelated process (sleep 300) with number $1, which a process of the script had ($2 says
# which), in the namespace of process numbers of the test (ns_last_pid); its number in $other. The
# numbers after it are handed out again from past every number used so far: else the test's own
# subshells would get the numbers of the script's ended processes and be taken for them at the check.
take_number() {
    local last tries p
    other=""
    last=$(cat /proc/sys/kernel/ns_last_pid)
    for tries in $(seq 20); do
        echo $(($1 - 1)) >/proc/sys/kernel/ns_last_pid || fail "cannot set the next process number"
        sleep 300 &
        [ $! -eq "$1" ] && other=$! && break
        kill $!
    done
    [ -n "$other" ] || fail "no process got the number $1 $2 in $tries tries"
    for p in /proc/[0-9]*; do [ "${p#/proc/}" -gt "$last" ] && last=${p#/proc/}; done
    echo $((last + 1000)) >/proc/sys/kernel/ns_last_pid || fail "cannot set the next process number"
}
