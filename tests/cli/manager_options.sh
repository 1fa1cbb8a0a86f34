#!/usr/bin/env bash
# tarvel-manager reads its options before the window system starts: help,
# version and mistakes work without a display and open no window.
# Usage: manager_options.sh TARVEL_MANAGER
set -uo pipefail
manager=$1
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
fail() {
    echo "$*" >&2
    exit 1
}
out=$("$manager" --version) || fail "--version ended with $?"
[[ $out == "tarvel-manager "* ]] || fail "--version printed: $out"
help=$("$manager" -h) || fail "-h ended with $?"
grep -q -- "--simulate=IMAGE" <<<"$help" || fail "-h lacks --simulate=IMAGE"
for bad in --bogus "--sim-fault=busy-stuck" "--simulate="; do
    err=$("$manager" "$bad" 2>&1 >/dev/null)
    status=$?
    [ "$status" -eq 2 ] || fail "$bad ended with $status"
    grep -q "see tarvel-manager --help" <<<"$err" || fail "$bad: $err"
done
