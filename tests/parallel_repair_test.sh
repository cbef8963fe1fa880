#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# The README's command for many files on several cores: xargs -P runs several
# runemill-convert --repair --output-dir at once over files garbled in
# different ways (made with iconv), and every file comes back as it was
# written, each in the one output folder.
#   parallel_repair_test.sh RUNEMILL_CONVERT
set -u

convert=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/garbled"

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

original="Вчера вечером мы долго гуляли по набережной и говорили о том, куда поедем летом.
Иван считает, что лучше всего отправиться на север, а Мария хочет к морю.
"
printf '%s' "$original" >"$work/original"
for page in KOI8-R CP866 ISO-8859-5 MAC-CYRILLIC CP1251 UTF-8; do
  iconv -f UTF-8 -t "$page" "$work/original" >"$work/garbled/page-$page.txt" || fail "iconv to $page"
done
# UTF-8 read as another page and saved as UTF-8 again; Windows-1251 has no
# character for 0x98, the second byte of "И", which its reader drops.
for page in CP1251 ISO-8859-1 CP866; do
  iconv -c -f "$page" -t UTF-8 "$work/original" >"$work/garbled/utf-8-as-$page.txt"
done
# Windows-1251 shown by a Western viewer, CP866 by an archive tool.
iconv -f UTF-8 -t CP1251 "$work/original" | iconv -f CP1252 -t UTF-8 >"$work/garbled/cp1251-as-cp1252.txt" ||
  fail "iconv CP1251 as CP1252"
iconv -f UTF-8 -t CP866 "$work/original" | iconv -f CP437 -t UTF-8 >"$work/garbled/cp866-as-cp437.txt" ||
  fail "iconv CP866 as CP437"
count=$(ls "$work/garbled" | wc -l)

# As in the README, two processes at a time, a few files each.
find "$work/garbled" -name '*.txt' -print0 |
  xargs -0 -P 2 -n 3 "$convert" --repair --output-dir "$work/fixed" >"$work/lines" 2>"$work/errors"
status=$?
[ "$status" -eq 0 ] || fail "xargs exits $status: $(cat "$work/errors")"
[ ! -s "$work/errors" ] || fail "standard error: $(cat "$work/errors")"

lines=$(wc -l <"$work/lines")
[ "$lines" -eq "$count" ] || fail "$lines summary lines for $count files: $(cat "$work/lines")"
for garbled in "$work"/garbled/*.txt; do
  name=${garbled##*/}
  if ! cmp -s "$work/fixed/$name" "$work/original"; then
    fail "$name: not repaired to the original"
  fi
  grep -q "^$garbled: " "$work/lines" || fail "$name: no summary line"
done

[ "$failures" -eq 0 ] || exit 1
echo "$count files repaired by xargs -P 2"
