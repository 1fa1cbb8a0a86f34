#!/usr/bin/env bash
# Every command of the tarvel program that reads a file, given damaged and
# foreign files: truncated, bit-flipped, random, over-long, empty and of the
# wrong kind. Each run must end on its own within the time limit, with an exit
# status of 0, 1 or 2 and a message (output for 0, an error text otherwise),
# without a sanitizer report, and leave its input file byte for byte as it was.
# The files come from a fixed seed, so every run sees the same table.
# Usage: hostile_files.sh TARVEL DATA_DIR
set -uo pipefail
tarvel=$(realpath "$1")
data=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
files=$work/files
mkdir -p "$files" "$work/run"
image=$work/sim.img
failures=0
runs=0

fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# --- A deterministic byte source ------------------------------------------------

seed=20261216
next_random() { # the next value of a fixed linear congruential sequence, in $random
    seed=$(((seed * 1103515245 + 12345) & 0x7FFFFFFF))
    random=$((seed >> 8))
}
random_bytes() { # COUNT OUT
    local count=$1 out=$2 format='' byte i
    : >"$out"
    for ((i = 0; i < count; i++)); do
        next_random
        printf -v byte '\\x%02x' $((random & 0xFF))
        format+=$byte
        if ((${#format} >= 4000)); then
            printf "$format" >>"$out"
            format=''
        fi
    done
    printf "$format" >>"$out"
}
flip_bits() { # IN OUT FLIPS: OUT is IN with one bit changed at FLIPS places
    local size byte position
    cp "$1" "$2"
    size=$(stat -c %s "$1")
    for ((k = 0; k < $3; k++)); do
        next_random
        position=$((random % size))
        byte=$(od -An -tu1 -j "$position" -N1 "$1" | tr -d ' ')
        next_random
        printf "\\x$(printf '%02x' $((byte ^ (1 << (random % 8)))))" |
            dd of="$2" bs=1 seek="$position" conv=notrunc status=none
    done
}

# --- Valid files of each kind, made by the program itself -----------------------

cp "$data/demo.rom" "$files/valid.rom"
"$tarvel" --simulate="$image" upload "$files/valid.rom" sram 3 --yes >/dev/null 2>&1 ||
    fail "setting up: upload of the demo ROM failed"
# The fresh image's SRAM holds 16-bit words that a backup keeps only 10 bits of.
"$tarvel" --simulate="$image" backup "$files/valid.mod" --no-verify >/dev/null 2>&1 ||
    fail "setting up: backup failed"
"$tarvel" --simulate="$image" download sram 1 "$files/valid.sr" >/dev/null 2>&1 ||
    fail "setting up: download of a register set failed"
# Resets the TAP, selects IDCODE and compares the ID with the CPLD's.
printf '\x12\x00\x12\x01\x02\x05\x01\x08\x00\x00\x00\x20\x01\x0F\xFF\x80\x01\x09\x00\x00\x00\x00\x04\x95\xB0\x93\x00' \
    >"$files/valid.xsvf"

# --- The damaged files: KIND.CASE for each kind ---------------------------------

kinds=(rom mod sr xsvf)
declare -A other=([rom]=mod [mod]=xsvf [sr]=rom [xsvf]=sr)
for kind in "${kinds[@]}"; do
    valid=$files/valid.$kind
    size=$(stat -c %s "$valid")
    dir=$files/$kind
    mkdir -p "$dir"
    : >"$dir/empty.$kind"
    head -c 1 "$valid" >"$dir/one-byte.$kind"
    head -c $((size / 2)) "$valid" >"$dir/half.$kind"
    head -c $((size - 1)) "$valid" >"$dir/one-short.$kind"
    flip_bits "$valid" "$dir/flipped-few.$kind" 3
    flip_bits "$valid" "$dir/flipped-many.$kind" 64
    random_bytes "$size" "$dir/random.$kind"
    random_bytes 333 "$dir/random-small.$kind"
    { cat "$valid"; printf '\x01'; } >"$dir/one-long.$kind"
    { cat "$valid"; head -c $((5 * 1024 * 1024)) /dev/zero; } >"$dir/huge.$kind"
    cp "$files/valid.${other[$kind]}" "$dir/wrong-kind.$kind"
done

# --- The runs -------------------------------------------------------------------

# check KIND ARGS...: runs tarvel with ARGS for every damaged file of KIND, the
# word FILE in ARGS standing for it. With quiet_ok=1 an exit 0 may print
# nothing (xrom-table has no line for a ROM without named functions).
check() {
    local kind=$1 file args status
    shift
    for file in "$files/$kind"/*; do
        args=()
        for a in "$@"; do args+=("${a/#FILE/$file}"); done
        cp "$file" "$work/before"
        rm -f "$work"/run/*
        (cd "$work/run" && timeout 20 "$tarvel" "${args[@]}" >"$work/out" 2>"$work/err" </dev/null)
        status=$?
        runs=$((runs + 1))
        local what="tarvel ${args[*]##*/}"
        case $status in
            0) [ -s "$work/out" ] || [ "${quiet_ok:-0}" = 1 ] || fail "$what: exit 0 with no output" ;;
            1 | 2) [ -s "$work/err" ] || fail "$what: exit $status with no message" ;;
            124) fail "$what: no end within 20 s" ;;
            *) fail "$what: exit status $status; stderr: $(head -c 2000 "$work/err")" ;;
        esac
        if grep -qE 'Sanitizer|runtime error:' "$work/err"; then
            fail "$what: sanitizer report: $(head -c 2000 "$work/err")"
        fi
        cmp -s "$file" "$work/before" || fail "$what: the input file changed"
    done
}

device=(--simulate="$image")
check rom rom-info FILE
check rom fat FILE
check rom disasm FILE
quiet_ok=1 check rom xrom-table FILE
check mod mod-info FILE
check mod mod-extract --yes FILE 1 "$work/run/page.rom"
check xsvf xsvf --simulate-only FILE
check sr sr show FILE
check rom "${device[@]}" verify FILE sram 3
check rom "${device[@]}" upload FILE sram 4 --yes
check sr "${device[@]}" upload FILE sram 2 --yes
check mod "${device[@]}" restore FILE --yes
check mod "${device[@]}" verify-backup FILE

echo "$runs runs, $failures failures"
[ "$failures" -eq 0 ]
