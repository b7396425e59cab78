// An embedded chart's storage loaded the way a container hands it over: compound-file
// bytes opened as a storage, read by the chart object's IPersistStorage::Load into the
// window's chart.
#pragma once

#include "platform/base.h"
#include "platform/com.h"

#include <string>

namespace kit {

// Opens the bytes as a storage and loads "Obj1" (or the root when it has no "Obj1")
// through a chart object lent to the window for the call; the status of the open or the
// load.
HRESULT LoadEmbeddedStorageBytes(const std::string& bytes, HWND window);
// The window's chart saved by IPersistStorage::Save into "Obj1" of a new storage in
// memory: the compound-file bytes, empty on failure.
std::string SaveEmbeddedStorageBytes(HWND window);

} // namespace kit
