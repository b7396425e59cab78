// The task links of a line: its outgoing vertical connectors, and the stubs of links
// that reach its symbols from lines on other pages.
#pragma once

// Draws the links of one line of the page being painted.
void DrawLineLinks(int line);
// Forgets the index of the cross-page links; the painter calls it when a pass ends.
void DropLinkIndex();
