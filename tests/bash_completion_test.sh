#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Drives the bash completion of runemill-convert as bash would on Tab: the
# options from --help, the names of the shipped tables after -t, beside an
# installed program and from a build folder, and files elsewhere.
#   bash_completion_test.sh COMPLETION_FILE RUNEMILL_CONVERT CHARSETS_DIR
set -u

completion=$1
built=$2
charsets=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

source /usr/share/bash-completion/bash_completion || exit 1
source "$completion" || exit 1

failures=0

# The words that Tab offers at the end of the line, sorted, on one line.
offered() {
  local line=$1
  COMP_LINE=$line
  COMP_POINT=${#line}
  read -ra COMP_WORDS <<<"$line"
  [[ $line == *' ' ]] && COMP_WORDS+=("")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  _runemill_convert "${COMP_WORDS[0]}" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
  ((${#COMPREPLY[@]})) && printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' '
}

# $1: the line typed; $2: what Tab must offer, exactly, or with $3 = some,
# among what it offers.
expect() {
  local got word
  got=$(offered "$1")
  if [[ ${3-} == some ]]; then
    for word in $2; do
      [[ " $got" == *" $word "* ]] || {
        echo "FAIL: '$1<Tab>' offers '$got', without '$word'" >&2
        failures=$((failures + 1))
      }
    done
  elif [[ $got != "$2" ]]; then
    echo "FAIL: '$1<Tab>' offers '$got', not '$2'" >&2
    failures=$((failures + 1))
  fi
}

# Options: whatever --help lists, long forms.
expect "$built --t" "--table --tables --to-cp1251 --to-utf8 "
expect "$built -" "--emit-table --explain --guess --help --invert --list --output --output-dir
  --repair --split --table --tables --to-cp1251 --to-utf8 --version" some
expect "$built --split " ""

# Table names, as the program lists them from the build folder: the
# repository's charsets/.
names=""
for table in "$charsets"/*.charset; do
  table=${table##*/}
  names="$names${table%.charset} "
done
expect "$built -t " "$names"
expect "$built --table koi8-" "koi8-r-to-cp1251 koi8-u-to-cp1251 "
expect "$built -o out -t cp1251-to-k" "cp1251-to-koi8-r cp1251-to-koi8-u "
expect "$built --invert translit-" "translit-ru-gost-7.79-b translit-uk-gost-7.79-b "
mkdir -p "$work/own"
: >"$work/own/gamma.charset"
expect "$built --tables $work/own -t " "gamma "

# Installed: the tables beside the program's bin/ folder, reached through PATH.
mkdir -p "$work/prefix/bin" "$work/prefix/share/runemill/charsets" "$work/files/sub"
cp "$built" "$work/prefix/bin/runemill-convert"
: >"$work/prefix/share/runemill/charsets/alpha-to-cp1251.charset"
: >"$work/prefix/share/runemill/charsets/beta.charset"
PATH="$work/prefix/bin:$PATH" expect "runemill-convert -t " "alpha-to-cp1251 beta "

# Files: everywhere else, and after -t for what looks like a path.
cd "$work/files" || exit 1
: >mine.charset
: >notes.txt
expect "$built " "mine.charset notes.txt sub "
expect "$built -t ./" "./mine.charset ./sub "
expect "$built -o n" "notes.txt "
expect "$built --tables " "sub "
expect "$built --repair --output-dir " "sub "
expect "$built --emit-table " "mine.charset sub "

[ "$failures" -eq 0 ] || exit 1
echo "all completions as expected"
