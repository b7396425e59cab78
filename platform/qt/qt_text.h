// Text at the Qt edge: the core's Windows-1252 bytes and Qt's Unicode strings. A
// character outside Windows-1252 becomes '?'.
#pragma once

#include <QString>

#include <string>
#include <string_view>

QString FromAnsi(std::string_view s);
std::string ToAnsi(const QString& s);
// A menu text: "&" stays the mnemonic and "&&" a literal ampersand, as in Qt; the
// backspace character (right-aligned part) becomes the tab that QMenu shows at the right.
QString MenuTextFromAnsi(std::string_view s);
