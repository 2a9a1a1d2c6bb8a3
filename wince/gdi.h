// The graphics device interface of the Windows CE stand-in: device contexts,
// DIB sections, blits, brushes and the system font.
//
// A memory DC (CreateCompatibleDC) draws into the bitmap selected into it. A
// window DC (GetDC of a window) and the screen DC (GetDC of no window) draw on
// the device screen: a 480x800 RGB565 surface that the presentation back end
// shows (present.h). Every window is taken to cover the screen from (0, 0),
// as the program's one window does. Whatever is drawn on the screen is handed
// to the back end when the drawing call returns.
//
// Every font is the system font, DejaVu Sans rendered by FreeType without
// anti-aliasing: a glyph pixel is either the text colour or untouched, never a
// blend. Its em is kSystemFontPixels high; see the README for the choice.
//
// Handles are checked: a null, stale or wrong kind of handle makes the call
// fail with its Win32 failure result and a log line; nothing is drawn. GDI
// objects may be used from any thread; a DC should be used by one thread at a
// time, as on the device.
//
// Names and values follow the Win32 API. Only what the programs use is here.
#pragma once

#include <cstdint>

#include "wince/win32.h"
#include "wince/window.h"

typedef DWORD COLORREF;
typedef void* HGDIOBJ;
struct HDC__;
typedef HDC__* HDC;
struct HBITMAP__;
typedef HBITMAP__* HBITMAP;
struct HFONT__;
typedef HFONT__* HFONT;

constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b) {
  return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) |
         (static_cast<COLORREF>(b) << 16);
}
constexpr BYTE GetRValue(COLORREF c) { return static_cast<BYTE>(c & 0xFF); }
constexpr BYTE GetGValue(COLORREF c) { return static_cast<BYTE>((c >> 8) & 0xFF); }
constexpr BYTE GetBValue(COLORREF c) { return static_cast<BYTE>((c >> 16) & 0xFF); }
constexpr COLORREF CLR_INVALID = 0xFFFFFFFFu;
constexpr DWORD GDI_ERROR = 0xFFFFFFFFu;

struct SIZE {
  LONG cx, cy;
};

// ---- bitmaps -------------------------------------------------------------------
struct RGBQUAD {
  BYTE rgbBlue, rgbGreen, rgbRed, rgbReserved;
};
struct BITMAPINFOHEADER {
  DWORD biSize;
  LONG biWidth;
  LONG biHeight;  // negative: rows top-down
  WORD biPlanes;
  WORD biBitCount;
  DWORD biCompression;
  DWORD biSizeImage;
  LONG biXPelsPerMeter;
  LONG biYPelsPerMeter;
  DWORD biClrUsed;
  DWORD biClrImportant;
};
// With BI_BITFIELDS the red, green and blue masks follow the header, as three
// DWORDs in the place of bmiColors.
struct BITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  RGBQUAD bmiColors[3];
};
struct BITMAP {
  LONG bmType;  // 0
  LONG bmWidth;
  LONG bmHeight;
  LONG bmWidthBytes;
  WORD bmPlanes;
  WORD bmBitsPixel;
  void* bmBits;
};

constexpr DWORD BI_RGB = 0;
constexpr DWORD BI_BITFIELDS = 3;
constexpr UINT DIB_RGB_COLORS = 0;

// CreateDIBSection takes 16 bits per pixel (BI_BITFIELDS with the masks
// 0xF800/0x07E0/0x001F or 0x7C00/0x03E0/0x001F; BI_RGB is 5-5-5, as in Win32)
// and 32 bits (BI_RGB, or BI_BITFIELDS 0xFF0000/0xFF00/0xFF), either row order,
// DIB_RGB_COLORS and no file mapping. Rows are padded to 4 bytes; the pixels
// start cleared. Null and a log line for anything else.
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                         DWORD offset);
// BITMAP of a bitmap (size of the buffer at least sizeof(BITMAP)); 0 otherwise.
int GetObjectW(HGDIOBJ object, int size, void* buffer);

// ---- device contexts -------------------------------------------------------------
// The window's DC (null: the screen's). Release it with ReleaseDC. The handle
// is not looked up: any window's DC draws on the screen.
HDC GetDC(HWND window);
// 1 when the DC was the window's (or the screen's) and is released, else 0.
int ReleaseDC(HWND window, HDC dc);
// A memory DC with a 1x1 default bitmap selected (the model DC is not used).
HDC CreateCompatibleDC(HDC dc);
// Memory DCs only; what is selected into it stays alive until it is deleted.
BOOL DeleteDC(HDC dc);
// Selects a bitmap (memory DCs only), a brush or a font and answers the
// previous one of that kind; null on failure.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
// Stock objects are not deleted (TRUE). A bitmap, brush or font still selected
// into a DC lives on until the DC lets it go; its handle is gone at once.
BOOL DeleteObject(HGDIOBJ object);

constexpr int WHITE_BRUSH = 0;
constexpr int LTGRAY_BRUSH = 1;
constexpr int GRAY_BRUSH = 2;
constexpr int DKGRAY_BRUSH = 3;
constexpr int BLACK_BRUSH = 4;
constexpr int NULL_BRUSH = 5;
constexpr int SYSTEM_FONT = 13;
HGDIOBJ GetStockObject(int object);

// ---- device information ---------------------------------------------------------
constexpr int HORZRES = 8;
constexpr int VERTRES = 10;
constexpr int BITSPIXEL = 12;
constexpr int PLANES = 14;
constexpr int LOGPIXELSX = 88;
constexpr int LOGPIXELSY = 90;
// The screen: 480 x 800 pixels, 16 bits, 192 dpi; for a memory DC HORZRES and
// VERTRES are those of its bitmap. 0 for anything else.
int GetDeviceCaps(HDC dc, int index);

constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;
// SM_CXSCREEN 480, SM_CYSCREEN 800 (or what setReportedScreenSize says); 0
// for anything else.
int GetSystemMetrics(int index);

// ---- blits ------------------------------------------------------------------------
constexpr DWORD SRCCOPY = 0x00CC0020u;

constexpr int BLACKONWHITE = 1;
constexpr int WHITEONBLACK = 2;
constexpr int COLORONCOLOR = 3;
constexpr int HALFTONE = 4;
constexpr int BILINEAR = 5;  // Windows CE
// BLACKONWHITE, WHITEONBLACK and COLORONCOLOR take, for each destination pixel,
// the source pixel under its centre (colour bitmaps have no black or white to
// keep); HALFTONE and BILINEAR interpolate the four source pixels around it.
// A new DC has BLACKONWHITE. Answers the previous mode, 0 on failure.
int SetStretchBltMode(HDC dc, int mode);
int GetStretchBltMode(HDC dc);
// SRCCOPY only. Negative sizes mirror. Pixels are converted between the two
// DCs' formats (5-bit and 6-bit channels widen by repeating their top bits and
// narrow by dropping the low bits, so RGB565 survives a round trip through 32
// bits). Destination pixels outside its surface, or whose source pixel lies
// outside the source surface, are left as they are.
BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
                int sourceWidth, int sourceHeight, DWORD rop);
BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
            DWORD rop);

// ---- brushes ------------------------------------------------------------------------
HBRUSH CreateSolidBrush(COLORREF colour);
// Fills the rectangle (right and bottom exclusive); 1 on success.
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);

// ---- text ----------------------------------------------------------------------------
constexpr int LF_FACESIZE = 32;
struct LOGFONTW {
  LONG lfHeight;  // < 0: the em in pixels; > 0: the cell height; 0: the system size
  LONG lfWidth;
  LONG lfEscapement;
  LONG lfOrientation;
  LONG lfWeight;
  BYTE lfItalic;
  BYTE lfUnderline;
  BYTE lfStrikeOut;
  BYTE lfCharSet;
  BYTE lfOutPrecision;
  BYTE lfClipPrecision;
  BYTE lfQuality;
  BYTE lfPitchAndFamily;
  wchar_t lfFaceName[LF_FACESIZE];
};
struct TEXTMETRICW {
  LONG tmHeight;
  LONG tmAscent;
  LONG tmDescent;
  LONG tmInternalLeading;
  LONG tmExternalLeading;
  LONG tmAveCharWidth;
  LONG tmMaxCharWidth;
  LONG tmWeight;
  LONG tmOverhang;
  LONG tmDigitizedAspectX;
  LONG tmDigitizedAspectY;
  wchar_t tmFirstChar;
  wchar_t tmLastChar;
  wchar_t tmDefaultChar;
  wchar_t tmBreakChar;
  BYTE tmItalic;
  BYTE tmUnderlined;
  BYTE tmStruckOut;
  BYTE tmPitchAndFamily;
  BYTE tmCharSet;
};
constexpr LONG FW_NORMAL = 400;
constexpr LONG FW_BOLD = 700;

// The em of the stock SYSTEM_FONT in pixels.
constexpr int kSystemFontPixels = 21;

// The system face at the requested height (lfHeight; 0 is the system font's
// size, heights are kept within 4-200 pixels). Weight, slant and face name are
// not used.
HFONT CreateFontIndirectW(const LOGFONTW* font);
BOOL GetTextMetricsW(HDC dc, TEXTMETRICW* metrics);
// The width of `count` characters and the font's height. The text is one line:
// control characters are glyphs like any other.
BOOL GetTextExtentPoint32W(HDC dc, LPCWSTR text, int count, SIZE* size);
// The same; `fit` (optional) receives how many characters fit in maxExtent and
// `dx` (optional, count entries) the extent after each character.
BOOL GetTextExtentExPointW(HDC dc, LPCWSTR text, int count, int maxExtent, int* fit, int* dx,
                           SIZE* size);

constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;
// A new DC: text black, background white, OPAQUE.
COLORREF SetTextColor(HDC dc, COLORREF colour);
COLORREF SetBkColor(HDC dc, COLORREF colour);
int SetBkMode(HDC dc, int mode);  // answers the previous mode, 0 on failure

constexpr UINT ETO_OPAQUE = 0x0002;
constexpr UINT ETO_CLIPPED = 0x0004;
// Draws the text with its top-left corner at (x, y). In OPAQUE mode the text's
// cell (its extent) is first filled with the background colour; ETO_OPAQUE
// fills `rect` with it too and ETO_CLIPPED clips to `rect`. `dx` (optional)
// gives the advance after each character.
BOOL ExtTextOutW(HDC dc, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT count,
                 const int* dx);

constexpr UINT DT_TOP = 0x0000;
constexpr UINT DT_LEFT = 0x0000;
constexpr UINT DT_CENTER = 0x0001;
constexpr UINT DT_RIGHT = 0x0002;
constexpr UINT DT_VCENTER = 0x0004;
constexpr UINT DT_BOTTOM = 0x0008;
constexpr UINT DT_SINGLELINE = 0x0020;
constexpr UINT DT_NOCLIP = 0x0100;
constexpr UINT DT_CALCRECT = 0x0400;
constexpr UINT DT_NOPREFIX = 0x0800;
// Lines end at '\n' ("\r\n" too) unless DT_SINGLELINE; each is placed in the
// rectangle by DT_LEFT/DT_CENTER/DT_RIGHT, the lines from its top (with
// DT_SINGLELINE also DT_VCENTER or DT_BOTTOM), clipped to it unless DT_NOCLIP.
// A count of -1 means up to the NUL. DT_CALCRECT only sets the rectangle's
// right and bottom to the text's extent. Answers the height of the text, 0 on
// failure. Word breaking and prefixes are not done.
int DrawTextW(HDC dc, LPCWSTR text, int count, RECT* rect, UINT format);

namespace wince::gdi {

// Tests: the screen size GetSystemMetrics reports, as a device with another
// screen would; width or height 0 is 480x800 again. Only the answer changes:
// the device screen that window DCs draw on stays 480x800.
void setReportedScreenSize(int width, int height);

}  // namespace wince::gdi
