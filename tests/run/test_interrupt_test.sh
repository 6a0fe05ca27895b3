#!/usr/bin/env bash
# Usage: test_interrupt_test.sh <work folder>
# scripts/test's whole run stopped by SIGTERM to the script alone (as a CI runner or the end of a
# session sends it), once while it builds and once while its tests and its fuzz pass run: it must end
# at once, say so, and leave none of the processes it had started. It runs here as it is, in a copy of
# the clone's scripts, with stand-ins for the builds (cmake), the tests (ctest), the fuzz pass
# (scripts/fuzz of the copy), Wine and Debian's package list, on a real Xvfb; the stand-in of the
# step that the row stops in writes its process and runs until it is ended. The faults it was written
# for: SIGTERM during a build waited for the build's end (the trap of a command run in the foreground
# waits for it), and SIGTERM during the tests ended the win tests but left the host tests, the fuzz
# pass and the tests they had started running.
set -u
work=$1
source "$(dirname "$0")/../test_steps.sh"
# The copy's Xvfb and stand-ins end with the test, however it ends.
end_with_test "$@"
source "$(dirname "$0")/script_stand_ins.sh"
stand_in_work "$work"

# The stand-ins. A step held ($STAND_IN_HOLD: build or tests) is a held_step; any other step does
# nothing and succeeds.
cat >"$bin/cmake" <<'EOF'
#!/usr/bin/env bash
[ "$1" = --build ] && [ "$STAND_IN_HOLD" = build ] && exec held_step "$@"
exit 0
EOF
cat >"$bin/ctest" <<'EOF'
#!/usr/bin/env bash
# Its list of tests (-N) at once, with none.
[[ " $* " == *" -N "* ]] && exit 0
[ "$STAND_IN_HOLD" = tests ] && exec held_step "$@"
exit 0
EOF
cp "$bin/ctest" "$copy/scripts/fuzz"
chmod +x "$bin/cmake" "$bin/ctest" "$copy/scripts/fuzz"

# The end after the signal is waited for as long as the script's own waits on its way out may take,
# and no longer: the ends of the step waited for and of the background steps (5 s each from SIGTERM to
# SIGKILL, qr4t_end_tree), the wineserver's (10 s, wineserver -w) and a margin for the commands between
# them (15 s).
ending_seconds=$((5 + 5 + 5 + 10 + 15))
ending_counts="the steps' ends, the wineserver's and a margin"
held() { [ "$(wc -l 2>/dev/null <"$work/held")" -ge "${1}" ] 2>/dev/null; }

# Each row: the step held, and how many held processes make it (the host build; the host tests, the
# win tests and the fuzz pass).
for row in build:1 tests:3; do
    IFS=: read -r hold count <<<"$row"
    rm -f "$work/held"
    env PATH="$bin:$PATH" STAND_IN_HOLD="$hold" STAND_IN_WORK="$work" CI=true DISPLAY= "$copy/scripts/test" \
        >"$work/out_$hold.txt" 2>&1 </dev/null &
    pid=$!
    if ! await held "$count"; then
        kill -KILL $(tree "$pid") 2>/dev/null
        fail "$hold: the script did not reach its $hold: $(cat "$work/out_$hold.txt")"
    fi
    started=$(tree "$pid")
    stop_script "$hold" "$pid" TERM "$work/out_$hold.txt" scripts/test
    # shellcheck disable=SC2086  # one process a word
    none_left "$hold" $started
done
end_checks "run_test_interrupt: scripts/test ended at once on SIGTERM in its builds and in its tests, and left nothing running"
