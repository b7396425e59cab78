// Connector plotting on pen plotters: filled first connectors are plotted piece by piece,
// symbol to symbol, each clipped to its own area less the areas of the symbols at its
// ends and kept inside the date area; other connectors are plotted whole, kept inside.
#pragma once

// PlotLineBars (render/connectors.h) chooses per connector.
void PlotClippedBar(int line, int pos, int bSample, int fill);
// The four cases of a filled bar: both ends inside the date area, its start before it,
// both ends outside, its end beyond it.
void PlotBarInside(int line, int pos, int bSample, int fill);
void PlotBarStartClipped(int line, int pos, int bSample, int fill);
void PlotBarBothClipped(int line, int pos, int bSample, int fill);
void PlotBarEndClipped(int line, int pos, int bSample, int fill);
// A connector plotted without symbol exclusion (the one the plot state names).
void PlotLineConnector(int line, int pos, int bSample, int fill);
// The exclusion area of the symbol at pos into ahSymbolRegion[nRegionSlot].
void MakeSymbolClipRegion(int line, int pos);
