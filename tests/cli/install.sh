#!/usr/bin/env bash
# Installs the build into a temporary prefix and starts both programs from there.
# Usage: install.sh BUILD_DIR
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null

for file in share/tarvel-manager/SYSTEMLABELS.TXT share/tarvel-manager/XROM.TXT \
    share/tarvel-manager/demo.rom share/applications/org.tarvel.TarvelManager.desktop \
    share/icons/hicolor/scalable/apps/org.tarvel.TarvelManager.svg \
    share/metainfo/org.tarvel.TarvelManager.metainfo.xml share/mime/packages/org.tarvel.TarvelManager.xml \
    share/man/man1/tarvel.1.gz share/man/man1/tarvel-manager.1.gz \
    share/bash-completion/completions/tarvel share/doc/tarvel/copyright \
    share/doc/tarvel-manager/changelog.gz lib/udev/rules.d/60-tarvel.rules bin/tarvel; do
    [ -e "$prefix/$file" ] || { echo "not installed: $file" >&2; exit 1; }
done

# Run from the prefix, in an empty home, with the prefix's data folder.
home=$prefix/home
mkdir -p "$home"
export HOME=$home XDG_DATA_HOME=$home/data XDG_CONFIG_HOME=$home/config
export XDG_DATA_DIRS=$prefix/share
cd "$home"
# Read whole before searching: grep -q stops early and the writer would get SIGPIPE.
help=$("$prefix/bin/tarvel" --help) || { echo "tarvel --help failed" >&2; exit 1; }
grep -q "upload" <<<"$help" || { echo "tarvel --help lacks the device commands" >&2; exit 1; }
# The label files are found in the installed data folder.
if "$prefix/bin/tarvel" disasm "$prefix/share/tarvel-manager/demo.rom" 2>&1 >/dev/null |
    grep -q "not found"; then
    echo "the installed label files were not found" >&2
    exit 1
fi

if [ -x "$prefix/bin/tarvel-manager" ]; then
    # Whether it starts and quits is the subject here, not what the toolkit's
    # plugins leave allocated at exit in a sanitizer build.
    ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 QT_QPA_PLATFORM=offscreen \
        "$prefix/bin/tarvel-manager" --simulate="$home/sim.img" &
    app=$!
    sleep 3
    kill -0 "$app" || { echo "tarvel-manager did not stay up" >&2; exit 1; }
    kill -TERM "$app"
    status=0
    wait "$app" || status=$?
    [ "$status" -eq 0 ] || { echo "tarvel-manager ended with $status on SIGTERM" >&2; exit 1; }
else
    echo "built without the application: only tarvel was started"
fi
