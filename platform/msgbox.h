// Message boxes. Every box is recorded; who answers it is set by the program (the Qt
// host shows a real box) or by a test (a scripted responder).
#pragma once

#include "platform/base.h"

#include <functional>
#include <string>
#include <vector>

constexpr UINT MB_OK = 0x0000;
constexpr UINT MB_OKCANCEL = 0x0001;
constexpr UINT MB_ABORTRETRYIGNORE = 0x0002;
constexpr UINT MB_YESNOCANCEL = 0x0003;
constexpr UINT MB_YESNO = 0x0004;
constexpr UINT MB_RETRYCANCEL = 0x0005;
constexpr UINT MB_TYPEMASK = 0x000F;
constexpr UINT MB_ICONSTOP = 0x0010;
constexpr UINT MB_ICONHAND = MB_ICONSTOP;
constexpr UINT MB_ICONQUESTION = 0x0020;
constexpr UINT MB_ICONEXCLAMATION = 0x0030;
constexpr UINT MB_ICONINFORMATION = 0x0040;
constexpr UINT MB_ICONMASK = 0x00F0;
constexpr UINT MB_DEFBUTTON1 = 0x0000;
constexpr UINT MB_DEFBUTTON2 = 0x0100;
constexpr UINT MB_DEFBUTTON3 = 0x0200;
constexpr UINT MB_DEFMASK = 0x0F00;
constexpr UINT MB_APPLMODAL = 0x0000;
constexpr UINT MB_SYSTEMMODAL = 0x1000;
constexpr UINT MB_TASKMODAL = 0x2000;

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

struct MessageBoxRecord {
    HWND owner;
    std::string text;
    std::string caption;
    UINT flags = 0;
    int answer = 0;
};

// Shows a box and returns the button that closed it.
int MessageBox(HWND owner, const char* text, const char* caption, UINT flags);

// Who answers the boxes. Without a handler every box is answered with its default
// button (OK, or Yes for a Yes/No box), so a program without a screen never waits.
using MessageBoxHandler = std::function<int(const MessageBoxRecord&)>;
void SetMessageBoxHandler(MessageBoxHandler handler);

// Every box shown since the record was last cleared, oldest first.
const std::vector<MessageBoxRecord>& MessageBoxLog();
void ClearMessageBoxLog();

// The buttons of a box in the order shown (IDOK, IDCANCEL, ...), from its MB_ type.
std::vector<int> MessageBoxButtons(UINT flags);
// The button a box is answered with when nobody chooses: the one MB_DEFBUTTON1-3 names
// (the first when the box has fewer buttons).
int DefaultMessageBoxAnswer(UINT flags);
