#!/usr/bin/env bash
# Usage: desktop_session_test.sh <work folder>
# scripts/test --win with a Wine desktop that never comes up: the desktop's whole bound is spent once,
# beside the win tests that do not hold it, and every test that holds it fails at once after them,
# trying nothing; the run says once, at its end, that the desktop did not come up, and names the tests
# it failed. Fault: the first test that held the desktop spent the bound (300 s) with the other tests
# waiting behind it, and said why, and the script said it again at the end: with the 18 tests that do
# not hold it (some 430 s on a loaded machine) the win tests took 881 s.
# It runs here as it is, in a copy of the clone's scripts (the desktop's bound cut to 20 s in the
# copy), with stand-ins for the builds (cmake), Wine (stand_in_wine.sh, whose desktop step gives
# up at every try) and ctest, on a real Xvfb. The stand-in ctest knows three tests: "plain", which
# holds no desktop and runs until a try of the desktop has begun beside it (120 s at most), and
# "desk_1" and "desk_2", which hold the desktop as the win tests do (wine_test, then hold_desktop, of
# the copy's tests/test_steps.sh), with the label "desktop" and their names in QR4T_DESKTOP_TEST.
set -u
work=$1
source "$(dirname "$0")/../test_steps.sh"
# The copy's Xvfb and stand-ins end with the test, however it ends.
end_with_test "$@"
source "$(dirname "$0")/script_stand_ins.sh"
stand_in_work "$work" tests/test_steps.sh tests/end_with_test.sh
bound=20
sed -i "s/^QR4T_DESKTOP_SECONDS=.*/QR4T_DESKTOP_SECONDS=$bound/" "$copy/scripts/env.sh" || fail "cannot cut the bound"
grep -q "^QR4T_DESKTOP_SECONDS=$bound\$" "$copy/scripts/env.sh" || fail "no QR4T_DESKTOP_SECONDS in scripts/env.sh"
touch "$copy/build/win/uidriver.exe"

printf '#!/bin/sh\nexit 0\n' >"$bin/cmake"
cat >"$bin/ctest" <<'EOF'
#!/usr/bin/env bash
# The stand-in of ctest: tests "plain" (no label) and "desk_1", "desk_2" (label desktop); -N lists those
# that -L or -LE select, otherwise they run in turn, each one's output shown when it fails; status 1
# when any failed. Each notes in $STAND_IN_WORK/<name> the desktop's tries made before it began and
# when it ended.
list=0 label="" without=""
while [ $# -gt 0 ]; do
    case $1 in
        -N) list=1 ;;
        -L) label=$2; shift ;;
        -LE) without=$2; shift ;;
        --test-dir | --timeout | -R) shift ;;
    esac
    shift
done
tries() { cat "$WINEPREFIX/stand_in_desktop_tries" 2>/dev/null | wc -l; }
status=0 n=0
for row in plain: desk_1:desktop desk_2:desktop; do
    name=${row%%:*} labels=${row#*:}
    [ -n "$label" ] && ! [[ $labels =~ $label ]] && continue
    [ -n "$without" ] && [[ $labels =~ $without ]] && continue
    n=$((n + 1))
    if [ "$list" = 1 ]; then
        echo "  Test #$n: $name"
        continue
    fi
    before=$(tries)
    if [ "$name" = plain ]; then
        # It runs until a try of the desktop has begun beside it; the bound is against a hang only (a
        # try begins within seconds, more on two loaded cores).
        end=$((SECONDS + 120))
        while [ "$(tries)" -eq "$before" ] && ((SECONDS < end)); do sleep 0.2; done
        true
    else
        said=$(QR4T_DESKTOP_TEST=$name bash "$STAND_IN_WORK/desktop_test.sh" "$STAND_IN_WORK/$name" 2>&1)
    fi
    result=$?
    echo "$before $(tries)" >"$STAND_IN_WORK/$name"
    if [ $result -eq 0 ]; then
        echo "$n: $name passed"
    else
        echo "$n: $name failed"
        echo "$said"
        status=1
    fi
done
exit $status
EOF
# A test that holds the desktop, as the win tests do: wine_test, then hold_desktop.
cat >"$work/desktop_test.sh" <<'EOF'
#!/usr/bin/env bash
work=$1
driver=uidriver.exe
source "$STAND_IN_CLONE/tests/test_steps.sh"
wine_test "$@"
hold_desktop
EOF
chmod +x "$bin/cmake" "$bin/ctest"

env PATH="$bin:$PATH" STAND_IN=desktop_never STAND_IN_WORK="$work" STAND_IN_CLONE="$copy" DISPLAY= \
    "$copy/scripts/test" --win >"$work/out.txt" 2>&1 </dev/null
status=$?
out=$(cat "$work/out.txt")
echo "$out"
[ $status -ne 0 ] || note_failure "scripts/test --win passed with a desktop that never comes up"
read -r plain_before plain_after 2>/dev/null <"$work/plain" || note_failure "the test without the desktop did not run"
[[ $out == *"1: plain passed"* ]] || note_failure "the test without the desktop did not pass"
# The desktop's tries ran beside the test without it.
[ "${plain_after:-0}" -gt "${plain_before:-0}" ] ||
    note_failure "no try of the desktop ran beside the test without it (tries ${plain_before:-?} before, ${plain_after:-?} after)"
for name in desk_1 desk_2; do
    if read -r before after 2>/dev/null <"$work/$name"; then
        [ "$before" = "$after" ] || note_failure "$name tried the desktop again ($((after - before)) tries)"
    else
        note_failure "$name did not run"
    fi
    [[ $out == *"$name failed"*"FAIL: not begun: scripts/test, earlier in this session, found that no program can show a window here"* ]] ||
        note_failure "$name did not fail at once naming the desktop's check"
done
# Once, at the end, naming the desktop and the tests that it failed.
said=$(grep -c 'did not come up' <<<"$out")
[ "$said" -eq 1 ] || note_failure "the run says $said times that the desktop did not come up, not once"
last=$(grep 'did not come up' <<<"$out")
pattern="^scripts/test: the Wine desktop, brought up before the tests that hold it, did not come up on :[0-9]+ in [0-9]+ s .*; the 2 tests that hold it failed at once \(desk_1, desk_2\)$"
[[ $last =~ $pattern ]] || note_failure "the run's end does not say that the desktop did not come up and which tests it failed: $last"

end_checks "run_desktop_session: a desktop that never came up spent its bound beside the tests without it, failed the tests that hold it at once, and was named once"
