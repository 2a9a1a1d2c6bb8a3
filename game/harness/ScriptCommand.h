// The game program's maintainers' options: run a script of frames through
// the frame harness on the program's data root (KM_DATA_ROOT).
//
//   kestrelmoor --script FILE [--frames N] [--hashes OUT] [--png DIR] [--events OUT]
//
// --script FILE   the script (game/harness/README.md)
// --frames N      frames to run (default: the script's last frame)
// --hashes OUT    the view's hash after every frame, "N hash" a line
// --png DIR       where png commands write; with no png command in the
//                 script, every frame as DIR/frame-NNNN.png
// --events OUT    what the game reported, "@N kind text" a line
//
// On the headless back end (KM_BACKEND=headless) the run is deterministic;
// on sdl it plays in the window in real time. Exit codes: 0 every expect
// held; 1 an expect failed (each named on standard error) or the game could
// not start; 2 a bad command line or script.
#pragma once

namespace harness {

// The command line holds one of the options above.
bool isScriptCommandLine(int argc, char** argv);
// Runs it and ends the process with its exit code.
[[noreturn]] void runScriptCommandLine(int argc, char** argv);
// The same, answering the exit code (the process goes on).
int scriptCommand(int argc, char** argv);

}  // namespace harness
