// The sdl back end's input: the desktop key map and the SDL events turned
// into the messages the device would send. No display is needed: the events
// are made here.
#include "wince/input.h"

#include <gtest/gtest.h>

#include <vector>

#include "wince/input_sdl.h"
#include "wince/present.h"

namespace {

using wince::input::Action;
using wince::input::EventTranslator;
using wince::input::virtualKeyOf;

// The id the made events carry by default and the one the translator is asked for. It is not 0, so
// a zeroed event that was never given a window does not match it by accident.
constexpr uint32_t kWindow = 7;

// A result of 0 means the key is unbound. Several desktop keys may share one device key: Return,
// keypad Enter and Space all give VK_RETURN. The digit row and the keypad stay apart, so SDLK_5
// gives '5' and SDLK_KP_5 gives VK_NUMPAD5.
TEST(InputKeyMap, TheKeysAPlayerExpects) {
  struct Case {
    SDL_Keycode key;
    UINT vk;
  };
  const Case cases[] = {
      {SDLK_UP, VK_UP},
      {SDLK_DOWN, VK_DOWN},
      {SDLK_LEFT, VK_LEFT},
      {SDLK_RIGHT, VK_RIGHT},
      {SDLK_RETURN, VK_RETURN},
      {SDLK_KP_ENTER, VK_RETURN},
      {SDLK_SPACE, VK_RETURN},
      {SDLK_0, '0'},
      {SDLK_5, '5'},
      {SDLK_9, '9'},
      {SDLK_KP_0, VK_NUMPAD0},
      {SDLK_KP_1, VK_NUMPAD1},
      {SDLK_KP_5, VK_NUMPAD5},
      {SDLK_KP_9, VK_NUMPAD9},
      {SDLK_KP_MULTIPLY, VK_F8},
      {SDLK_ASTERISK, VK_F8},
      {SDLK_KP_DIVIDE, VK_F9},
      {SDLK_HASH, VK_F9},
      {SDLK_F1, VK_F1},
      {SDLK_F2, VK_F2},
      {SDLK_F6, VK_F6},
      {SDLK_F7, VK_F7},
      {SDLK_a, 'A'},
      {SDLK_z, 'Z'},
      // The shell's keys stay unbound, and so does what the game has no use for.
      {SDLK_ESCAPE, 0},
      {SDLK_HOME, 0},
      {SDLK_LGUI, 0},
      {SDLK_RGUI, 0},
      {SDLK_F3, 0},
      {SDLK_F4, 0},
      {SDLK_TAB, 0},
      {SDLK_LSHIFT, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(virtualKeyOf(c.key), c.vk) << SDL_GetKeyName(c.key);
}

SDL_Event keyEvent(Uint32 type, SDL_Keycode key, bool repeat = false, uint32_t window = kWindow) {
  // SDL_Event is a union, so it is zeroed before the fields of one member are set; whatever is not
  // set here reads as 0.
  SDL_Event e{};
  e.type = type;
  e.key.windowID = window;
  e.key.keysym.sym = key;
  e.key.repeat = repeat ? 1 : 0;
  return e;
}

SDL_Event buttonEvent(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
  SDL_Event e{};
  e.type = type;
  e.button.windowID = kWindow;
  e.button.button = button;
  e.button.x = x;
  e.button.y = y;
  return e;
}

SDL_Event motionEvent(int x, int y) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.windowID = kWindow;
  e.motion.x = x;
  e.motion.y = y;
  return e;
}

SDL_Event windowEvent(Uint8 what) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.windowID = kWindow;
  e.window.event = what;
  return e;
}

// Returns just what this one event caused, since the vector is new on each call. The translator
// comes in by reference because the held stylus is remembered from one event to the next, so the
// order of calls in a test matters.
std::vector<Action> translate(EventTranslator& t, const SDL_Event& e) {
  std::vector<Action> out;
  t.translate(e, kWindow, &out);
  return out;
}

// A posted message's (message, wParam, lParam).
struct Posted {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  bool operator==(const Posted&) const = default;
};
std::vector<Posted> posted(const std::vector<Action>& actions) {
  std::vector<Posted> out;
  for (const Action& a : actions) {
    // Not fatal: an action of another kind is reported, and the list is still built for the caller
    // to compare.
    EXPECT_EQ(a.kind, Action::Kind::Post);
    out.push_back({a.message, a.wParam, a.lParam});
  }
  return out;
}

// The packed position of a mouse message, x in the low 16 bits and y in the high 16: at(459, 100)
// is 0x006401CB.
LPARAM at(int screenX, int screenY) {
  return MAKELPARAM(static_cast<unsigned>(screenX), static_cast<unsigned>(screenY));
}

TEST(InputEvents, KeysArePressesRepeatsAndReleases) {
  EventTranslator t;
  // The lParam is laid out as in a real key message. The low word is a repeat count of 1, bit 30
  // says the key was already down, and bit 31 says it is going up. A first press is thus 1, a
  // repeat 0x40000001 and a release 0xC0000001.
  EXPECT_EQ(posted(translate(t, keyEvent(SDL_KEYDOWN, SDLK_LEFT))),
            (std::vector<Posted>{{WM_KEYDOWN, VK_LEFT, 1}}));
  EXPECT_EQ(posted(translate(t, keyEvent(SDL_KEYDOWN, SDLK_LEFT, true))),
            (std::vector<Posted>{{WM_KEYDOWN, VK_LEFT, 0x40000001}}));
  EXPECT_EQ(posted(translate(t, keyEvent(SDL_KEYUP, SDLK_LEFT))),
            (std::vector<Posted>{{WM_KEYUP, VK_LEFT, static_cast<LPARAM>(0xC0000001u)}}));
  EXPECT_TRUE(translate(t, keyEvent(SDL_KEYDOWN, SDLK_ESCAPE)).empty());
  // The key is bound, so it is the window id alone that makes this event give nothing.
  EXPECT_TRUE(translate(t, keyEvent(SDL_KEYDOWN, SDLK_LEFT, false, kWindow + 1)).empty());
}

TEST(InputEvents, TheLeftButtonIsTheStylusOnTheDeviceScreen) {
  EventTranslator t;
  // View pixel (x, y) is screen pixel (479 - y, x).
  EXPECT_TRUE(translate(t, motionEvent(10, 10)).empty());  // no drag without the button
  // View (100, 20) turns into screen (479 - 20, 100), which is (459, 100).
  EXPECT_EQ(posted(translate(t, buttonEvent(SDL_MOUSEBUTTONDOWN, 100, 20))),
            (std::vector<Posted>{{WM_LBUTTONDOWN, MK_LBUTTON, at(459, 100)}}));
  EXPECT_TRUE(t.stylusDown());
  EXPECT_EQ(posted(translate(t, motionEvent(799, 479))),
            (std::vector<Posted>{{WM_MOUSEMOVE, MK_LBUTTON, at(0, 799)}}));
  // Off the picture a held stylus stays on its edge.
  EXPECT_EQ(posted(translate(t, motionEvent(900, -30))),
            (std::vector<Posted>{{WM_MOUSEMOVE, MK_LBUTTON, at(479, 799)}}));
  // The button is up by the time of this message, so wParam is 0 where the press and the moves
  // carry MK_LBUTTON.
  EXPECT_EQ(posted(translate(t, buttonEvent(SDL_MOUSEBUTTONUP, 0, 0))),
            (std::vector<Posted>{{WM_LBUTTONUP, 0, at(479, 0)}}));
  EXPECT_FALSE(t.stylusDown());
  EXPECT_TRUE(translate(t, motionEvent(5, 5)).empty());
  EXPECT_TRUE(translate(t, buttonEvent(SDL_MOUSEBUTTONUP, 5, 5)).empty());  // no second release
}

// A touch has to begin on the picture, x from 0 to 799 and y from 0 to 479. 800 and -1 are the
// first values outside and are refused, whereas a drag that has already begun is clamped to the
// edge.
TEST(InputEvents, OtherButtonsAndPressesOffThePictureAreNoTouch) {
  EventTranslator t;
  EXPECT_TRUE(translate(t, buttonEvent(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_RIGHT)).empty());
  EXPECT_TRUE(translate(t, buttonEvent(SDL_MOUSEBUTTONDOWN, 800, 10)).empty());
  EXPECT_TRUE(translate(t, buttonEvent(SDL_MOUSEBUTTONDOWN, 10, -1)).empty());
  EXPECT_FALSE(t.stylusDown());
  EXPECT_TRUE(translate(t, motionEvent(10, 10)).empty());
}

TEST(InputEvents, FocusLossLiftsTheStylus) {
  EventTranslator t;
  translate(t, buttonEvent(SDL_MOUSEBUTTONDOWN, 10, 10));
  // The held press is dropped without a WM_LBUTTONUP: the one action is the focus change. The
  // later moves give nothing, even after focus is back, until a new press.
  std::vector<Action> lost = translate(t, windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
  ASSERT_EQ(lost.size(), 1u);
  EXPECT_EQ(lost[0].kind, Action::Kind::Focus);
  EXPECT_FALSE(lost[0].focused);
  EXPECT_TRUE(translate(t, motionEvent(20, 20)).empty());
  std::vector<Action> gained = translate(t, windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
  ASSERT_EQ(gained.size(), 1u);
  EXPECT_EQ(gained[0].kind, Action::Kind::Focus);
  EXPECT_TRUE(gained[0].focused);
  EXPECT_TRUE(translate(t, motionEvent(20, 20)).empty());
}

TEST(InputEvents, ClosingTheWindowOrQuittingIsWmClose) {
  EventTranslator t;
  EXPECT_EQ(posted(translate(t, windowEvent(SDL_WINDOWEVENT_CLOSE))),
            (std::vector<Posted>{{WM_CLOSE, 0, 0}}));
  // SDL_QUIT belongs to no window and its id stays 0 here, so it has to get through although the
  // translator is asked about kWindow.
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  EXPECT_EQ(posted(translate(t, quit)), (std::vector<Posted>{{WM_CLOSE, 0, 0}}));
  EXPECT_TRUE(translate(t, windowEvent(SDL_WINDOWEVENT_EXPOSED)).empty());
}

}  // namespace
