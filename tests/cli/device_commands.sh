#!/usr/bin/env bash
# The device commands of the real tarvel program against the simulated Tarvel.
# Usage: device_commands.sh TARVEL DATA_DIR
set -uo pipefail
tarvel=$1
data=$2
source "$(dirname "${BASH_SOURCE[0]}")/script_common.sh"
image=$work/sim.img
# expect STATUS COMMAND...: runs tarvel on the image with stdin not a terminal,
# output in $work/out and $work/err.
expect() {
    local want=$1 got
    shift
    "$tarvel" --simulate="$image" "$@" >"$work/out" 2>"$work/err" </dev/null
    got=$?
    [ "$got" -eq "$want" ] || fail "tarvel $* exited $got, expected $want; stderr: $(cat "$work/err")"
}
contains() { # FILE TEXT
    grep -qF -- "$2" "$1" || fail "$1 lacks \"$2\": $(cat "$1")"
}

rom=$data/demo.rom

# Uploads to SRAM and FLASH, listed and downloaded back byte for byte.
expect 0 upload "$rom" sram 5 --yes
contains "$work/out" "PROGRAMMING DONE"
expect 0 upload "$rom" flash 12 --yes
expect 0 list
contains "$work/out" "SR-005"
contains "$work/out" "FL-012"
[ "$(awk -F'\t' '{print NF}' "$work/out" | sort -u)" = 5 ] || fail "list rows do not have five cells"
expect 0 list --sort "rom #" --desc
[ "$(head -1 "$work/out" | cut -f5)" = "SR-005" ] || fail "descending sort on Rom # does not start with SR-005"
expect 0 download sram 5 "$work/back.rom"
cmp -s "$rom" "$work/back.rom" || fail "SRAM download differs from the upload"
expect 0 download flash 12 "$work/flash.rom"
cmp -s "$rom" "$work/flash.rom" || fail "FLASH download differs from the upload"
# On a FLASH that takes its data sheet's longest times, fast programming
# still leaves every word right.
expect 0 --sim-fault=flash-worst-case upload "$rom" flash 13 --yes
contains "$work/out" "PROGRAMMING DONE"
expect 0 download flash 13 "$work/slow.rom"
cmp -s "$rom" "$work/slow.rom" || fail "FLASH download differs from the upload on a slow chip"
# rom-info gives the same report for the image on standard input (but for the
# name it gives the file).
"$tarvel" rom-info "$rom" >"$work/file.txt" 2>&1 || fail "rom-info of the file failed"
"$tarvel" rom-info - --format=rom <"$rom" >"$work/stdin.txt" 2>&1 || fail "rom-info - failed: $(cat "$work/stdin.txt")"
diff <(tail -n +2 "$work/file.txt") <(tail -n +2 "$work/stdin.txt") >/dev/null ||
    fail "rom-info - differs from rom-info of the file: $(diff "$work/file.txt" "$work/stdin.txt")"

# Verify passes, then fails after one changed word.
expect 0 verify "$rom" sram 5
contains "$work/out" "VERIFY DONE"
cp "$rom" "$work/changed.rom"
printf '\x01\x23' | dd of="$work/changed.rom" bs=1 seek=$((2 * 0x100)) conv=notrunc status=none
expect 1 verify "$work/changed.rom" sram 5
contains "$work/err" "VERIFY ERROR at \$05100"

# A FLASH page that is not erased refuses the upload and keeps its contents.
expect 1 upload "$work/changed.rom" flash 12 --yes
contains "$work/err" "FLASH is not empty"
[ "$(wc -l <"$work/err")" -eq 1 ] || fail "the refusal said more than one thing: $(cat "$work/err")"
expect 0 download flash 12 "$work/flash-after.rom"
cmp -s "$rom" "$work/flash-after.rom" || fail "a refused FLASH upload changed the page"

# Without a terminal a question is refused unless --yes answers it.
expect 1 upload "$rom" sram 6
contains "$work/err" "Program Current ROM?"
contains "$work/err" "--yes"
expect 0 free flash
[ "$(cat "$work/out")" = 0 ] || fail "free flash printed $(cat "$work/out")"

# A wiped SRAM page is no longer listed.
expect 0 wipe-sram 5 --yes
expect 0 list
grep -q "SR-005" "$work/out" && fail "SR-005 is listed after its wipe"
expect 0 upload "$rom" sram 5 --yes

# A settings register set: upload, show, download, verify.
printf '%s  -- first\r\n' 245 3FF 3FF 3FF >"$work/set.sr"
expect 0 upload "$work/set.sr" flash 1 --yes
expect 0 sr show flash 1
[ "$(wc -l <"$work/out")" -eq 64 ] || fail "sr show printed $(wc -l <"$work/out") lines"
[ "$(head -1 "$work/out" | cut -f1-3)" = "$(printf '0\t0\t245')" ] || fail "sr show's first line: $(head -1 "$work/out")"
cp "$work/out" "$work/shown-from-device"
expect 0 download flash 1 "$work/back.sr"
expect 0 verify "$work/back.sr" flash 1
"$tarvel" sr show "$work/back.sr" >"$work/out" || fail "sr show of a file failed"
cmp -s "$work/out" "$work/shown-from-device" || fail "sr show of the downloaded file differs from the device's"
# FLASH words once programmed cannot take other bits back: the upload is
# refused, naming the sector to erase, and the set stays as it was.
printf '%s\r\n' 3C0 >"$work/other.sr"
expect 1 upload "$work/other.sr" flash 1 --yes
contains "$work/err" "FLASH is not empty"
contains "$work/err" "Erase SECTOR"
expect 0 sr show flash 1
cmp -s "$work/out" "$work/shown-from-device" || fail "a refused register upload changed the set"

# A download cut short by an unplugged device: one message, no file.
# (Connecting takes fewer than 95 exchanges, firmware read included; a page's download more.)
expect 1 --sim-fault=unplug-after:95 download sram 5 "$work/lost.rom"
[ ! -e "$work/lost.rom" ] || fail "a failed download left $work/lost.rom"
[ "$(grep -c "Tarvel connection lost" "$work/err")" -eq 1 ] || fail "not exactly one lost-link message: $(cat "$work/err")"
[ "$(wc -l <"$work/err")" -eq 1 ] || fail "more than the lost-link message: $(cat "$work/err")"
contains "$work/err" "S/N TV000001"
expect 1 --sim-fault=unplug-after:80 upload "$rom" sram 7 --yes
[ "$(wc -l <"$work/err")" -eq 1 ] || fail "an upload cut short said more than one thing: $(cat "$work/err")"
contains "$work/err" "Tarvel connection lost"
ls "$work" | grep -q '^\.\?lost' && fail "a failed download left a temporary file"

# A register file without a single value is refused; the set stays as it was.
expect 0 sr show flash 1
cp "$work/out" "$work/set-before"
: >"$work/empty.sr"
expect 1 upload "$work/empty.sr" flash 1 --yes
contains "$work/err" "holds no register value"
expect 1 upload "$work/empty.sr" sram 2 --yes
expect 0 sr show flash 1
cmp -s "$work/out" "$work/set-before" || fail "an empty register file changed the set"

# The default image, made by whichever program runs first, holds the demo ROM.
XDG_DATA_HOME=$work/xdg "$tarvel" --simulate list >"$work/out" 2>"$work/err" </dev/null ||
    fail "list on a new default image failed: $(cat "$work/err")"
contains "$work/out" "FL-010"
contains "$work/out" "SR-003"
[ -f "$work/xdg/tarvel-manager/simulated-tarvel.img" ] || fail "the default image was not made"
# Its map: the demo ROM in FLASH 10 (sector 1) and SRAM 3, then the summary.
XDG_DATA_HOME=$work/xdg "$tarvel" --simulate map >"$work/out" 2>"$work/err" </dev/null ||
    fail "map on the default image failed: $(cat "$work/err")"
contains "$work/out" "  0 ........ ..M..... ........ ........"
contains "$work/out" "224 ........ ........ ........ .......S"
grep -A1 '^SRAM$' "$work/out" | grep -qE '^  0 [.?]{3}M[.?]{4} ' || fail "map lacks SR-003: $(cat "$work/out")"
grep -qE '^FLASH: 254 of 255 pages free, sectors 0, 2–33 empty; SRAM: [0-9]+ of 64 free$' "$work/out" ||
    fail "map lacks the summary line: $(cat "$work/out")"

# A device that stops answering is never reported as working, erased or full,
# and a scan of it ends at the first silence (timeout only catches a hang).
for n in 10 40; do
    expect 1 --sim-fault=silent-after:$n info
    contains "$work/err" "not identified"
done
expect 1 --sim-fault=silent-after:90 check-flash
contains "$work/err" "stopped answering at"
grep -q "NOT ERASED" "$work/out" && fail "check-flash on a silent device reported a sector not erased"
"$tarvel" mod-new "$work/up.mod" >/dev/null 2>&1 && "$tarvel" mod-add "$work/up.mod" "$rom" >/dev/null 2>&1 ||
    fail "could not make a MOD file to upload"
timeout 120 "$tarvel" --simulate="$image" --sim-fault=silent-after:80 mod-upload "$work/up.mod" 1 \
    --option 0 sram --yes >"$work/out" 2>"$work/err" </dev/null
status=$?
[ "$status" -eq 1 ] || fail "mod-upload on a silent device exited $status: $(cat "$work/err")"
contains "$work/err" "stopped answering at"
grep -q "No more free" "$work/err" && fail "a silent device was taken for a full one"

# An XSVF play that gives the CPLD a new firmware text: later programs read it.
expect 0 xsvf "$(dirname "${BASH_SOURCE[0]}")/../data/firmware-text-v1.1.xsvf" --yes
contains "$work/out" "DONE"
expect 0 firmware
contains "$work/out" 'Firmware ID : "Tarvel firmware V1.1 (test)...'
expect 0 cpld-id
contains "$work/out" 'IDCODE      : $0495B093   Retries: 0   Errors : 0'

# Usage errors.
expect 2 upload "$rom" sram 255 --yes
expect 2 --sim-fault=nonsense info

# A damaged image stops the command and stays as it was.
printf 'not an image' >"$work/damaged.img"
before=$(sha256sum <"$work/damaged.img")
"$tarvel" --simulate="$work/damaged.img" info >"$work/out" 2>"$work/err" </dev/null
[ $? -eq 1 ] || fail "a damaged image did not end with status 1"
[ "$(sha256sum <"$work/damaged.img")" = "$before" ] || fail "the damaged image was changed"
contains "$work/err" "$work/damaged.img"

finish
