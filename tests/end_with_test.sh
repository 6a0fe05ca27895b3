#!/usr/bin/env bash
# Usage: end_with_test.sh PID NAME=VALUE SECONDS [now]
# The watcher of end_with_test (test_steps.sh): waits until process PID, the test, has ended, however
# it ended (its own exit, a signal, or the SIGKILL of ctest's timeout, which ends the test's process
# alone), then ends every process whose environment holds NAME=VALUE, the test's mark, which all that
# the test started has inherited: SIGTERM to each, and SIGKILL to those that still run SECONDS after
# the test's end. The processes are looked for afresh in each round, so that one started meanwhile (by
# a script on its own way out) is ended too; none that does not carry the mark is signalled. It runs
# without NAME in its environment, so that neither it nor the commands it runs carry the mark.
# With "now" it does not wait: the test itself, on its way out, ends so all that it started but
# itself (PID) before it exits (wine_test): ctest goes on to the next test as soon as the test has
# ended, and a Wine service process of the test's that the watcher ended only then would be ended under
# the next test, which had found it running.
set -u
test_pid=$1 mark=$2 seconds=$3 now=${4:-}

[ -n "$now" ] || tail --pid="$test_pid" -s 0.2 -f /dev/null 2>/dev/null

# The processes that carry the mark, one a line (the test's own process left out). The environment is
# read with builtins: a command started for each process would be one more process to look at.
marked() {
    local p environment IFS=$'\n'
    for p in /proc/[0-9]*; do
        [ "${p#/proc/}" = "$test_pid" ] && continue
        mapfile -d '' environment 2>/dev/null <"$p/environ" || continue
        [[ $'\n'"${environment[*]}"$'\n' == *$'\n'"$mark"$'\n'* ]] && echo "${p#/proc/}"
    done
}

declare -A signalled=()
end=$((SECONDS + seconds))
while :; do
    mapfile -t left < <(marked)
    [ ${#left[@]} -eq 0 ] && exit 0
    if ((SECONDS < end)); then
        for p in "${left[@]}"; do
            [ -n "${signalled[$p]:-}" ] && continue
            kill "$p" 2>/dev/null
            signalled[$p]=1
        done
    else
        kill -KILL "${left[@]}" 2>/dev/null
    fi
    sleep 0.2
done
