// Numbers in the settings dialogs, shown and read the same under every locale: fixed
// notation through std::to_chars, and the leading number of a field's text.
#pragma once

#include <string>

// The value in fixed notation with `decimals` decimals ("%#.Nf"); "" when not finite.
std::string FixedText(double value, int decimals);
// The leading number of a text: blanks skipped, an optional sign, digits with at most one
// point; 0 when the text starts with no number.
double LeadingDecimal(const char* text);
// The same without the point: an optional sign and the digits after it.
int LeadingInteger(const char* text);
