# Shared by the scripts that run the real tarvel program through libftdi1 on
# the emulated FT2232C. Sourced with TARVEL, USBCHIP_DIR and DATA_DIR set.
set -uo pipefail
TARVEL=$(realpath "$TARVEL") USBCHIP_DIR=$(realpath "$USBCHIP_DIR") DATA_DIR=$(realpath "$DATA_DIR")
work=$(mktemp -d)
trap '[ -n "${KEEP_WORK:-}" ] || rm -rf "$work"' EXIT
failures=0

fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
contains() { # FILE TEXT
    grep -qF -- "$2" "$1" || fail "$(basename "$1") lacks \"$2\": $(head -c 2000 "$1")"
}
lacks() { # FILE TEXT
    grep -qF -- "$2" "$1" && fail "$(basename "$1") holds \"$2\": $(head -c 2000 "$1")"
}
# on_chips CHIPS ARGS...: runs tarvel with the emulated chips CHIPS (see
# TARVEL_USBCHIP) in place of the system's USB devices; stdin is no terminal,
# output lands in $work/out and $work/err, the exit status in $status.
on_chips() {
    local chips=$1
    shift
    LD_LIBRARY_PATH=$USBCHIP_DIR TARVEL_USBCHIP=$chips "$TARVEL" "$@" \
        >"$work/out" 2>"$work/err" </dev/null
    status=$?
    if grep -q "Sanitizer" "$work/err"; then fail "tarvel $*: $(cat "$work/err")"; fi
}
expect_status() { # WANT WHAT
    [ "$status" -eq "$1" ] || fail "$2 exited $status, expected $1; stderr: $(head -c 2000 "$work/err")"
}
finish() {
    echo "$failures failed"
    exit $((failures > 0))
}
