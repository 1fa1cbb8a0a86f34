#!/usr/bin/env bash
# Choosing among several Tarvels, the permission hint, a Tarvel unplugged in
# the middle of a transfer and the traffic log, on the emulated FT2232C.
# Usage: usb_scenarios.sh TARVEL USBCHIP_DIR DATA_DIR
TARVEL=$1 USBCHIP_DIR=$2 DATA_DIR=$3
source "$(dirname "$0")/usb_common.sh"

rom=$DATA_DIR/demo.rom
cp "$rom" "$work/other.rom"
printf '\x01\x23' | dd of="$work/other.rom" bs=1 seek=$((2 * 0x100)) conv=notrunc status=none

# --- Two Tarvels ------------------------------------------------------------
two="serial=TV000001,image=$work/one.img;serial=TV000002,image=$work/two.img"
on_chips "$two" devices
expect_status 0 "devices"
[ "$(wc -l <"$work/out")" -eq 4 ] || fail "devices lists not four channels: $(cat "$work/out")"
contains "$work/out" "$(printf 'Tarvel A\tTV000001A\tbus 1 address 2\tok')"
contains "$work/out" "$(printf 'Tarvel B\tTV000002B\tbus 1 address 3\tok')"

# Without a choice none is used, and the refusal names both.
on_chips "$two" --trace="$work/refused.log" upload "$rom" sram 5 --yes
expect_status 1 "upload without a choice"
contains "$work/err" "2 Tarvels found: Tarvel A S/N TV000001A, Tarvel A S/N TV000002A; none is used"
contains "$work/err" "--serial=SN"
[ "$(wc -l <"$work/err")" -eq 1 ] || fail "the refusal said more than one thing: $(cat "$work/err")"
lacks "$work/refused.log" "OpenEx"

# --serial picks one, by the listed serial number or the chip's.
on_chips "$two" --serial=TV000001 upload "$rom" sram 5 --yes
expect_status 0 "upload to TV000001"
on_chips "$two" --serial=TV000002A upload "$work/other.rom" sram 5 --yes
expect_status 0 "upload to TV000002A"
on_chips "$two" --serial=TV000001A download sram 5 "$work/from-one.rom"
cmp -s "$rom" "$work/from-one.rom" || fail "--serial=TV000001A did not read the first Tarvel"
on_chips "$two" --serial=TV000002 download sram 5 "$work/from-two.rom"
cmp -s "$work/other.rom" "$work/from-two.rom" || fail "--serial=TV000002 did not read the second Tarvel"
on_chips "$two" --serial=TV000002 info
contains "$work/out" "Serial number: TV000002A"
on_chips "$two" --serial=TV000009 info
expect_status 1 "info with a serial number not attached"
contains "$work/err" "No Tarvel with S/N TV000009 found; found: Tarvel A S/N TV000001A, Tarvel A S/N TV000002A"

# --- No permission ----------------------------------------------------------
denied="serial=TV000001,image=$work/one.img,no-access"
on_chips "$denied" --trace="$work/denied.log" upload "$rom" sram 9 --yes
expect_status 1 "upload without permission"
contains "$work/err" "is attached, but it cannot be opened (no permission)"
contains "$work/err" "/usr/lib/udev/rules.d/60-tarvel.rules"
contains "$work/err" "unplug the Tarvel, plug it in again and run the command again"
lacks "$work/err" "no Tarvel found"
[ "$(wc -l <"$work/err")" -eq 1 ] || fail "the hint came with more: $(cat "$work/err")"
lacks "$work/denied.log" "OpenEx"
lacks "$work/denied.log" "Write"
on_chips "$denied" devices
# Without access the strings cannot be read either.
contains "$work/out" "$(printf '(unreadable)\t(unreadable)\tbus 1 address 2\tcannot be opened: no permission')"
contains "$work/err" "60-tarvel.rules"

# --- Unplugged in the middle of a transfer ----------------------------------
# Connecting takes about 80 bulk writes, a page's transfer some 40 more.
unplug="serial=TV000001,image=$work/one.img,unplug-after:95"
on_chips "$unplug" download sram 5 "$work/lost.rom"
expect_status 1 "download from an unplugged Tarvel"
[ ! -e "$work/lost.rom" ] || fail "a failed download left its file"
ls -A "$work" | grep -q 'lost' && fail "a failed download left a temporary file"
contains "$work/err" "Tarvel connection lost"
[ "$(wc -l <"$work/err")" -eq 1 ] || fail "not exactly one message: $(cat "$work/err")"
on_chips "$unplug" upload "$rom" sram 7 --yes
expect_status 1 "upload to an unplugged Tarvel"
contains "$work/err" "Tarvel connection lost"
[ "$(wc -l <"$work/err")" -eq 1 ] || fail "not exactly one message: $(cat "$work/err")"

# --- The traffic log --------------------------------------------------------
one="serial=TV000001,image=$work/one.img"
mkdir "$work/here"
cd "$work/here" || exit 1
on_chips "$one" -v list
cd - >/dev/null || exit 1
expect_status 0 "-v list"
log=$work/here/tarvel-traffic.log
[ -s "$log" ] || fail "-v wrote no tarvel-traffic.log in the current folder"
# The connect sequence in its order, then replies carrying the page heads.
sequence=("ListDevices(count) -> FT_OK count 2" 'OpenEx("Tarvel A", description) -> FT_OK'
          "ResetDevice -> FT_OK" "SetUSBParameters(2048, 0) -> FT_OK" "SetBaudRate(57600) -> FT_OK"
          "SetLatencyTimer(10) -> FT_OK" "SetBitMode(mask 3B, mode 02) -> FT_OK" "Close -> FT_OK")
line=0
for entry in "${sequence[@]}"; do
    found=$(grep -nF -- "$entry" "$log" | cut -d: -f1 | awk -v after="$line" '$1 > after' | head -1)
    [ -n "$found" ] || { fail "the log lacks \"$entry\" after line $line"; break; }
    line=$found
done
replies=$(grep -c 'Read([0-9]*) -> FT_OK read [0-9]\{3,\}:' "$log")
[ "$replies" -ge 1 ] || fail "the log holds no reply with the page heads"

# A full backup stays within the bound, the oldest entries dropped.
on_chips "$one" --trace="$work/full.log" backup "$work/full.mod" --all
[ -e "$work/full.mod" ] || fail "the full backup wrote no file"
size=$(stat -c %s "$work/full.log")
[ "$size" -le $((4 * 1024 * 1024)) ] || fail "the traffic log of a full backup has $size bytes"
[ "$size" -ge $((3 * 1024 * 1024)) ] || fail "the traffic log of a full backup has only $size bytes"
contains "$work/full.log" "(older entries dropped to keep the file small)"
[ "$(tail -1 "$work/full.log" | cut -c12-)" = "Close -> FT_OK" ] || fail "the log does not end with the close"

finish
