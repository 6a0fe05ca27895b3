#!/usr/bin/env bash
# Usage: tests/run/desktop_never.sh COMMAND [ARGUMENT...]
# Runs COMMAND (scripts/test --win, say) with a Wine desktop that never comes up: the UI driver's step
# "desktop" (qr4t_start_desktop of scripts/env.sh starts "uidriver.exe desktop hold") gives up at once,
# at every try, with Wine's words and the driver's of a session that has no display driver; every other
# Wine command is the real Wine's. A test tool: it shows what a whole run does when no program can
# show a window, without a machine whose Wine has lost its display driver. Found on the PATH as wine, a
# link to this script in a folder of its own that ends with COMMAND.
set -u
if [ "${0##*/}" = wine ]; then
    if [[ ${1:-} == *uidriver.exe ]] && [[ " ${*:2} " == *" desktop "* ]]; then
        echo '0024:err:winediag:nodrv_CreateWindow Application tried to create a window, but no driver could be loaded.' >&2
        echo '0024:err:winediag:nodrv_CreateWindow L"The explorer process failed to start."' >&2
        echo "uidriver: desktop: no window can be made: the desktop has no display driver (yet)" >&2
        exit 1
    fi
    # The real Wine: the first wine on the PATH without this script's folder.
    own=$(cd "$(dirname "$0")" && pwd)
    path=$(tr ':' '\n' <<<"$PATH" | grep -vxF "$own" | paste -sd ':')
    real=$(PATH=$path command -v wine) || { echo "desktop_never.sh: no wine on the PATH" >&2; exit 127; }
    exec "$real" "$@"
fi
case ${1:-} in
    -h | --help) sed -n '2,/^[^#]/s/^# \{0,1\}//p' "$0"; exit 0 ;;
    '') echo "tests/run/desktop_never.sh: no command given (--help prints the usage)" >&2; exit 2 ;;
    -*) echo "tests/run/desktop_never.sh: unknown option $1 (--help prints the usage)" >&2; exit 2 ;;
esac
bin=$(mktemp -d) || exit 1
trap 'rm -rf "$bin"' EXIT
ln -s "$(cd "$(dirname "$0")" && pwd)/${0##*/}" "$bin/wine" || exit 1
PATH="$bin:$PATH" "$@"
