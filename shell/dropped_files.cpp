/*
 * Takes the names of a drop one index at a time and hands each accepted one to the frame through
 * szPendingFile. SendMessage returns only after the command has run, so the next name can reuse
 * that buffer.
 */
#include "shell/dropped_files.h"

#include "platform/fs.h"
#include "platform/msgbox.h"
#include "platform/shell.h"
#include "shell/commands.h"
#include "shell/file_state.h"
#include "shell/frame_state.h"

#include <cstring>
#include <string>

void OpenDroppedFiles(WPARAM wParam) {
    const HDROP drop{static_cast<uint32_t>(wParam)};
    const UINT count = DragQueryFile(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        const UINT len = DragQueryFile(drop, i, nullptr, 0);
        if (len == 0) continue;
        // The extra character holds the terminator: a 12-character name is read with size 13, then
        // resized to 12.
        std::string name(len + 1, '\0');
        DragQueryFile(drop, i, name.data(), len + 1);
        name.resize(len);
        OFSTRUCT of;
        if (len > 255 || OpenFile(name.c_str(), &of, OF_PARSE) == HFILE_ERROR || std::strlen(of.szPathName) > 255) {
            MessageBox(hwndFrame, name.c_str(), "Korbo: Cannot Open File", MB_OK | MB_ICONEXCLAMATION);
            continue;
        }
        std::memset(szPendingFile, 0, sizeof szPendingFile);
        std::memcpy(szPendingFile, name.data(), len);
        SendMessage(hwndFrame, WM_COMMAND, CMD_OPENDROPPEDFILE, 0);
    }
    DragFinish(drop);
}
