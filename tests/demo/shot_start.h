// What the screenshot programs share: Korbo's start-up on a chart under the Qt host, and
// letting the core and Qt run for a while.
#pragma once

// Installs the Qt host and runs the program's start-up with the chart as its one argument,
// then its loop until idle; false (with a message) when start-up ended the program.
bool StartOnChart(const char* chart);
// Runs the core and Qt for about `ms` milliseconds.
void Settle(int ms);
