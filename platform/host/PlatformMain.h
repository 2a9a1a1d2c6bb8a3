// The entry of the game program.
#pragma once

// Runs the program (start-up, main loop, clean-up) and ends the process with
// its result: 0 after a normal run or when another instance was brought to
// the front, 255 (-1) when the start-up failed, a quit message's exit code.
// The command line is not read. Never returns: the process ends without
// running static destructors, while parked runtime threads and the audio
// thread still exist.
[[noreturn]] void platformMain(int argc, char** argv);
