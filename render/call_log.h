// A record of the calls made to painters that are still stand-ins, so that the page
// painter's order of work can be checked before they draw anything themselves. The log
// is off unless a test switches it on.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

struct PainterCall {
    std::string name;
    std::vector<int32_t> args;
};

extern bool bLogPainterCalls;
extern std::vector<PainterCall> aPainterCalls;
// Called after each logged call (tests use it to act in the middle of a pass).
extern std::function<void(const PainterCall&)> fnPainterCallHook;

// Appends a call when the log is on, then runs the hook when there is one.
void LogPainterCall(const char* name, std::initializer_list<int32_t> args);
// The names of the calls logged so far, in order.
std::vector<std::string> PainterCallNames();
