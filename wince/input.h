// Input of the sdl back end: the SDL window that shows the program's main
// window, and the SDL events turned into the window messages the device would
// send.
//
// Keys (a desktop keyboard standing in for the phone's keys): the arrow keys
// are the arrows; Return, keypad Enter and Space are the action key
// (VK_RETURN); the digit keys and the keypad's digits are the number keys
// ('0'-'9' and VK_NUMPAD0-9); keypad * and / (and a layout's own * and #) are
// the star and pound keys (VK_F8, VK_F9); F1 and F2 are the left and right
// soft keys; F6 and F7 (and the media volume keys) step the volume; letters
// are their own keys. The shell's keys (Escape, Home, the Windows keys, F3,
// F4) are left unbound, so no key hands the program to a shell that is not
// there. A held key repeats as further key-downs.
//
// The mouse is the stylus: the left button's press, its moves while it is
// held and its release, mapped from the window's view onto the device screen
// (present::viewToScreen); a press outside the picture is ignored, a held
// stylus that leaves it moves along its edge. Focus gained and lost is the
// window system's focus (hostFocusChanged); closing the window posts
// WM_CLOSE.
#pragma once

#include <cstdint>
#include <string>

#include "wince/window.h"

namespace wince::input {

// The sdl back end, main thread, before the main window is created: the first
// visible top-level window created from now on is shown in the SDL window
// titled `titleUtf8`; ShowWindow and SetForegroundWindow of it reach the SDL
// window and its destruction closes it. Nothing on the headless back end.
void useSdlWindow(const std::string& titleUtf8);

// Main thread, once a loop pass before the messages are pumped: takes the SDL
// events and posts (or, for the focus, sends) the messages they stand for to
// the shown window. Nothing without an SDL window.
void pumpEvents();

// The key map above: an SDL key code to a virtual key; 0 for a key left
// unbound.
UINT virtualKeyOf(int32_t sdlKey);

}  // namespace wince::input
