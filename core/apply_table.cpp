// SPDX-License-Identifier: GPL-3.0-or-later

#include "apply_table.h"

#include "screen.h"
#include "substitution_table.h"
#include "text_conversion.h"

namespace runemill {

void ApplyTable() {
  // The buffer lives across calls, so each conversion can reuse its storage.
  static ByteString result;
  ConvertTextInto(GetFieldText(kSourcePane), ProgramTable(), result);
  SetFieldText(kResultPane, result);
}

}  // namespace runemill
