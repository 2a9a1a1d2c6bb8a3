// The sdl back end's input: the window host that puts the main window into
// the SDL window, and the SDL events turned into window messages.
#include "wince/input_sdl.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>

#include "wince/host.h"
#include "wince/input.h"
#include "wince/internal.h"
#include "wince/present.h"

namespace wince::input {
namespace {

// Shows the program's first visible top-level window in an SDL window and turns SDL events into
// window messages. useSdlWindow must run before that window is created, because it registers the
// SdlWindow host whose callbacks open, show, raise and close the SDL window through present. On
// each pass pumpEvents drains the SDL queue through the host's EventTranslator into a list of
// actions, then delivers them in order as posted input or focus changes. The translator's stylus
// state lasts from one pass to the next.
struct KeyBinding {
  SDL_Keycode key;
  UINT virtualKey;
};

// Searched in order after the main digit and letter keys, which virtualKeyOf computes from ranges
// instead. Several keys may share one virtual key, but each SDL key appears once.
constexpr KeyBinding kKeys[] = {
    {SDLK_UP, VK_UP},           {SDLK_DOWN, VK_DOWN},      {SDLK_LEFT, VK_LEFT},
    {SDLK_RIGHT, VK_RIGHT},     {SDLK_RETURN, VK_RETURN},  {SDLK_RETURN2, VK_RETURN},
    {SDLK_KP_ENTER, VK_RETURN}, {SDLK_SPACE, VK_RETURN},   {SDLK_KP_0, VK_NUMPAD0},
    {SDLK_KP_1, VK_NUMPAD1},    {SDLK_KP_2, VK_NUMPAD2},   {SDLK_KP_3, VK_NUMPAD3},
    {SDLK_KP_4, VK_NUMPAD4},    {SDLK_KP_5, VK_NUMPAD5},   {SDLK_KP_6, VK_NUMPAD6},
    {SDLK_KP_7, VK_NUMPAD7},    {SDLK_KP_8, VK_NUMPAD8},   {SDLK_KP_9, VK_NUMPAD9},
    {SDLK_ASTERISK, VK_F8},     {SDLK_KP_MULTIPLY, VK_F8}, {SDLK_HASH, VK_F9},
    {SDLK_KP_HASH, VK_F9},      {SDLK_KP_DIVIDE, VK_F9},   {SDLK_F1, VK_F1},
    {SDLK_F2, VK_F2},           {SDLK_F6, VK_F6},          {SDLK_F7, VK_F7},
    {SDLK_VOLUMEUP, VK_F6},     {SDLK_VOLUMEDOWN, VK_F7},
};

// lParam of a key message: a repeat count of 1; a repeat has the
// previous-state bit, a release the previous-state and transition bits.
LPARAM keyLParam(bool down, bool repeat) {
  if (!down) return static_cast<LPARAM>(0xC0000001u);
  return repeat ? static_cast<LPARAM>(0x40000001u) : 1;
}

// The SDL window and its host. Main thread, except the atomics.
struct SdlWindow : WindowHost {
  std::string title;
  EventTranslator translator;

  void windowCreated(HWND window, DWORD style, int, int, int, int) override {
    // A hidden or child window is passed over, and so is a further one while a window is already
    // shown, so dialogs and popups don't take over the SDL window.
    if (!(style & WS_VISIBLE) || (style & WS_CHILD) || present::shownWindow()) return;
    present::openWindow(window, title);
  }
  void windowDestroyed(HWND window) override {
    if (window == present::shownWindow()) present::closeWindow();
  }
  void windowShown(HWND window, int command) override {
    if (window == present::shownWindow()) present::requestShow(command);
  }
  void windowToFront(HWND window) override {
    if (window != present::shownWindow()) return;
    // A minimised window comes back as well.
    present::requestShow(SW_RESTORE);
    present::requestRaise();
  }
};

// Null until useSdlWindow succeeds; pumpEvents takes null as nothing to do.
SdlWindow* gWindow = nullptr;

}  // namespace

UINT virtualKeyOf(int32_t sdlKey) {
  // SDL numbers these keys consecutively, so the offset carries over: SDLK_5 gives '0' + 5 = '5'.
  // Letters give the capital, so SDLK_c becomes 'A' + 2 = 'C'.
  if (sdlKey >= SDLK_0 && sdlKey <= SDLK_9) return static_cast<UINT>('0' + (sdlKey - SDLK_0));
  if (sdlKey >= SDLK_a && sdlKey <= SDLK_z) return static_cast<UINT>('A' + (sdlKey - SDLK_a));
  for (const KeyBinding& b : kKeys)
    if (b.key == sdlKey) return b.virtualKey;
  return 0;
}

void EventTranslator::stylus(UINT message, int viewX, int viewY, std::vector<Action>* out) {
  // A press keeps its raw position so that the mapping below can reject it. Moves and the release
  // are pulled into the view first: viewX -5 becomes 0, and kViewWidth becomes kViewWidth - 1.
  if (message != WM_LBUTTONDOWN) {
    viewX = std::clamp(viewX, 0, present::kViewWidth - 1);
    viewY = std::clamp(viewY, 0, present::kViewHeight - 1);
  }
  int x = 0, y = 0;
  // Leaves before stylusDown_ changes, so after a rejected press translate also drops the moves
  // and the release that follow it.
  if (!present::viewToScreen(viewX, viewY, &x, &y)) return;
  // The button state is the one after the event, hence none on release.
  const WPARAM buttons = message == WM_LBUTTONUP ? 0 : MK_LBUTTON;
  out->push_back({Action::Kind::Post, message, buttons,
                  MAKELPARAM(static_cast<unsigned>(x), static_cast<unsigned>(y))});
  if (message == WM_LBUTTONDOWN) stylusDown_ = true;
  if (message == WM_LBUTTONUP) stylusDown_ = false;
}

void EventTranslator::translate(const SDL_Event& event, uint32_t windowId,
                                std::vector<Action>* out) {
  switch (event.type) {
    case SDL_QUIT:
      // SDL_QUIT carries no window id, so it is taken without the check the other cases make.
      out->push_back({Action::Kind::Post, WM_CLOSE});
      return;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      if (event.key.windowID != windowId) return;
      const UINT vk = virtualKeyOf(event.key.keysym.sym);
      if (!vk) return;
      const bool down = event.type == SDL_KEYDOWN;
      out->push_back({Action::Kind::Post, down ? WM_KEYDOWN : WM_KEYUP, vk,
                      keyLParam(down, event.key.repeat != 0)});
      return;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (event.button.windowID != windowId || event.button.button != SDL_BUTTON_LEFT) return;
      if (event.type == SDL_MOUSEBUTTONDOWN) {
        // A second press while the stylus is down is dropped, and a release counts only after an
        // accepted press, so downs and ups stay paired.
        if (!stylusDown_) stylus(WM_LBUTTONDOWN, event.button.x, event.button.y, out);
      } else if (stylusDown_) {
        stylus(WM_LBUTTONUP, event.button.x, event.button.y, out);
      }
      return;
    case SDL_MOUSEMOTION:
      if (event.motion.windowID != windowId || !stylusDown_) return;
      stylus(WM_MOUSEMOVE, event.motion.x, event.motion.y, out);
      return;
    case SDL_WINDOWEVENT:
      if (event.window.windowID != windowId) return;
      switch (event.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          out->push_back({Action::Kind::Focus, 0, 0, 0, true});
          return;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          // The stylus is lifted with the focus: no drag goes on without it.
          stylusDown_ = false;
          out->push_back({Action::Kind::Focus, 0, 0, 0, false});
          return;
        case SDL_WINDOWEVENT_CLOSE:
          out->push_back({Action::Kind::Post, WM_CLOSE});
          return;
        default:
          return;
      }
    default:
      return;
  }
}

void useSdlWindow(const std::string& titleUtf8) {
  // A repeated call changes nothing: the first title and host stay.
  if (backend() != Backend::Sdl || gWindow) return;
  gWindow = new SdlWindow;  // lives as long as the process
  gWindow->title = titleUtf8;
  setWindowHost(gWindow);
}

void pumpEvents() {
  if (!gWindow) return;
  HWND window = present::shownWindow();
  const uint32_t id = present::sdlWindowId();
  // Leaves before polling, so without a shown window the events stay in SDL's queue.
  if (!window || !id) return;
  std::vector<Action> actions;
  SDL_Event event;
  while (SDL_PollEvent(&event)) gWindow->translator.translate(event, id, &actions);
  for (const Action& a : actions) {
    if (a.kind == Action::Kind::Focus)
      hostFocusChanged(a.focused ? window : nullptr);
    else
      injectMessage(window, a.message, a.wParam, a.lParam);
  }
}

}  // namespace wince::input
