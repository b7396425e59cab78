/*
 * Translates catalogue message ids into scripted message boxes, with the text looked up when the
 * expectation is made; a list is queued front to back through the single form.
 */
#include "tests/kit/message_expect.h"

#include "platform/res.h"
#include "tests/kit/boxes.h"

namespace kit {

void ExpectMessage(UINT id, Icon icon, HWND owner) {
    ExpectedBox box;
    box.text = ResString(id).value_or("");
    box.caption = "Message from Korbo";
    box.icon = icon == Icon::Stop ? MB_ICONSTOP : 0;
    box.owner = owner;
    box.answer = IDOK;
    ExpectBox(box);
}

void ExpectMessages(std::initializer_list<ExpectedMessage> messages) {
    for (const auto& m : messages) ExpectMessage(m.id, m.icon, m.owner);
}

} // namespace kit
