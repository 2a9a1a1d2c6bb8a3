// Entry point of the media server. Its window and players come later; for now
// it starts and ends cleanly so that the game's launch of it can be exercised.
#include "wince/host.h"

int main() {
  wince::initStdio();
  return 0;
}
