// Message boxes: SDL's in the sdl back end, a logged answer from the settings
// in the headless one.
#include "wince/msgbox.h"

#include <SDL.h>

#include <cwchar>
#include <iterator>

#include "wince/host.h"
#include "wince/internal.h"

namespace wince {

std::string toUtf8(std::wstring_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    uint32_t c = static_cast<uint32_t>(text[i]);
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() &&
        static_cast<uint32_t>(text[i + 1]) >= 0xDC00 && static_cast<uint32_t>(text[i + 1]) < 0xE000)
      c = 0x10000 + ((c - 0xD800) << 10) + (static_cast<uint32_t>(text[++i]) - 0xDC00);
    else if ((c >= 0xD800 && c < 0xE000) || c > 0x10FFFF)
      c = 0xFFFD;
    appendUtf8(out, c);
  }
  return out;
}

namespace {

// The buttons of each MB_ type, left to right; `no` is the answer "no" gives
// and `escape` the one closing the box gives.
struct Buttons {
  int ids[3];
  int count;
  int no;
  int escape;
};
constexpr Buttons kTypes[] = {
    {{IDOK}, 1, IDOK, IDOK},                              // MB_OK
    {{IDOK, IDCANCEL}, 2, IDCANCEL, IDCANCEL},            // MB_OKCANCEL
    {{IDABORT, IDRETRY, IDIGNORE}, 3, IDABORT, IDABORT},  // MB_ABORTRETRYIGNORE
    {{IDYES, IDNO, IDCANCEL}, 3, IDNO, IDCANCEL},         // MB_YESNOCANCEL
    {{IDYES, IDNO}, 2, IDNO, IDNO},                       // MB_YESNO
    {{IDRETRY, IDCANCEL}, 2, IDCANCEL, IDCANCEL},         // MB_RETRYCANCEL
};

const char* nameOf(int id) {
  static const char* const names[] = {"0",       "IDOK",     "IDCANCEL", "IDABORT",
                                      "IDRETRY", "IDIGNORE", "IDYES",    "IDNO"};
  return id >= 0 && id <= IDNO ? names[id] : "?";
}

const char* labelOf(int id) {
  static const char* const labels[] = {"", "OK", "Cancel", "Abort", "Retry", "Ignore", "Yes", "No"};
  return labels[id];
}

int showSdl(const Buttons& b, const std::string& text, const std::string& caption, UINT type) {
  SDL_MessageBoxButtonData buttons[3] = {};
  const int defaultIndex = static_cast<int>((type & MB_DEFMASK) >> 8);
  for (int i = 0; i < b.count; ++i) {
    buttons[i].buttonid = b.ids[i];
    buttons[i].text = labelOf(b.ids[i]);
    if (i == (defaultIndex < b.count ? defaultIndex : 0))
      buttons[i].flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
    if (b.ids[i] == b.escape) buttons[i].flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
  }
  Uint32 flags = SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
  switch (type & MB_ICONMASK) {
    case MB_ICONERROR:
      flags |= SDL_MESSAGEBOX_ERROR;
      break;
    case MB_ICONWARNING:
      flags |= SDL_MESSAGEBOX_WARNING;
      break;
    default:
      flags |= SDL_MESSAGEBOX_INFORMATION;
      break;
  }
  // Without a display no box can be shown, and SDL would still fork a child
  // to try (to keep its locale change out of this process): a fork of a
  // process whose other threads may hold the allocator's lock can leave that
  // child waiting for ever, and us waiting for it.
  if (!settings().hasDisplay) {
    detail::log("msgbox: \"%s\" cannot be shown: there is no display", caption.c_str());
    return 0;
  }
  const SDL_MessageBoxData data{flags,   nullptr, caption.c_str(), text.c_str(),
                                b.count, buttons, nullptr};
  int pressed = -1;
  if (SDL_ShowMessageBox(&data, &pressed) != 0) {
    detail::log("msgbox: \"%s\" cannot be shown: %s", caption.c_str(), SDL_GetError());
    return 0;
  }
  return pressed < 0 ? b.escape : pressed;
}

}  // namespace
}  // namespace wince

int MessageBoxW(HWND, LPCWSTR text, LPCWSTR caption, UINT type) {
  using namespace wince;
  const std::string t = toUtf8(text ? text : L"");
  const std::string c = toUtf8(caption ? caption : L"Error");
  const UINT kind = type & MB_TYPEMASK;
  if (kind >= std::size(kTypes)) {
    detail::log("msgbox: \"%s\" \"%s\": type %#x is not supported", c.c_str(), t.c_str(), type);
    return 0;
  }
  const Buttons& b = kTypes[kind];
  if (!isHeadless()) return showSdl(b, t, c, type);
  const std::string& answer = settings().msgboxAnswer;
  const int id = answer == "yes" ? b.ids[0] : answer == "no" ? b.no : 0;
  detail::log("msgbox: \"%s\" \"%s\" (type %#x): answered %s (KM_MSGBOX_ANSWER=%s)", c.c_str(),
              t.c_str(), type, nameOf(id), answer.c_str());
  return id;
}
