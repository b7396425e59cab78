#include "core/messages.h"

#include "core/current_chart.h"
#include "platform/msgbox.h"
#include "platform/res.h"

#include <string>

const char* const kMessageCaption = "Message from Korbo";

namespace {

// The loaded message, at most 99 characters as the string table promises. An id
// without a string gives an empty text, and so an empty box.
std::string loadMessage(UINT id) {
    std::string text = ResString(id).value_or("");
    if (text.size() > 99) text.resize(99);
    return text;
}

UINT kindFlags(int kind) { return kind == kMessagePlain ? MB_OK : MB_OK | MB_ICONSTOP; }

} // namespace

void ShowMessageById(HWND owner, UINT id, int kind) {
    if (!owner || id > kLastMessageId) return;
    MessageBox(owner, loadMessage(id).c_str(), kMessageCaption, kindFlags(kind));
}

void ShowMessageByIdWithText(HWND owner, UINT id, int kind, const char* text) {
    if (!owner || id > kLastMessageId - 1) return;
    // Built as a whole string: the appended text is never cut or overrun.
    std::string message = loadMessage(id);
    if (text) message += text;
    MessageBox(owner, message.c_str(), kMessageCaption, kindFlags(kind));
}

void ShowStopMessage(HWND owner, const char* text) {
    if (!owner) return;
    MessageBox(owner, text ? text : "", kMessageCaption, MB_OK | MB_ICONSTOP);
}

void ReportError(const char* text, const char* caption) {
    MessageBox(CurrentChartWindow(), text ? text : "", caption ? caption : "", MB_OK | MB_ICONSTOP);
}
