#!/usr/bin/env bash
# A simulated Tarvel serves one program at a time, as a real one does. A
# first command is caught while it holds the image (stopped with SIGSTOP as
# soon as its lock shows in /proc/locks); a second command on the image is
# then refused with "in use" and changes nothing, and once the first goes on,
# everything it wrote is there. A command that only reads works on a
# read-only image and leaves the file alone.
# Usage: one_program_per_image.sh TARVEL DATA_DIR
set -uo pipefail
tarvel=$(realpath "$1")
data=$(realpath "$2")
source "$(dirname "${BASH_SOURCE[0]}")/script_common.sh"
image=$work/sim.img
rom=$data/demo.rom

# hold COMMAND...: starts tarvel on the image in the background and stops it
# once it holds the image's lock; its pid in $first. Fails when the command
# ended before it could be caught.
hold() {
    "$tarvel" --simulate="$image" "$@" >"$work/first.out" 2>"$work/first.err" </dev/null &
    first=$!
    while kill -0 "$first" 2>/dev/null; do
        if holds_image "$first"; then
            kill -STOP "$first"
            return 0
        fi
    done
    wait "$first"
    return 1
}

# pair "FIRST ARGS" "SECOND ARGS" CHECK: the first run held, the second
# refused, the first let go; then CHECK (a shell command) must succeed.
pair() {
    local caught=0 attempt status
    for attempt in 1 2 3; do
        if hold $1; then
            caught=1
            break
        fi
    done
    [ "$caught" = 1 ] || {
        fail "tarvel $1 was never caught holding the image"
        return
    }
    "$tarvel" --simulate="$image" $2 >"$work/second.out" 2>"$work/second.err" </dev/null
    status=$?
    [ "$status" -eq 1 ] || fail "tarvel $2 beside tarvel $1 exited $status, expected 1"
    grep -qF "The simulated Tarvel $image is in use by another program" "$work/second.err" ||
        fail "tarvel $2 beside tarvel $1 did not say the image is in use: $(cat "$work/second.err")"
    kill -CONT "$first"
    wait "$first"
    status=$?
    [ "$status" -eq 0 ] || fail "tarvel $1 exited $status after the second run: $(cat "$work/first.err")"
    eval "$3" || fail "after tarvel $1 beside tarvel $2: $3 failed"
}

listed() { # ROM-NUMBER...: each is in the device's list
    "$tarvel" --simulate="$image" list >"$work/list" 2>&1 || return 1
    local number
    for number in "$@"; do grep -qF "$number" "$work/list" || return 1; done
}
not_listed() { # ROM-NUMBER
    "$tarvel" --simulate="$image" list >"$work/list" 2>&1 && ! grep -qF "$1" "$work/list"
}

"$tarvel" --simulate="$image" upload "$rom" sram 3 --yes >/dev/null 2>&1 || fail "setting up the image"

pair "upload $rom sram 9 --yes" "backup $work/backup.mod" \
    'listed SR-003 SR-009 && [ ! -e "$work/backup.mod" ]'
pair "upload $rom sram 11 --yes" "upload $rom sram 10 --yes" \
    'listed SR-009 SR-011 && not_listed SR-010'
# (check-flash ends with status 0 while every sector is erased.)
pair "check-flash" "upload $rom flash 13 --yes" 'not_listed FL-013'
pair "upload $rom flash 12 --yes" "check-flash" 'listed SR-009 SR-011 FL-012'
pair "backup $work/held.mod --no-verify" "wipe-sram 9" 'listed SR-009 && [ -s "$work/held.mod" ]'

# A command that only reads serves a read-only image and does not write it.
mkdir "$work/read-only"
cp "$image" "$work/read-only/sim.img"
chmod 444 "$work/read-only/sim.img"
chmod 555 "$work/read-only"
before=$(stat -c '%i %Y' "$work/read-only/sim.img")
# STATUS:COMMAND; check-flash finds FL-012's sector not erased.
for run in 0:list 0:info "0:verify $rom sram 3" "0:free sram" 1:check-flash; do
    command=${run#*:}
    "$tarvel" --simulate="$work/read-only/sim.img" $command >"$work/out" 2>"$work/err" </dev/null
    status=$?
    [ "$status" -eq "${run%%:*}" ] && ! grep -q "Cannot write" "$work/err" ||
        fail "tarvel $command on a read-only image exited $status: $(cat "$work/err")"
done
grep -qF "SR-009" <("$tarvel" --simulate="$work/read-only/sim.img" list 2>&1) ||
    fail "the read-only image did not list SR-009"
[ "$(stat -c '%i %Y' "$work/read-only/sim.img")" = "$before" ] || fail "the read-only image was written"
[ "$(ls -A "$work/read-only" | wc -l)" -eq 1 ] || fail "a file was left beside the read-only image"
# A command that writes says why it cannot.
"$tarvel" --simulate="$work/read-only/sim.img" wipe-sram 3 --yes >"$work/out" 2>"$work/err" </dev/null
status=$?
[ "$status" -eq 1 ] || fail "wipe-sram on a read-only image exited $status"
grep -qF "Cannot write file" "$work/err" || fail "wipe-sram on a read-only image: $(cat "$work/err")"

finish
