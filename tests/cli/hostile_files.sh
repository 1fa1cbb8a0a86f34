#!/usr/bin/env bash
# Every command of the tarvel program that reads a file, given damaged and
# foreign files: truncated, bit-flipped, random, over-long, empty and of the
# wrong kind. Each run must end on its own within the time limit, with an exit
# status of 0, 1 or 2 and a message (output for 0, an error text otherwise),
# without a sanitizer report, and leave its input file byte for byte as it was.
# The files come from a fixed seed, so every run sees the same table. Then
# every command that reads or writes a file, given names that lead to no
# regular file: each ends at once with status 1 and a message.
# Usage: hostile_files.sh TARVEL DATA_DIR
set -uo pipefail
tarvel=$(realpath "$1")
data=$(realpath "$2")
source "$(dirname "${BASH_SOURCE[0]}")/script_common.sh"
files=$work/files
mkdir -p "$files" "$work/run"
image=$work/sim.img
runs=0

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

# --- Hostile names: what every command that reads or writes a file is given ------

# Names that lead to no regular file, each ending in .EXT: a loop of links, a
# name longer than any folder takes, a name under a regular file, a FIFO, and
# (when permissions bind us) a name in a folder that cannot be searched. A
# reader must refuse a FIFO at once, not wait for a writer.
targets=$work/targets
mkdir -p "$targets"
: >"$targets/plain-file"
mkdir -p "$targets/locked"
chmod 000 "$targets/locked"
trap 'chmod 700 "$targets/locked" 2>/dev/null; rm -rf "$work"' EXIT
long=$(printf 'n%.0s' {1..300})
hostile_names() { # EXT: one name per line
    ln -sfn "loop-back.$1" "$targets/loop.$1"
    ln -sfn "loop.$1" "$targets/loop-back.$1"
    [ -p "$targets/fifo.$1" ] || mkfifo "$targets/fifo.$1"
    printf '%s\n' "$targets/loop.$1" "$targets/$long.$1" "$targets/plain-file/x.$1" \
        "$targets/fifo.$1"
    [ "$(id -u)" -eq 0 ] || printf '%s\n' "$targets/locked/x.$1"
}

# hostile EXT ARGS...: runs tarvel with ARGS for every hostile name ending in
# .EXT, the word NAME in ARGS standing for it: each run ends within the time
# limit with status 1 and a message, without a sanitizer report.
hostile() {
    local ext=$1 name args status
    shift
    while IFS= read -r name; do
        args=()
        for a in "$@"; do args+=("${a/NAME/$name}"); done
        (cd "$work/run" && timeout 20 "$tarvel" "${args[@]}" >"$work/out" 2>"$work/err" </dev/null)
        status=$?
        runs=$((runs + 1))
        local what="tarvel ${args[*]##*/} (${name##*/})"
        case $status in
            1) [ -s "$work/err" ] || fail "$what: exit 1 with no message" ;;
            124) fail "$what: no end within 20 s" ;;
            *) fail "$what: exit status $status; stderr: $(head -c 2000 "$work/err")" ;;
        esac
        if grep -qE 'Sanitizer|runtime error:' "$work/err"; then
            fail "$what: sanitizer report: $(head -c 2000 "$work/err")"
        fi
    done < <(hostile_names "$ext")
}

# Readers.
hostile rom rom-info NAME
hostile rom fat NAME
hostile rom disasm NAME
hostile rom rom-header NAME
hostile rom xrom-table NAME
hostile mod mod-info NAME
hostile mod mod-extract --yes NAME 1 "$work/run/page.rom"
hostile mod mod-add NAME "$files/valid.rom"
cp "$files/valid.mod" "$work/add.mod"
hostile rom mod-add "$work/add.mod" NAME
hostile mod mod-delete NAME 1
hostile sr sr show NAME
hostile xsvf xsvf --simulate-only NAME
hostile rom "${device[@]}" verify NAME sram 3
hostile rom "${device[@]}" upload NAME sram 4 --yes
hostile sr "${device[@]}" upload NAME sram 2 --yes
hostile mod "${device[@]}" restore NAME --yes
hostile mod "${device[@]}" verify-backup NAME
hostile mod "${device[@]}" mod-upload NAME 1 --option 0 --yes
# Writers, with and without leave to replace.
hostile mod mod-new NAME
hostile mod mod-new --yes NAME
hostile rom mod-extract "$files/valid.mod" 1 NAME
hostile rom mod-extract --yes "$files/valid.mod" 1 NAME
hostile rom "${device[@]}" download sram 3 NAME
hostile sr "${device[@]}" download sram 1 NAME
hostile mod "${device[@]}" backup NAME --no-verify
# The simulator's image itself.
hostile img --simulate=NAME list
hostile img demo --simulate=NAME
hostile img cpld-id --simulate=NAME
hostile img mem-read --simulate=NAME sram 0

echo "$runs runs, $failures failures"
finish
