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
    share/metainfo/org.tarvel.TarvelManager.metainfo.xml share/man/man1/tarvel.1 \
    lib/udev/rules.d/60-tarvel.rules bin/tarvel; do
    [ -e "$prefix/$file" ] || { echo "not installed: $file" >&2; exit 1; }
done

# Run from the prefix, in an empty home, with the prefix's data folder.
home=$prefix/home
mkdir -p "$home"
export HOME=$home XDG_DATA_HOME=$home/data XDG_CONFIG_HOME=$home/config
export XDG_DATA_DIRS=$prefix/share
cd "$home"
"$prefix/bin/tarvel" --help | grep -q "upload" || { echo "tarvel --help failed" >&2; exit 1; }
# The demo ROM is found in the installed data folder by its name alone.
"$prefix/bin/tarvel" rom-info "$prefix/share/tarvel-manager/demo.rom" >/dev/null

if [ -x "$prefix/bin/tarvel-manager" ]; then
    QT_QPA_PLATFORM=offscreen "$prefix/bin/tarvel-manager" --simulate="$home/sim.img" &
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
