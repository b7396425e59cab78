// The fields of the KV400 settings block, as one table that drives both the writer and
// the reader (the row types are those of files/settings_fields.h).
#pragma once

#include "files/settings_fields.h"

// The groups of the block, in file order.
extern const SettingGroup kSettingGroups[];
extern const int kSettingGroupCount;
