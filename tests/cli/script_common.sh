# Sourced by the command-line test scripts: a scratch folder removed at exit
# ($work; made writable first, since some scripts take write permission
# away), a failure counter with fail(), the end of a script with finish, and
# the wait for a program to take a simulated Tarvel's image.
work=$(mktemp -d)
failures=0
# Scripts add their own clean-up here; it runs before the folder goes.
cleanup=:
trap 'eval "$cleanup"; chmod -R u+w "$work"; rm -rf "$work"' EXIT

fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# holds_image PID: whether the program PID holds a simulated Tarvel's image
# (the image's flock shows in /proc/locks).
holds_image() {
    grep -qE "FLOCK +ADVISORY +WRITE +$1 " /proc/locks
}

# finish: the script's exit status, 0 when nothing failed.
finish() {
    exit $((failures > 0))
}
