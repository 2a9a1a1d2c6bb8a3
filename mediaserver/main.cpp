// Entry point of the media server "Melodrome.bin", started by the game.
#include <unistd.h>

#include <cstdio>

#include "mediaserver/MediaServer.h"
#include "wince/host.h"
#include "wince/window.h"

int main() {
  wince::initStdio();
  // The game owns the temp folder and has filled it; only make sure it is ours.
  if (!wince::prepareTempRoot(false)) std::printf("Melodrome: the temp folder is not usable\n");
  const int code = melodrome::MediaServer::WinMain(nullptr);
  // The players are closed; the channel and mixer threads may still run, so
  // static destructors must not: end here.
  ExitProcess(static_cast<UINT>(code));
}
