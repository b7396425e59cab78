// Growing a chart by pages of empty task lines, in the least form that the page-layout
// and new-page commands need until the chart keyboard's page handling is built.
#pragma once

#include "chartwin/pad_lines.h" // PadLinesToPage

// Add a New Page: recorded (the calls so far), nothing else yet.
void AddNewPage();
extern int nAddNewPageCalls;
