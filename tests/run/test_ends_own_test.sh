#!/usr/bin/env bash
# Usage: test_ends_own_test.sh <work folder>
# scripts/test's whole run stopped by SIGTERM while its tests run, after its fuzz pass has ended: it must
# end every process it started and no other. The faults it was written for:
#   - its way out ended the process tree of the fuzz pass's number when the pass had ended long
#     before: bash frees a child's number as soon as it has ended, and the process that the system
#     gives the number to next (here an unrelated sleep, given it on purpose) was ended;
#   - it walked the processes to end once, so that a process that one of them started after the walk
#     (as a test's trap starts its clean-up, or ctest its next test) was never signalled and ran on.
# The test runs in a namespace of process numbers of its own (unshare), where the number that the next
# process gets can be set (/proc/sys/kernel/ns_last_pid), and where it and all that runs in it end when
# the test is killed (ctest's timeout). scripts/test runs as it is, in a copy of the clone's scripts,
# with stand-ins for the builds (cmake), the tests (ctest), the fuzz pass (scripts/fuzz of the copy),
# Wine and Debian's package list, on a real Xvfb. The tests' stand-in is a held step that, ended,
# starts one more held step and waits for it; the fuzz pass's writes its process and ends at once.
set -u
work=$1
if [ -z "${STAND_IN_NAMESPACE:-}" ]; then
    options=(--pid --fork --mount-proc --kill-child)
    [ "$(id -u)" -eq 0 ] || options+=(--user --map-root-user)
    if ! unshare "${options[@]}" true 2>/dev/null; then
        echo "SKIPPED: this machine refuses a namespace of process numbers (unshare ${options[*]})"
        exit 77
    fi
    exec unshare "${options[@]}" env STAND_IN_NAMESPACE=1 bash "$0" "$@"
fi
source "$(dirname "$0")/../test_steps.sh"
source "$(dirname "$0")/script_stand_ins.sh"
stand_in_work "$work"
printf '#!/bin/sh\nexit 0\n' >"$bin/cmake"
# ctest: its list of tests (-N) at once, with none; a run of tests held.
cat >"$bin/ctest" <<'EOF'
#!/usr/bin/env bash
[[ " $* " == *" -N "* ]] && exit 0
trap 'held_step ending "$@"; exit 143' TERM
held_step "$@" &
wait
EOF
printf '#!/bin/sh\necho $$ >"$STAND_IN_WORK/fuzz"\n' >"$copy/scripts/fuzz"
chmod +x "$bin/cmake" "$bin/ctest" "$copy/scripts/fuzz"

# The end after the signal is waited for as long as the script's own waits on its way out may take,
# and no longer: the win tests' end (5 s from SIGTERM to SIGKILL, qr4t_end_tree), the wineserver's
# (10 s, wineserver -w), the background steps' ends (5 s each) and a margin for the commands between
# them (15 s).
ending_seconds=$((5 + 10 + 5 + 5 + 15))
ending_counts="the ends of its steps, the wineserver's and a margin"
# The host tests and the win tests held, and the fuzz pass's number free again.
tests_held() {
    [ "$(wc -l 2>/dev/null <"$work/held")" -ge 2 ] 2>/dev/null && [ -s "$work/fuzz" ] &&
        [ ! -e "/proc/$(cat "$work/fuzz")" ]
}

env PATH="$bin:$PATH" STAND_IN_WORK="$work" CI=true DISPLAY= "$copy/scripts/test" >"$work/out.txt" 2>&1 </dev/null &
pid=$!
if ! await tests_held; then
    kill -KILL $(tree "$pid") 2>/dev/null
    fail "the script did not reach its tests with its fuzz pass ended: $(cat "$work/out.txt")"
fi
started=$(tree "$pid")

# The unrelated process, given the number that the fuzz pass had: the next number is set to the one
# before it (and set again should another process have taken it first).
fuzz=$(cat "$work/fuzz")
take_number "$fuzz" "of the ended fuzz pass"

stop_script "SIGTERM" "$pid" TERM "$work/out.txt" scripts/test
qr4t_running "$other" || note_failure "the unrelated process $other (sleep 300), which got the number of the" \
    "fuzz pass after the pass had ended, was ended by the script's way out"
kill "$other" 2>/dev/null
# What the script started: its tree at the signal, and the held steps that its tests started on their
# way out.
# shellcheck disable=SC2046  # one process a word
none_left "SIGTERM" $started $(cut -d ' ' -f 1 "$work/held")

# The way out of scripts/run (scripts/env.sh) after its program has ended and before the script has
# told that end: it sent SIGTERM to the program's number, and SIGKILL 5 s later, to whatever process
# had been given the number since (a test's step on a loaded machine, whose run then failed without
# a word). The program here is a stand-in of Wine that ends at once; the script is stopped while it
# waits for a step of its own.
mkdir -p "$work/run_bin" "$work/runner" && printf '#!/bin/sh\nexit 0\n' >"$work/run_bin/wine" &&
    printf '#!/bin/sh\nexit 0\n' >"$work/run_bin/wineserver" && chmod +x "$work/run_bin/"* || fail "no stand-ins"
cat >"$work/runner/run" <<END
#!/usr/bin/env bash
source "$copy/scripts/env.sh"
qr4t_end_on_exit
WINEPREFIX=$work/prefix
qr4t_start_program qr4t.exe
while qr4t_running "\$QR4T_PROGRAM"; do sleep 0.1; done
echo "program \$QR4T_PROGRAM ended"
qr4t_unwatch "\$QR4T_PROGRAM"
qr4t_child sleep 600
END
PATH="$work/run_bin:$PATH" bash "$work/runner/run" >"$work/run_out.txt" 2>&1 </dev/null &
pid=$!
await grep -q "^program .* ended" "$work/run_out.txt" || fail "the script's program did not end: $(cat "$work/run_out.txt")"
read -r _ program _ <"$work/run_out.txt"
take_number "$program" "of the script's ended program"
stop_script "SIGTERM" "$pid" TERM "$work/run_out.txt" scripts/run
qr4t_running "$other" || note_failure "the unrelated process $other (sleep 300), which got the number of the" \
    "program after it had ended, was ended by the way out of scripts/run"
kill "$other" 2>/dev/null
end_checks "run_test_ends_own: scripts/test ended on SIGTERM all that it had started, and no process that got a number it had used; nor did the way out of scripts/run"
