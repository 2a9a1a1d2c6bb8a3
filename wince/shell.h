// The Windows Mobile shell around the program, as the stand-in keeps it: the
// full-screen state (taskbar, input-panel button, start icon), the all-keys
// mode and keys given back to the shell, the input method's key, the display
// orientation, and the few system queries the program makes at start.
//
// The host has no phone shell: these keep their state so that tests can read
// what the program asked for, and so that the program finds the same answers
// on every run. The display can be rotated by a test (rotateDisplay) as a
// user turning the device would.
//
// Names and values follow the Win32 API. Only what the programs use is here.
#pragma once

#include <cstdint>
#include <vector>

#include "wince/window.h"

// ---- full screen (aygshell) --------------------------------------------------------
constexpr DWORD SHFS_SHOWTASKBAR = 0x0001u;
constexpr DWORD SHFS_HIDETASKBAR = 0x0002u;
constexpr DWORD SHFS_SHOWSIPBUTTON = 0x0004u;
constexpr DWORD SHFS_HIDESIPBUTTON = 0x0008u;
constexpr DWORD SHFS_SHOWSTARTICON = 0x0010u;
constexpr DWORD SHFS_HIDESTARTICON = 0x0020u;
// Shows or hides the shell's bars for the window's sake; a show and a hide
// of the same bar in one call leave it as it was. FALSE for a window that
// does not exist.
BOOL SHFullScreen(HWND window, DWORD state);

// ---- keys --------------------------------------------------------------------------
// The all-keys mode: with TRUE the shell leaves every key to the foreground
// window (the shell keys included). Answers TRUE.
BOOL AllKeys(BOOL allKeys);

constexpr DWORD KEYEVENTF_EXTENDEDKEY = 0x0001u;
constexpr DWORD KEYEVENTF_KEYUP = 0x0002u;
// A synthetic key event for the shell. The stand-in's shell keeps it (see
// wince::shell::takeShellKeys); no window of the program receives it.
void keybd_event(BYTE virtualKey, BYTE scanCode, DWORD flags, ULONG_PTR extraInfo);

// The virtual key behind a key message that the input method has processed
// (a WM_KEYDOWN or WM_KEYUP whose wParam is VK_PROCESSKEY): each call takes the
// next key of the input method's own queue, filled by
// wince::shell::injectImeKey in the order of its messages; 0 when it holds
// none (a key that did not go through the input method).
UINT ImmGetVirtualKey(HWND window);

// ---- the display orientation ---------------------------------------------------------
// Our own layout of the device's DEVMODE: 192 bytes, the orientation fields
// at the end.
struct DEVMODEW {
  WORD dmDeviceName[32];
  WORD dmSpecVersion;
  WORD dmDriverVersion;
  WORD dmSize;  // sizeof(DEVMODEW)
  WORD dmDriverExtra;
  DWORD dmFields;  // DM_*: which fields are meant
  int16_t dmOrientation;
  int16_t dmPaperSize;
  int16_t dmPaperLength;
  int16_t dmPaperWidth;
  int16_t dmScale;
  int16_t dmCopies;
  int16_t dmDefaultSource;
  int16_t dmPrintQuality;
  int16_t dmColor;
  int16_t dmDuplex;
  int16_t dmYResolution;
  int16_t dmTTOption;
  int16_t dmCollate;
  WORD dmFormName[32];
  WORD dmLogPixels;
  DWORD dmBitsPerPel;
  DWORD dmPelsWidth;
  DWORD dmPelsHeight;
  DWORD dmDisplayFlags;
  DWORD dmDisplayOrientation;  // DMDO_*
  DWORD dmDisplayQuery;
};
static_assert(sizeof(DEVMODEW) == 192);

constexpr DWORD DM_DISPLAYORIENTATION = 0x00800000u;
constexpr DWORD DMDO_0 = 0;
constexpr DWORD DMDO_90 = 1;
constexpr DWORD DMDO_180 = 2;
constexpr DWORD DMDO_270 = 4;
constexpr DWORD CDS_TEST = 0x00000002u;
constexpr DWORD CDS_RESET = 0x40000000u;
constexpr LONG DISP_CHANGE_SUCCESSFUL = 0;
constexpr LONG DISP_CHANGE_FAILED = -1;
constexpr LONG DISP_CHANGE_BADMODE = -2;
constexpr LONG DISP_CHANGE_BADPARAM = -5;
// Only the orientation is served (dmFields DM_DISPLAYORIENTATION, dmSize
// sizeof(DEVMODEW); device, window and parameter are not used): CDS_TEST
// answers the current one in dmDisplayOrientation, CDS_RESET sets it (DMDO_0,
// 90, 180 or 270; another value is DISP_CHANGE_BADMODE). Anything else is
// DISP_CHANGE_BADPARAM.
LONG ChangeDisplaySettingsEx(const wchar_t* deviceName, DEVMODEW* mode, HWND window, DWORD flags,
                             void* param);

// ---- windows -------------------------------------------------------------------------
// The window layer keeps no geometry: every window covers the screen. TRUE for
// a window of this process.
BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);
// Nothing to do on the one screen surface; TRUE.
BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase);

// ---- system queries --------------------------------------------------------------------
constexpr UINT SPI_GETPLATFORMTYPE = 257;
// SPI_GETPLATFORMTYPE: the platform's name, "PocketPC", into `buffer` of
// `size` bytes (NUL-ended, cut to fit). FALSE for any other query.
BOOL SystemParametersInfoW(UINT action, UINT size, void* buffer, UINT winIni);

constexpr DWORD MAX_PATH = 260;
// The program file's host path (module must be null) into `buffer` of `size`
// units, NUL-ended and cut to fit; answers the units written without the NUL
// (size when it was cut), 0 on failure.
DWORD GetModuleFileNameW(HINSTANCE module, wchar_t* buffer, DWORD size);

// The user's UI language (wince::userUiLanguage) as a language identifier:
// the primary language in bits 0-9, SUBLANG_DEFAULT above it.
WORD GetUserDefaultUILanguage();

namespace wince::shell {

// What the program has asked of the shell so far.
struct State {
  bool taskbarVisible = true;
  bool sipButtonVisible = true;
  bool startIconVisible = true;
  bool allKeys = false;
  DWORD orientation = DMDO_0;
  int orientationChanges = 0;  // successful CDS_RESET calls
};
State state();

// A key event given to the shell with keybd_event.
struct ShellKey {
  BYTE virtualKey;
  bool down;
};
// The shell's keys so far, oldest first; the list is emptied.
std::vector<ShellKey> takeShellKeys();

// Tests: the user turns the device (no message is sent: the program finds out
// when it looks, or from a WM_SETTINGCHANGE the test sends).
void rotateDisplay(DWORD orientation);
// Tests: a key through the input method: a WM_KEYDOWN or WM_KEYUP with
// wParam VK_PROCESSKEY posted to the window, its real key queued for
// ImmGetVirtualKey. False for a window that is not one of this process's.
bool injectImeKey(HWND window, UINT virtualKey, bool down);
// Tests: everything back to its state at start.
void reset();

}  // namespace wince::shell
