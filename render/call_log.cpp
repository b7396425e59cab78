/*
 * Passes each painter call to two independent takers, a list that grows until someone clears it
 * and a hook.
 */
#include "render/call_log.h"

bool bLogPainterCalls = false;
std::vector<PainterCall> aPainterCalls;
std::function<void(const PainterCall&)> fnPainterCallHook;

void LogPainterCall(const char* name, std::initializer_list<int32_t> args) {
    if (!bLogPainterCalls && !fnPainterCallHook) return;
    PainterCall call{name, std::vector<int32_t>(args)};
    // The list comes first, so the hook already finds this call at its end.
    if (bLogPainterCalls) aPainterCalls.push_back(call);
    if (fnPainterCallHook) fnPainterCallHook(call);
}

std::vector<std::string> PainterCallNames() {
    std::vector<std::string> names;
    names.reserve(aPainterCalls.size());
    for (const PainterCall& c : aPainterCalls)
        names.push_back(c.name);
    return names;
}
