// Entry point of the game program. The program reads no command line; the
// maintainers' options (--script and its companions) run a script of frames
// through the frame harness instead (game/harness/README.md).
#include "game/harness/ScriptCommand.h"
#include "platform/host/PlatformMain.h"

int main(int argc, char** argv) {
  if (harness::isScriptCommandLine(argc, argv)) harness::runScriptCommandLine(argc, argv);
  platformMain(argc, argv);
}
