#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# runemill-convert's message catalogues against its sources: the template
# po/runemill-convert.pot holds exactly the texts that the sources pass to
# Translated(), as po/make_pot.cmake gathers them again, and every translation
# (po/*.po) has each of them translated, none fuzzy, with the same places.
#   message_catalogue_test.sh SOURCE_DIR XGETTEXT VERSION
set -u

source=$1
xgettext=$2
version=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0

cmake -DXGETTEXT="$xgettext" -DSOURCE_DIR="$source" -DVERSION="$version" \
  -DOUTPUT="$work/runemill-convert.pot" -P "$source/po/make_pot.cmake" || exit 1
# The date of the template is no text of the program.
grep -v '^"POT-Creation-Date: ' "$source/po/runemill-convert.pot" >"$work/committed.texts"
grep -v '^"POT-Creation-Date: ' "$work/runemill-convert.pot" >"$work/gathered.texts"
if ! diff -u "$work/committed.texts" "$work/gathered.texts" >&2; then
  echo "FAIL: po/runemill-convert.pot is not what the sources say; run the build's target" \
    "runemill_convert_pot and translate the new texts" >&2
  status=1
fi

for po in "$source"/po/*.po; do
  msgcmp "$po" "$work/runemill-convert.pot" >&2 || {
    echo "FAIL: $po lacks texts of the sources" >&2
    status=1
  }
  statistics=$(msgfmt --check --statistics -o /dev/null "$po" 2>&1)
  case $statistics in
    *"translated messages."*untranslated* | *fuzzy* | *error* | *warning*)
      echo "FAIL: $po: $statistics" >&2
      status=1
      ;;
    *"translated messages.") echo "$po: $statistics" ;;
    *)
      echo "FAIL: $po: $statistics" >&2
      status=1
      ;;
  esac
done
exit $status
