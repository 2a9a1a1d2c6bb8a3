// kmkit commands that read data back: through the system's own code (the
// platform's PNG decoder, the engine's pack reader), or files the runtime
// writes (the heap dump). They live beside kmkit, not in km_kit, so that the
// writers stay free of the layers they feed.
#pragma once

#include <string>
#include <vector>

namespace kit::tools {

// `args` holds the command's own arguments (after the command word). Each
// returns kmkit's exit code: 0 done, 1 failed (a message on stderr), 2 a wrong
// command line.
int pngPreview(const std::vector<std::string>& args);
int pack(const std::vector<std::string>& args);
int demo(const std::vector<std::string>& args);
int dump(const std::vector<std::string>& args);
int save(const std::vector<std::string>& args);
int cutscene(const std::vector<std::string>& args);
int promo(const std::vector<std::string>& args);


// kmkit --verbose: the commands that start a runtime show its start-up and
// shut-down log lines too (without it only the lines in between).
inline bool verbose = false;

}  // namespace kit::tools
