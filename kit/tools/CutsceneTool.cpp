// kmkit cutscene: the cut-scenes of a level pack's entry 1 as the game's
// loader finds them.
//
//   kmkit cutscene list FILE    FILE: the entry's bytes (`kmkit pack extract
//                               LEVEL.pack 1 FILE`) or a cut-scene text source
//                               (kit/Cutscene.h), which is written first
//
// The listing walks the bytes with the game's own walk (the scenes it keeps,
// and why it drops the rest), then prints each track's key frames and ops as
// the text source writes them.
#include <cstdio>
#include <string>
#include <vector>

#include "game/flow/CutsceneCode.h"
#include "kit/Bytes.h"
#include "kit/Cutscene.h"
#include "kit/tools/Commands.h"

namespace kit::tools {

namespace {

constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

int usage(const std::string& message) {
  std::fprintf(stderr, "kmkit: cutscene: %s\nusage: kmkit cutscene list FILE\n", message.c_str());
  return kExitUsage;
}

const char* kindName(int kind) {
  switch (kind) {
    case cutscenecode::kTrackCamera: return "camera";
    case cutscenecode::kTrackActor: return "actor";
    case cutscenecode::kTrackPuppet: return "puppet";
    default: return "kind";
  }
}

// A file of the text form: its first word is a known line or it is all comments.
bool looksLikeSource(const std::vector<uint8_t>& bytes) {
  for (uint8_t b : bytes)
    if (b == 0 || (b < 9) || (b > 13 && b < 32 && b != 27)) return false;
  const std::string text(bytes.begin(), bytes.end());
  for (const char* word : {"scene", "track", "key", "#"})
    if (text.find(word) != std::string::npos) return true;
  return bytes.empty() ? false : text.find_first_not_of(" \t\r\n") == std::string::npos;
}

void listTrack(const std::vector<uint8_t>& bytes, const cutscenecode::TrackSpan& t) {
  std::printf("  track %s", kindName(t.kind));
  if (t.kind == cutscenecode::kTrackActor || t.kind == cutscenecode::kTrackPuppet)
    std::printf(" %d", t.subject);
  else if (t.kind != cutscenecode::kTrackCamera)
    std::printf(" %d", t.kind);
  std::printf("    # bytes %zu-%zu, %d key frame(s)\n", t.begin, t.end - 1, t.keyFrames);
  size_t at = t.begin + static_cast<size_t>(cutscenecode::firstKeyOffset(t.kind));
  for (int k = 0; k < t.keyFrames; ++k) {
    const int time = cutscenecode::s16(&bytes[at]);
    const int ops = static_cast<int8_t>(bytes[at + 2]);
    at += 3;
    std::printf("    key %d:", time);
    for (int o = 0; o < ops; ++o) {
      const int op = static_cast<int8_t>(bytes[at]);
      const size_t n = static_cast<size_t>(cutscenecode::argLength(op));
      std::printf("%s %s", o ? ";" : "", describeCutsceneOp(op, &bytes[at + 1], n).c_str());
      at += 1 + n;
    }
    std::printf("\n");
  }
}

}  // namespace

int cutscene(const std::vector<std::string>& args) {
  if (args.empty() || args[0] != "list") return usage("the only command is list");
  if (args.size() != 2) return usage("list needs FILE");
  std::vector<uint8_t> bytes = readFile(args[1]);
  if (looksLikeSource(bytes)) {
    try {
      bytes = encodeCutscenes(parseCutscenes(std::string(bytes.begin(), bytes.end())));
    } catch (const Error& e) {
      std::fprintf(stderr, "kmkit: cutscene: %s: %s\n", args[1].c_str(), e.what());
      return kExitFailed;
    }
  }
  const cutscenecode::Walk w = cutscenecode::walk(bytes.data(), bytes.size());
  std::printf("# %s: %zu bytes, %d scene(s) declared, %zu kept\n", args[1].c_str(), bytes.size(),
              w.declaredScenes, w.scenes.size());
  for (size_t s = 0; s < w.scenes.size(); ++s) {
    std::printf("scene %d    # index %zu\n", w.scenes[s].id, s);
    for (const cutscenecode::TrackSpan& t : w.scenes[s].tracks) listTrack(bytes, t);
  }
  if (!w.problem.empty()) {
    std::printf("# dropped: %s\n", w.problem.c_str());
    return kExitFailed;
  }
  return 0;
}

}  // namespace kit::tools
