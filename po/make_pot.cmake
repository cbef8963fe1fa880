# SPDX-License-Identifier: GPL-3.0-or-later
# Gathers the texts of runemill-convert (every Translated("...") in cli/) into
# a .pot file with xgettext. Places %1, %2 ... are Qt's kind, so that msgfmt
# --check refuses a translation that loses one. Locations name the file
# only, so that the template changes only when a text does.
#   cmake -DXGETTEXT=xgettext -DSOURCE_DIR=... -DVERSION=... -DOUTPUT=file.pot -P make_pot.cmake
file(GLOB sources RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/cli/*.cpp ${SOURCE_DIR}/cli/*.h)
list(SORT sources)
execute_process(
  COMMAND ${XGETTEXT} --language=C++ --qt --from-code=UTF-8 --keyword= --keyword=Translated
    --flag=Translated:1:qt-format --add-location=file --sort-by-file --no-wrap
    --package-name=runemill-convert --package-version=${VERSION}
    --msgid-bugs-address=runemill@users.noreply.github.com
    --copyright-holder=The\ Runemill\ developers
    -o ${OUTPUT} ${sources}
  WORKING_DIRECTORY ${SOURCE_DIR}
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "xgettext failed: ${status}")
endif()
