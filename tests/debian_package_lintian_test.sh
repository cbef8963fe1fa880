#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package with CPack and runs lintian on it: no error and no
# warning may remain (info and pedantic tags are printed, not counted). The
# latest changelog entry must be the package's version.
#   debian_package_lintian_test.sh BUILD_DIR
set -u

build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/cpack" >"$work/cpack.log" 2>&1) ||
  { cat "$work/cpack.log" >&2; echo "FAIL: cpack failed" >&2; exit 1; }
set -- "$work"/cpack/*.deb
[ "$#" -eq 1 ] && [ -f "$1" ] || { echo "FAIL: cpack made no single .deb: $*" >&2; exit 1; }
deb=$1

status=0
version=$(dpkg-deb -f "$deb" Version)
dpkg-deb -x "$deb" "$work/root"
entry=$(gzip -dc "$work/root/usr/share/doc/runemill/changelog.gz" 2>/dev/null | head -n 1)
case $entry in
  "runemill ($version) "*) ;;
  *) echo "FAIL: the changelog begins '$entry', not with version $version" >&2; status=1 ;;
esac

lintian --fail-on error,warning --display-info --pedantic "$deb" >"$work/lintian.log" 2>&1
lintian_status=$?
# lintian warns that it runs as root; that line is no finding.
grep -v '^running with root privileges is not recommended!$' "$work/lintian.log"
if [ "$lintian_status" -ne 0 ]; then
  echo "FAIL: lintian reports errors or warnings (status $lintian_status)" >&2
  status=1
fi
[ $status -eq 0 ] && echo "lintian: no error and no warning"
exit $status
