// Growing a chart by pages of empty task lines, in the least form that the page-layout
// and new-page commands need until the chart keyboard's page handling is built.
#pragma once

// Adds nLinesPerPage - ((nLastLine + 1) mod nLinesPerPage) empty lines (a whole page when
// the remainder is 0) with AddTaskLine, resets the lines after nLastLine up to the
// capacity and sets nLastLine to the capacity; the new nLastLine (-1 without a chart).
int PadLinesToPage();
// Add a New Page: recorded (the calls so far), nothing else yet.
void AddNewPage();
extern int nAddNewPageCalls;
