#!/usr/bin/env bash
# Ctrl+C during the long device commands. The signal is sent to the running
# command once it holds the simulated Tarvel (its lock shows in /proc/locks),
# so it arrives while the command connects or works: the command stops at its
# next block, says "STOPPED", ends with status 130 and leaves no temporary
# file; the image stays whole (a following list works) and a backup that was
# stopped writes no file.
# Usage: interrupted_commands.sh TARVEL DATA_DIR
set -uo pipefail
tarvel=$(realpath "$1")
data=$(realpath "$2")
source "$(dirname "${BASH_SOURCE[0]}")/script_common.sh"
image=$work/sim.img
rom=$data/demo.rom

# interrupt ARGS...: runs tarvel ARGS (on the image), sends SIGINT once it
# holds the image, and checks how it ended.
interrupt() {
    local pid status
    "$tarvel" "$@" >"$work/out" 2>"$work/err" </dev/null &
    pid=$!
    until holds_image "$pid" || ! kill -0 "$pid" 2>/dev/null; do
        :
    done
    kill -INT "$pid" 2>/dev/null
    wait "$pid"
    status=$?
    [ "$status" -eq 130 ] || fail "tarvel $* on SIGINT exited $status: $(cat "$work/err")"
    grep -q "STOPPED" "$work/err" || fail "tarvel $* on SIGINT did not say STOPPED: $(cat "$work/err")"
    grep -q "ALL OK!" "$work/out" && fail "tarvel $* on SIGINT still claimed ALL OK!"
    ls -A "$work" | grep -q '^\.tarvel-' && fail "tarvel $* on SIGINT left a temporary file"
    "$tarvel" --simulate="$image" list >/dev/null 2>"$work/err" ||
        fail "list after tarvel $* on SIGINT failed: $(cat "$work/err")"
}

for page in 3 4 5 6; do
    "$tarvel" --simulate="$image" upload "$rom" sram "$page" --yes >/dev/null 2>&1 ||
        fail "setting up SRAM page $page"
done
"$tarvel" --simulate="$image" backup "$work/full.mod" --no-verify >/dev/null 2>&1 ||
    fail "setting up the backup to restore"

device=--simulate=$image
interrupt "$device" backup "$work/stopped.mod"
[ -e "$work/stopped.mod" ] && fail "a stopped backup wrote its file"
interrupt "$device" restore "$work/full.mod" --yes
interrupt "$device" verify-backup "$work/full.mod"
interrupt "$device" mod-upload "$work/full.mod" 1 2 3 4 --option 0 --yes
interrupt memtest --simulate="$image" sram --yes
interrupt memtest --simulate="$image" flash --yes

finish
