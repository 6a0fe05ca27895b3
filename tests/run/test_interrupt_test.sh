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
clone=$(cd "$(dirname "$0")/../.." && pwd)
rm -rf "$work" && mkdir -p "$work" || fail "no work folder $work"

# The copy: the scripts, and a Wine prefix that is ready (its making is no part of this).
copy="$work/clone"
fonts="$copy/build/win/wineprefix/drive_c/windows/Fonts"
mkdir -p "$fonts" && cp -r "$clone/scripts" "$copy/" || fail "cannot copy the scripts"
touch "$copy/build/win/wineprefix/.qr4t-ready" "$fonts/marlett.ttf"

# The stand-ins. A step held ($STAND_IN_HOLD: build or tests) writes "<process> <name> <arguments>" to
# $work/held and runs until it is ended; any other step does nothing and succeeds.
bin="$work/bin"
mkdir -p "$bin"
for name in wine wineserver wineboot; do ln -s "$clone/tests/run/stand_in_wine.sh" "$bin/$name"; done
cat >"$bin/held_step" <<'EOF'
#!/usr/bin/env bash
echo "$$ ${0##*/} $*" >>"$STAND_IN_WORK/held"
exec sleep 600
EOF
cat >"$bin/cmake" <<'EOF'
#!/usr/bin/env bash
[ "$1" = --build ] && [ "$STAND_IN_HOLD" = build ] && exec held_step "$@"
exit 0
EOF
cat >"$bin/ctest" <<'EOF'
#!/usr/bin/env bash
[ "$STAND_IN_HOLD" = tests ] && exec held_step "$@"
exit 0
EOF
cp "$bin/ctest" "$copy/scripts/fuzz"
printf '#!/bin/sh\nfor p; do case $p in -*) ;; *) echo "$p install ok installed" ;; esac; done\n' >"$bin/dpkg-query"
chmod +x "$bin"/* "$copy/scripts/fuzz"

# The end after the signal is waited for as long as the script's own waits on its way out may take,
# and no longer: the background steps' ends (5 s each from SIGTERM to SIGKILL, qr4t_end_tree), the
# wineserver's (10 s, wineserver -w) and a margin for the commands between them (15 s).
ending_seconds=$((5 + 5 + 10 + 15))
held() { [ "$(wc -l 2>/dev/null <"$work/held")" -ge "${1}" ] 2>/dev/null; }
# Process $1 and its descendants, one a line (the test's own walk of the process table: the scripts'
# is under test).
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
running() {
    local p
    for p in "$@"; do qr4t_running "$p" && tr '\0' ' ' <"/proc/$p/cmdline" 2>/dev/null && echo; done
}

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
    kill -TERM "$pid"
    within "$ending_seconds" process_ended "$pid" || {
        note_failure "$hold: the script has not ended $ending_seconds s after SIGTERM (the background steps' ends, the wineserver's and a margin)"
        kill -KILL "$pid"
    }
    wait "$pid"
    status=$?
    [ $status -eq 143 ] || note_failure "$hold: exit status $status, not 143"
    grep -q "scripts/test: terminated" "$work/out_$hold.txt" || note_failure "$hold: the script did not say it was terminated"
    # shellcheck disable=SC2086  # one process a word
    left=$(running $started)
    if [ -n "$left" ]; then
        note_failure "$hold: left running after the script's end: $left"
        # shellcheck disable=SC2086
        kill -KILL $started 2>/dev/null
    fi
done
end_checks "run_test_interrupt: scripts/test ended at once on SIGTERM in its builds and in its tests, and left nothing running"
