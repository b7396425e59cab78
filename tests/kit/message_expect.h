// Expecting the program's catalogue messages in tests.
#pragma once

#include "platform/base.h"

#include <initializer_list>

namespace kit {

enum class Icon { Plain, Stop };

struct ExpectedMessage {
    UINT id;
    Icon icon;
    HWND owner;
};

// Expects message `id` (its exact catalogue text, caption "Message from Korbo") with the
// given icon and owner, answered with OK.
void ExpectMessage(UINT id, Icon icon, HWND owner);
// The same for a list, in order.
void ExpectMessages(std::initializer_list<ExpectedMessage> messages);

} // namespace kit
