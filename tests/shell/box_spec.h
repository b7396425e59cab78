// A scripted message box, field by field: kit::ExpectBox(kit::Box().text("...").answer(IDNO)).
#pragma once

#include "tests/kit/boxes.h"

#include <optional>
#include <string>

namespace kit {

// Each setter changes the wrapped box and returns the same object, so calls chain; fields not set
// keep the defaults of ExpectedBox.
struct Box {
    ExpectedBox box;
    Box& text(std::string t) { box.text = std::move(t); return *this; }
    Box& caption(std::string c) { box.caption = std::move(c); return *this; }
    Box& icon(UINT i) { box.icon = i; return *this; }
    Box& owner(std::optional<HWND> o) { box.owner = o; return *this; }
    Box& answer(int a) { box.answer = a; return *this; }
    // Left implicit so that a finished chain can be passed where an ExpectedBox is expected.
    operator ExpectedBox() const { return box; }
};

} // namespace kit
