#!/usr/bin/env bash
# The device workflows an owner runs, through tarvel, LibFtdiDriver and the
# installed libftdi1 on the emulated FT2232C, timed on the chip's virtual
# clock (TARVEL_USBCHIP_CLOCK): how long each would take on a real Tarvel.
# One line per workflow:
#   usb NAME time T ms device D ms transfers N status-only Q
# T counts the program's own time between USB calls too; D only the time
# spent waiting on the USB.
# Usage: usb_workflows.sh TARVEL USBCHIP_DIR DEMO_ROM
set -uo pipefail
TARVEL=$(realpath "$1") USBCHIP_DIR=$(realpath "$2") ROM=$(realpath "$3")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chip="serial=TV000001,image=$work/tarvel.img"

measure() { # NAME ARGS...
    local name=$1
    shift
    if ! LD_LIBRARY_PATH=$USBCHIP_DIR TARVEL_USBCHIP=$chip TARVEL_USBCHIP_CLOCK=$work/clock \
        "$TARVEL" "$@" >"$work/out" 2>&1 </dev/null; then
        echo "usb $name failed: $(tail -3 "$work/out")"
        return
    fi
    read -r _ seconds _ device _ _ _ transfers _ _ _ statusOnly _ _ <"$work/clock"
    awk -v n="$name" -v s="$seconds" -v d="$device" -v t="$transfers" -v q="$statusOnly" \
        'BEGIN { printf "usb %s time %.1f ms device %.1f ms transfers %d status-only %d\n", n, s * 1000, d * 1000, t, q }'
}

measure connect info
measure sram-page-write upload "$ROM" sram 5 --yes
measure flash-page-program upload "$ROM" flash 20 --yes
measure page-read download sram 5 "$work/page.rom"
measure contents-listing list
measure full-backup backup --all --no-verify "$work/backup.mod"
