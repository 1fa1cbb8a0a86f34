#!/usr/bin/env bash
# The device commands through LibFtdiDriver, the installed libftdi1 and the
# emulated FT2232C give what they give on the simulated Tarvel.
# Usage: usb_device_suite.sh TARVEL USBCHIP_DIR DATA_DIR
TARVEL=$1 USBCHIP_DIR=$2 DATA_DIR=$3
source "$(dirname "$0")/usb_common.sh"

rom=$DATA_DIR/demo.rom
chip="serial=TV000001,image=$work/chip.img"

# Both devices get the same command; stdout and the status must agree. The
# chip lists its channel's serial number with the letter A; backup reports
# carry the time they were made. An argument {} names an output file, sim-NAME
# for the simulated device and usb-NAME for the chip, where NAME is $out.
out=file
normalised() { sed -E 's#/(usb|sim)-#/X-#g; s/TV000001A?/TV000001/g; s#[0-9]{4}-[0-9]{2}-[0-9]{2}/[0-9:]{8}#DATE#' "$1"; }
named() { # SUFFIX ARGS...: the arguments with {} replaced
    local suffix=$1 arg
    shift
    for arg in "$@"; do
        if [ "$arg" = "{}" ]; then echo "$work/$suffix-$out"; else echo "$arg"; fi
    done
}
both() { # ARGS... (device options and command)
    local -a simArgs usbArgs
    mapfile -t simArgs < <(named sim "$@")
    mapfile -t usbArgs < <(named usb "$@")
    "$TARVEL" --simulate="$work/sim.img" "${simArgs[@]}" >"$work/sim.out" 2>"$work/sim.err" </dev/null
    local simStatus=$?
    on_chips "$chip" "${usbArgs[@]}"
    [ "$status" -eq "$simStatus" ] ||
        fail "tarvel $*: status $status on USB, $simStatus simulated; stderr: $(cat "$work/err")"
    cmp -s <(normalised "$work/out") <(normalised "$work/sim.out") ||
        fail "tarvel $*: USB and simulated output differ: $(diff <(normalised "$work/out") <(normalised "$work/sim.out") | head -20)"
}
# The diagnostics commands take the simulated device after the command name.
both_diag() { # COMMAND ARGS...
    local command=$1
    shift
    "$TARVEL" "$command" --simulate="$work/sim.img" "$@" >"$work/sim.out" 2>"$work/sim.err" </dev/null
    local simStatus=$?
    on_chips "$chip" "$command" "$@"
    [ "$status" -eq "$simStatus" ] || fail "tarvel $command $*: status $status on USB, $simStatus simulated"
    cmp -s "$work/out" "$work/sim.out" || fail "tarvel $command $*: USB and simulated output differ"
}
same_files() { # what: usb-$out and sim-$out hold the same bytes
    cmp -s "$work/usb-$out" "$work/sim-$out" || fail "$1 differs between USB and simulated"
}

both info
contains "$work/out" "Description: Tarvel A"
contains "$work/out" "Serial number: TV000001A"

# ROM images and a register set to SRAM and FLASH, on fast and plain transfers.
both upload "$rom" sram 5 --yes
contains "$work/out" "PROGRAMMING DONE"
both upload "$rom" flash 12 --yes
both --slow upload "$rom" sram 6 --yes
both --slow upload "$rom" flash 13 --yes
printf '%s  -- first\r\n' 245 3FF 3FF 3FF >"$work/set.sr"
both upload "$work/set.sr" sram 2 --yes
both --slow upload "$work/set.sr" flash 1 --yes
both list
contains "$work/out" "SR-005"
contains "$work/out" "FL-013"
both free sram
both free flash

out=sram5.rom both download sram 5 {}
cmp -s "$rom" "$work/usb-sram5.rom" || fail "the SRAM page downloaded over USB differs from the upload"
out=flash13.rom both --slow download flash 13 {}
cmp -s "$rom" "$work/usb-flash13.rom" || fail "the FLASH page downloaded over USB differs from the upload"
out=set.sr both --slow download flash 1 {}
out=set.sr same_files "the register set downloaded"
both verify "$rom" sram 6
contains "$work/out" "VERIFY DONE"
both --slow verify "$rom" flash 12
cp "$rom" "$work/changed.rom"
printf '\x01\x23' | dd of="$work/changed.rom" bs=1 seek=$((2 * 0x100)) conv=notrunc status=none
both verify "$work/changed.rom" sram 5
[ "$status" -eq 1 ] || fail "a changed ROM verified"
both verify "$work/set.sr" flash 1

# FLASH maintenance, the CPLD and raw memory.
both erase-sector C000 --yes
both list
lacks "$work/out" "FL-012"
both_diag cpld-id
both_diag mem-read sram 5000 40
both_diag mem-read flash D000 10

# Backup and restore.
out=backup.mod both backup {}
contains "$work/out" "SRAM  ROM #005  Saving"
both wipe-sram 5 6
out=backup.mod both restore {} --yes
out=backup.mod both verify-backup {}
both verify "$rom" sram 5

finish
