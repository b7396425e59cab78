// The fields of the KV31A settings block, as one table that drives both the writer and
// the reader (the row types are those of files/settings_fields.h). The block follows the
// tag of a KV31A chart file and is the whole body of a KV31A template. It has no opening
// or closing marker texts.
#pragma once

#include "files/settings_fields.h"

// The table's types under the names of this version.
using V31Field = SettingField;
using V31Group = SettingGroup;
using V31Repeat = SettingRepeat;

// The groups of the block, in file order.
extern const SettingGroup kV31Groups[];
extern const int kV31GroupCount;
