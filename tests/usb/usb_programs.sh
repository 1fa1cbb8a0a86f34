#!/usr/bin/env bash
# USB programs nobody here wrote, from Debian's packages, on the emulated
# FT2232C: lsusb, ftdi_eeprom, xc3sprog and OpenOCD (its own libusb layer,
# with asynchronous transfers); a Tarvel whose channel another program holds;
# and OpenOCD's XSVF player against ours on the same file.
# Usage: usb_programs.sh TARVEL USBCHIP_DIR DATA_DIR XSVF_FILE
TARVEL=$1 USBCHIP_DIR=$2 DATA_DIR=$3 XSVF=$(realpath "$4")
here=$(dirname "$0")
# shellcheck source=usb_common.sh
source "$here/usb_common.sh"
config=$(realpath "$here/tarvel-jtag.cfg")

# The stand-in carries the sanitizer runtimes of its build; programs built
# without them must load those first.
preload=$(ldd "$USBCHIP_DIR/libusb-1.0.so.0" | grep -oE '/[^ ]*lib(asan|ubsan)\.so[^ ]*' | tr '\n' ' ')

# program CHIPS ARGS...: output in $work/out and $work/err, exit status in $status.
program() {
    local chips=$1
    shift
    LD_PRELOAD="$preload" ASAN_OPTIONS=detect_leaks=0 LD_LIBRARY_PATH=$USBCHIP_DIR \
        TARVEL_USBCHIP=$chips timeout 120 "$@" >"$work/out" 2>"$work/err" </dev/null
    status=$?
}
chip="serial=TV000001,image=$work/tarvel.img"

program "$chip" lsusb -v -d 0403:6010
expect_status 0 "lsusb -v"
for text in "idVendor           0x0403" "idProduct          0x6010" "bcdDevice            5.00" \
    "iInterface              2 Tarvel" "MaxPower               90mA" "Device Status:     0x0000"; do
    contains "$work/out" "$text"
done

printf 'vendor_id=0x0403\nproduct_id=0x6010\nfilename="%s"\n' "$work/eeprom.bin" >"$work/eeprom.conf"
program "$chip" ftdi_eeprom --read-eeprom "$work/eeprom.conf"
expect_status 0 "ftdi_eeprom --read-eeprom"
contains "$work/out" "FTDI read eeprom: 0"
contains "$work/out" "EEPROM size: 128"
[ "$(od -An -tx1 -j2 -N4 "$work/eeprom.bin" | tr -d ' ')" = "03041060" ] ||
    fail "the EEPROM image does not start with vendor 0403 and product 6010"
tr -d '\000' <"$work/eeprom.bin" | grep -qa "Tarvel" || fail "no product string in the EEPROM"

program "$chip" xc3sprog -c ftdi -j
contains "$work/err" "IDCODE: 0x0495b093"

program "$chip" openocd -f "$config" -c "init; scan_chain; shutdown"
expect_status 0 "openocd scan_chain"
contains "$work/err" "tap/device found: 0x0495b093"

# While OpenOCD holds channel A, the Tarvel is another program's.
LD_PRELOAD="$preload" ASAN_OPTIONS=detect_leaks=0 LD_LIBRARY_PATH=$USBCHIP_DIR \
    TARVEL_USBCHIP=$chip timeout 60 openocd -f "$config" \
    -c "gdb_port disabled; tcl_port disabled; telnet_port disabled" \
    -c "init; sleep 4000; shutdown" >"$work/holder" 2>&1 </dev/null &
holder=$!
for _ in $(seq 100); do
    grep -q "tap/device found" "$work/holder" && break
    sleep 0.1
done
on_chips "$chip" cpld-id
expect_status 1 "cpld-id while OpenOCD holds the Tarvel"
contains "$work/err" "is in use by another program"
lacks "$work/out" "0495"
wait "$holder" || fail "the holding OpenOCD failed: $(cat "$work/holder")"

# The same XSVF file played by OpenOCD and by tarvel leaves the same Tarvel.
theirs="serial=TV000001,image=$work/openocd.img"
ours="serial=TV000001,image=$work/tarvel-xsvf.img"
program "$theirs" openocd -f "$config" -c "init; xsvf tarvel.cpld $XSVF; shutdown"
expect_status 0 "openocd xsvf"
lacks "$work/err" "mismatch"
on_chips "$ours" xsvf "$XSVF" --yes
expect_status 0 "tarvel xsvf"
cmp -s "$work/openocd.img" "$work/tarvel-xsvf.img" || fail "the two plays left different images"
on_chips "$theirs" firmware
cp "$work/out" "$work/firmware-openocd"
on_chips "$ours" firmware
contains "$work/out" "Tarvel firmware V1.1 (test)"
cmp -s "$work/out" "$work/firmware-openocd" || fail "firmware reads differ: $(cat "$work/out")"

finish
