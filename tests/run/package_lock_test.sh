#!/usr/bin/env bash
# Usage: package_lock_test.sh <work folder>
# The package install of the scripts (qr4t_install_packages of scripts/env.sh) waits for another install
# that holds the package manager's lock. Fault: two scripts started at once on a fresh machine both
# installed, and the second stopped at once: apt-get said it "Could not get lock" and the script
# "package installation failed" (apt-get update, which ignores DPkg::Lock::Timeout, failed the same way
# and was not tried again).
# A stand-in apt-get on the PATH answers as apt-get does while another process holds a lock: update
# needs the lock of the package lists, install the lock of dpkg; each lock is a file of the work folder
# that the test holds (with flock) until apt-get has been refused it once, and a second more. A
# stand-in dpkg-query reports the packages named "present..." as installed and no other.
set -u
work=$1
source "$(dirname "$0")/../test_steps.sh"
env_sh="$(cd "$(dirname "$0")/../.." && pwd)/scripts/env.sh"
rm -rf "$work" && mkdir -p "$work/bin" || fail "no work folder $work"
bin=$work/bin

cat >"$bin/apt-get" <<'EOF'
#!/usr/bin/env bash
# apt-get as it answers while a lock is held (its own words), otherwise a call noted in $LOCKS/calls.
case " $* " in
    *" update "*) lock=$LOCKS/lists what="Unable to lock directory $LOCKS/" ;;
    *) lock=$LOCKS/frontend what="Unable to acquire the dpkg frontend lock ($LOCKS/frontend), is another process using it?" ;;
esac
exec 9>>"$lock"
if ! flock -n 9; then
    touch "$lock.refused"
    echo "E: Could not get lock $lock. It is held by process $(cat "$lock.pid") (apt-get)" >&2
    echo "E: $what" >&2
    exit 100
fi
echo "$*" >>"$LOCKS/calls"
case " $* " in *" missing-from-the-archive "*) echo "E: Unable to locate package missing-from-the-archive" >&2; exit 100 ;; esac
exit 0
EOF
printf '#!/bin/sh\nfor p; do case $p in present*) echo "$p install ok installed" ;; esac; done\n' >"$bin/dpkg-query"
printf '#!/bin/sh\nexec "$@"\n' >"$bin/sudo"
chmod +x "$bin"/*

# Holds lock $2 of case $1 from now (in the background, once the lock is held) until apt-get has been
# refused it, and a second more; START_SECONDS at most.
hold() {
    local lock="$work/$1/$2"
    flock "$lock" bash -c 'end=$((SECONDS + $1)); until [ -e "$0.refused" ] || ((SECONDS >= end)); do sleep 0.1; done; sleep 1' \
        "$lock" "$START_SECONDS" &
    echo $! >"$lock.pid"
    while flock -n "$lock" true; do sleep 0.05; done
}

# The cases: name, locks held, the packages asked for, then what must come of it: the exit status, the
# apt-get calls that went through (update, install) and whether it said it waited.
cases=(
    "update_waits|lists|qr4t-a qr4t-b|0|update install|waits"
    "install_waits|frontend|qr4t-a|0|update install|waits"
    "both_wait_said_once|lists frontend|qr4t-a|0|update install|waits"
    "another_error_is_no_wait||qr4t-a missing-from-the-archive|100|update install|"
    "nothing_missing||present-a present-b|0||"
)
for row in "${cases[@]}"; do
    IFS='|' read -r name locks packages status calls waits <<<"$row"
    mkdir -p "$work/$name"
    : >"$work/$name/calls"
    for held in $locks; do hold "$name" "$held"; done
    start=$SECONDS
    LOCKS="$work/$name" PATH="$bin:$PATH" timeout "$START_SECONDS" bash -c 'source "$1"; qr4t_install_packages "$2"' _ \
        "$env_sh" "$packages" >"$work/$name.out" 2>&1
    got=$?
    took=$((SECONDS - start))
    wait
    out=$(cat "$work/$name.out")
    [ "$got" -eq "$status" ] || note_failure "$name: exit status $got, not $status: $out"
    made=$(awk '{ print $1 }' "$work/$name/calls" | tr '\n' ' ')
    [ "$made" = "${calls:+$calls }" ] || note_failure "$name: apt-get went through as \"$made\", not \"$calls\": $out"
    said=$(grep -c "^Waiting for another install" "$work/$name.out")
    if [ -n "$waits" ]; then
        # Said once, naming the lock and the process that holds it.
        lock="$work/$name/${locks%% *}"
        [ "$said" -eq 1 ] || note_failure "$name: said $said times that it waits: $out"
        grep -q -F "holds the package manager's lock $lock (process $(cat "$lock.pid") (apt-get))" <<<"$out" ||
            note_failure "$name: does not name the lock and its holder: $out"
    else
        [ "$said" -eq 0 ] || note_failure "$name: said that it waits: $out"
    fi
    [ "$status" -eq 100 ] && { grep -q -F "E: Unable to locate package missing-from-the-archive" <<<"$out" ||
        note_failure "$name: apt-get's error is not shown: $out"; }
    echo "package_lock: $name: status $got, apt-get $made, $took s"
done
end_checks "package_lock: an install waits for another one's lock, says so once, and fails on other errors"
