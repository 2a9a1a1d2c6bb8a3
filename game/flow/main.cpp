// Entry point of the game program.
#include <cstdio>

#include "wince/host.h"
#include "wince/win32.h"

int main() {
  wince::initStdio();
  const auto& s = wince::settings();
  std::printf("<%X> kestrelmoor: back end %s, data root %s\n", GetCurrentThreadId(),
              wince::isHeadless() ? "headless" : "sdl", s.dataRoot.c_str());
  std::printf("<%X> kestrelmoor: the game is not built yet; exiting\n", GetCurrentThreadId());
  return 0;
}
