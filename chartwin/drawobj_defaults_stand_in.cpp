/*
 * Picks the defaults flag by tool, reading the circle's for anything but 3 or 4, and logs the call
 * before returning the preset answer.
 */
#include "chartwin/drawobj_defaults_stand_in.h"

#include "render/output.h"

std::vector<DefaultsDialogCall>& DefaultsDialogCalls() {
    static std::vector<DefaultsDialogCall> calls;
    return calls;
}

int RunObjectDefaultsDialog(int tool, HWND owner) {
    const int16_t flag = tool == 3 ? bLineDefaultsDlg : tool == 4 ? bBoxDefaultsDlg : bCircleDefaultsDlg;
    DefaultsDialogCalls().push_back(DefaultsDialogCall{tool, flag, bUnscaledDrawing, owner});
    return nDefaultsDialogAnswer;
}
