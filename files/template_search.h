// Applying a template when no file dialog is involved: the default template of a new
// chart, the template of the command line, and the template an older chart file names.
#pragma once

#include "platform/base.h"

// The default template's name.
constexpr char kDefaultTemplateName[] = "DEFAULT.KTP";

// Applies a template to the current chart. With h -1 the template is looked for, first
// the chart's szTemplateName, then "DEFAULT.KTP" (which becomes szTemplateName), each in
// the templates folder and then in the charts folder; only the name's last component is
// looked up, and only regular files open. h (an open template file) is closed. Sets
// bIsTemplate when a template was applied; when none opens or its settings fail, the
// chart gets the built-in defaults. Never reports.
void LoadChartTemplate(HFILE h);

// The built-in defaults of a new chart, as a fallback for a chart that may already hold
// its file: the file handle, the file name and version, bUntitled, bFontSize31 and the
// OLE state are kept.
void ApplyBuiltInChartDefaults();

// The last component of a file name: what follows its last backslash, slash or drive
// colon.
const char* FileNamePart(const char* name);
// A folder and a file name joined with one separator (a backslash for a DOS-style
// folder); into out (size bytes). False when the result does not fit.
bool JoinFolderPath(const char* folder, const char* name, char* out, int size);
