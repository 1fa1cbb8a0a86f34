#!/usr/bin/env bash
# Validates the desktop entry and the AppStream metainfo with Debian's tools
# (desktop-file-utils, appstream); ./dev test installs them. Exit 77: skipped.
# Usage: validate_packaging.sh PACKAGING_DIR
set -uo pipefail
dir=$1
missing=()
command -v desktop-file-validate >/dev/null || missing+=(desktop-file-utils)
command -v appstreamcli >/dev/null || missing+=(appstream)
if [ ${#missing[@]} -gt 0 ]; then
    echo "SKIPPED: install ${missing[*]} to validate the desktop entry and metainfo" >&2
    exit 77
fi
desktop-file-validate "$dir/org.tarvel.TarvelManager.desktop" || exit 1
appstreamcli validate --no-net "$dir/org.tarvel.TarvelManager.metainfo.xml" || exit 1
