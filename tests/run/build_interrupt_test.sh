#!/usr/bin/env bash
# Usage: build_interrupt_test.sh <work folder>
# scripts/run and tools/start_loop.sh stopped while they build the Release builds: by SIGTERM to the
# script alone (as a CI runner or the end of a session sends it) and by SIGINT to its process group (as
# Ctrl-C in a terminal sends it). Each must end at once, say so, and leave none of the processes it had
# started. Fault: SIGTERM during the build waited for the whole build (the trap of a command run in the
# foreground waits for it; the first build of a fresh clone takes minutes) with no word, and only then
# said "terminated". The scripts run as they are, in a copy of the clone's scripts, with stand-ins for
# cmake (whose build writes its process and runs until it is ended) and Debian's package list.
set -u
work=$1
source "$(dirname "$0")/../test_steps.sh"
source "$(dirname "$0")/script_stand_ins.sh"
stand_in_work "$work" tools/start_loop.sh
cat >"$bin/cmake" <<'EOF'
#!/usr/bin/env bash
[ "$1" = --build ] && exec held_step "$@"
exit 0
EOF
chmod +x "$bin/cmake"

# The end after the signal is waited for as long as the script's own waits on its way out may take,
# and no longer: the build's end (5 s from SIGTERM to SIGKILL, qr4t_end_tree) and a margin for the
# commands around it (10 s).
ending_seconds=$((5 + 10))
ending_counts="the build's end and a margin"
held() { [ -s "$work/held" ]; }

set -m  # each script gets a process group of its own, and SIGINT is not ignored in it
for row in scripts/run:TERM scripts/run:INT tools/start_loop.sh:TERM tools/start_loop.sh:INT; do
    IFS=: read -r script signal <<<"$row"
    rm -f "$work/held"
    out="$work/out_${script##*/}_$signal.txt"
    env PATH="$bin:$PATH" STAND_IN_WORK="$work" DISPLAY= "$copy/$script" >"$out" 2>&1 </dev/null &
    pid=$!
    if ! await held; then
        kill -KILL -- -$pid 2>/dev/null
        fail "$row: the script did not reach its build: $(cat "$out")"
    fi
    started=$(tree "$pid")
    stop_script "$row" "$pid" "$signal" "$out" "scripts/${script##*/}"
    # shellcheck disable=SC2086  # one process a word
    none_left "$row" $started
done
end_checks "run_build_interrupt: scripts/run and tools/start_loop.sh ended at once on SIGTERM and Ctrl-C in their builds, and left nothing running"
