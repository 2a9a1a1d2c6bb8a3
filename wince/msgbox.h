// Message boxes of the Windows CE stand-in.
//
// sdl: an SDL message box with the buttons of the type, blocking the calling
// thread until it is answered (the main thread keeps rendering). headless: no
// box; the answer comes from KM_MSGBOX_ANSWER (yes, no or fail) and the box
// is logged. Names and values follow the Win32 API.
#pragma once

#include <string>
#include <string_view>

#include "wince/window.h"

constexpr UINT MB_OK = 0x00000000u;
constexpr UINT MB_OKCANCEL = 0x00000001u;
constexpr UINT MB_ABORTRETRYIGNORE = 0x00000002u;
constexpr UINT MB_YESNOCANCEL = 0x00000003u;
constexpr UINT MB_YESNO = 0x00000004u;
constexpr UINT MB_RETRYCANCEL = 0x00000005u;
constexpr UINT MB_TYPEMASK = 0x0000000Fu;
constexpr UINT MB_ICONHAND = 0x00000010u;
constexpr UINT MB_ICONERROR = MB_ICONHAND;
constexpr UINT MB_ICONQUESTION = 0x00000020u;
constexpr UINT MB_ICONEXCLAMATION = 0x00000030u;
constexpr UINT MB_ICONWARNING = MB_ICONEXCLAMATION;
constexpr UINT MB_ICONASTERISK = 0x00000040u;
constexpr UINT MB_ICONINFORMATION = MB_ICONASTERISK;
constexpr UINT MB_ICONMASK = 0x000000F0u;
constexpr UINT MB_DEFBUTTON1 = 0x00000000u;
constexpr UINT MB_DEFBUTTON2 = 0x00000100u;
constexpr UINT MB_DEFBUTTON3 = 0x00000200u;
constexpr UINT MB_DEFMASK = 0x00000F00u;
constexpr UINT MB_APPLMODAL = 0x00000000u;
constexpr UINT MB_SETFOREGROUND = 0x00010000u;
constexpr UINT MB_TOPMOST = 0x00040000u;

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// The button pressed (IDYES, IDNO, ...), or 0 when no box could be shown
// (an unknown type, SDL failing, or KM_MSGBOX_ANSWER=fail). Closing the box
// without a button answers the type's cancelling button (IDNO for MB_YESNO).
// The owner window is not used.
int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);

namespace wince {
// Wide text (UTF-16 units or code points, as wchar_t) as UTF-8; an unpaired
// surrogate or a value past U+10FFFF becomes U+FFFD.
std::string toUtf8(std::wstring_view text);
}  // namespace wince
