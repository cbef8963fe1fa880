#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Renders each manual page as installed (gzipped) with man, which must print no
# warning, and checks that man-db finds its one-line description.
#   man_pages_test.sh PAGE.gz...
set -u

status=0
for page in "$@"; do
  errors=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
  code=$?
  if [ "$code" -ne 0 ] || [ -n "$errors" ]; then
    echo "FAIL: $page: man exits $code and says:" >&2
    echo "$errors" >&2
    status=1
  fi
  whatis=$(lexgrog "$page" 2>&1) || {
    echo "FAIL: $page: no NAME line man-db can read: $whatis" >&2
    status=1
  }
  echo "$whatis"
done
exit $status
