#!/usr/bin/env bash
# The window under SIGTERM when its settings file cannot be read or written
# (a folder, a FIFO, a read-only file, a file too large): the problem is
# reported once on standard error at start-up, the window closes on SIGTERM
# without waiting on a box, and the settings file is kept as it was. While
# the window holds a simulated Tarvel, a command on the same image is refused.
# Usage: window_signals.sh TARVEL_MANAGER TARVEL
set -uo pipefail
manager=$(realpath "$1")
tarvel=$(realpath "$2")
source "$(dirname "${BASH_SOURCE[0]}")/script_common.sh"
app=
cleanup='[ -n "$app" ] && kill -KILL "$app" 2>/dev/null'

# The settings file lies beside a program whose folder is writable: a copy of
# the program in a folder of its own has its settings file there.
mkdir "$work/bin"
cp "$manager" "$work/bin/tarvel-manager"
cp "$(dirname "$manager")/demo.rom" "$work/bin/"  # a new default image is given it
# A copy that keeps its settings beside it, as the build tree's does.
touch "$work/bin/tarvel-manager.portable"
ini=$work/bin/tarvel-manager.INI
export HOME=$work XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data
export QT_QPA_PLATFORM=offscreen
# The subject is the signal; not what the toolkit leaves allocated at exit.
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0

# start [IMAGE]: starts the window on the simulated Tarvel in IMAGE (without
# one, the default image, which starts with the demo ROM), its pid in $app,
# and waits until it holds the image.
start() {
    "$work/bin/tarvel-manager" "--simulate${1:+=$1}" >"$work/app.out" 2>"$work/app.err" &
    app=$!
    for _ in $(seq 300); do
        holds_image "$app" && return 0
        kill -0 "$app" 2>/dev/null || break
        sleep 0.1
    done
    fail "the window did not take the image: $(cat "$work/app.err")"
    return 1
}

# stop WHAT: SIGTERM to the window, which must end on its own with status 0.
stop() {
    local began ended status
    began=$(date +%s%N)
    kill -TERM "$app"
    for _ in $(seq 100); do
        kill -0 "$app" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$app" 2>/dev/null; then
        fail "$1: the window was still open 10 s after SIGTERM"
        kill -KILL "$app"
    fi
    wait "$app"
    status=$?
    app=
    ended=$(date +%s%N)
    echo "$1: closed $(((ended - began) / 1000000)) ms after SIGTERM"
    [ "$status" -eq 0 ] || fail "$1: the window ended with status $status: $(cat "$work/app.err")"
}

# One settings file of each kind the window cannot use.
make_ini() { # KIND
    rm -rf "$ini"
    case $1 in
        folder) mkdir "$ini" ;;
        fifo) mkfifo "$ini" ;;
        read-only) printf '[UserInterface]\nAutoFindROM=0\n' >"$ini" && chmod 444 "$ini" ;;
        too-large) head -c $((5 * 1024 * 1024)) /dev/zero | tr '\0' ';' >"$ini" ;;
    esac
}
kept() { # KIND: the file is as make_ini left it
    case $1 in
        folder) [ -d "$ini" ] && [ -z "$(ls -A "$ini")" ] ;;
        fifo) [ -p "$ini" ] ;;
        read-only) [ "$(cat "$ini")" = "$(printf '[UserInterface]\nAutoFindROM=0')" ] ;;
        too-large) [ "$(stat -c %s "$ini")" -eq $((5 * 1024 * 1024)) ] ;;
    esac
}

for kind in folder fifo read-only too-large; do
    make_ini "$kind"
    start "$work/sim.img" || continue
    # The start-up report comes before the window takes its first events.
    for _ in $(seq 100); do
        grep -qF "$ini" "$work/app.err" && break
        sleep 0.1
    done
    stop "settings file $kind"
    [ "$(grep -cF "$ini" "$work/app.err")" -eq 1 ] ||
        fail "settings file $kind: not reported exactly once: $(cat "$work/app.err")"
    kept "$kind" || fail "settings file $kind: the file was changed"
    ls -A "$work/bin" | grep -q '^\.tarvel-' && fail "settings file $kind: a temporary file was left"
done

# A command beside the window on its image is refused and changes nothing.
rm -rf "$ini"
if start; then
    "$tarvel" --simulate wipe-sram 3 >"$work/out" 2>"$work/err" </dev/null
    status=$?
    [ "$status" -eq 1 ] || fail "a command beside the window exited $status"
    grep -qF "is in use by another program" "$work/err" ||
        fail "a command beside the window: $(cat "$work/err")"
    stop "window on an image"
fi
"$tarvel" --simulate list >"$work/out" 2>"$work/err" ||
    fail "list after the window: $(cat "$work/err")"
grep -qF "SR-003" "$work/out" || fail "the window's demo ROM is not in SRAM page 3 after it closed"

finish
