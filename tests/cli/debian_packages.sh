#!/usr/bin/env bash
# Builds the two Debian packages from BUILD_DIR with cpack, unpacks them into a
# throw-away root and runs what they hold there, without a display; validates
# the desktop entry and metainfo, and has lintian check both packages.
# Exit 77: skipped (a tool is missing).
# Usage: debian_packages.sh BUILD_DIR [sanitized]
# A sanitized test build lacks Debian's hardening flags by design: lintian's
# hardening tags are left out then (./dev package builds with them).
set -uo pipefail
build=$1
sanitized=${2:-}
missing=()
for tool in cpack dpkg-deb lintian man desktop-file-validate appstreamcli; do
    command -v "$tool" >/dev/null || missing+=("$tool")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "SKIPPED: missing ${missing[*]} (./dev test installs them)" >&2
    exit 77
fi
fail() {
    echo "$*" >&2
    exit 1
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" >cpack.log 2>&1) ||
    fail "cpack failed: $(tail -20 "$work/cpack.log")"
tarvel_deb=$(ls "$work"/tarvel_*.deb) || fail "no tarvel package"
manager_deb=$(ls "$work"/tarvel-manager_*.deb) || fail "no tarvel-manager package"

# What each package holds and needs.
dpkg-deb -f "$tarvel_deb" Depends | grep -qi qt && fail "tarvel depends on Qt"
depends=$(dpkg-deb -f "$manager_deb" Depends)
grep -q "tarvel (= " <<<"$depends" || fail "tarvel-manager does not depend on tarvel: $depends"
grep -q "qt6-qpa-plugins" <<<"$depends" || fail "tarvel-manager lacks qt6-qpa-plugins: $depends"

root=$work/root
dpkg -x "$tarvel_deb" "$root"
dpkg -x "$manager_deb" "$root"
home=$work/home
mkdir -p "$home"
before=$(find "$work" | sort)
(
    unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
    export HOME=$home XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data
    cd "$home"
    "$root/usr/bin/tarvel" --version | grep -q "^tarvel " || fail "tarvel --version"
    "$root/usr/bin/tarvel-manager" --version | grep -q "^tarvel-manager " ||
        fail "tarvel-manager --version"
) || exit 1
for page in tarvel tarvel-manager; do
    out=$(MANWIDTH=80 man -l "$root/usr/share/man/man1/$page.1.gz" 2>&1 >/dev/null)
    [ -z "$out" ] || fail "man $page: $out"
done
[ "$(find "$work" | sort)" = "$before" ] || fail "a program wrote a file: $(diff <(echo "$before") <(find "$work" | sort))"
desktop-file-validate "$root/usr/share/applications/org.tarvel.TarvelManager.desktop" ||
    fail "desktop entry"
appstreamcli validate --no-net "$root/usr/share/metainfo/org.tarvel.TarvelManager.metainfo.xml" ||
    fail "metainfo"

suppress=""
[ "$sanitized" = sanitized ] && suppress="--suppress-tags hardening-no-relro,hardening-no-fortify-functions,hardening-no-bindnow,hardening-no-pie"
# shellcheck disable=SC2086
lintian --fail-on error,warning $suppress "$tarvel_deb" "$manager_deb" || fail "lintian"
