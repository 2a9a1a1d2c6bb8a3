// The cut-scene byte code's walk and opcode table (CutsceneCode.h).
#include "game/flow/CutsceneCode.h"

namespace cutscenecode {

namespace {

struct Reader {
  const uint8_t* data;
  size_t size;
  size_t at = 0;
  // Testing at <= size first keeps the unsigned subtraction from wrapping, and comparing n with
  // the remainder avoids an overflow in at + n.
  bool has(size_t n) const { return at <= size && size - at >= n; }
};

// Walks one track from r.at; false (with `why`) when it runs past the end.
bool walkTrack(Reader& r, TrackSpan& t, std::string& why) {
  t.begin = r.at;
  if (!r.has(2)) return why = "a track header is cut short", false;
  t.kind = r.data[r.at];
  // Only actor and puppet tracks carry the two subject bytes, so their key-frame count lies 4
  // bytes after the kind byte, otherwise 2.
  const bool hasSubject = t.kind == kTrackActor || t.kind == kTrackPuppet;
  const size_t countAt = r.at + (hasSubject ? 4 : 2);
  // Asks for the whole header, 6 bytes with a subject or 4 without, so the subject and count reads
  // below stay in bounds.
  if (!r.has(countAt - r.at + 2)) return why = "a track header is cut short", false;
  if (hasSubject) {
    const uint8_t* s = r.data + r.at + 2;
    t.subject = t.kind == kTrackActor ? u16(s) : s16(s);
  }
  t.keyFrames = keyFrameCount(r.data + countAt);
  r.at = countAt + 2;
  for (int k = 0; k < t.keyFrames; ++k) {
    if (!r.has(3)) return why = "key frame " + std::to_string(k) + " is cut short", false;
    // The count is signed: a byte of 0xFF is -1, and the loop below then runs no ops.
    const int ops = static_cast<int8_t>(r.data[r.at + 2]);
    r.at += 3;
    for (int o = 0; o < ops; ++o) {
      if (!r.has(1)) return why = "an op of key frame " + std::to_string(k) + " is missing", false;
      const int op = static_cast<int8_t>(r.data[r.at]);
      // An opcode without a known length gives 0, so the walk steps over its single byte and goes
      // on; op 100 has 6 argument bytes and takes 7 in all.
      const size_t n = static_cast<size_t>(argLength(op));
      r.at += 1;
      if (!r.has(n))
        return why = "op " + std::to_string(op) + " of key frame " + std::to_string(k) +
                     " has short arguments",
               false;
      r.at += n;
    }
  }
  t.end = r.at;
  return true;
}

}  // namespace

Walk walk(const uint8_t* data, size_t size) {
  Walk w;
  if (!data || size == 0) {
    w.problem = "no scene count";
    return w;
  }
  // Reading starts at 1 because byte 0 is the scene count.
  Reader r{data, size, 1};
  w.declaredScenes = static_cast<int8_t>(data[0]);
  for (int s = 0; s < w.declaredScenes; ++s) {
    SceneSpan scene;
    std::string why;
    bool ok = r.has(5);
    if (!ok) {
      why = "the header is cut short";
    } else {
      scene.id = s16(data + r.at);
      const int tracks = static_cast<int8_t>(data[r.at + 2]);
      r.at += 5;
      for (int t = 0; ok && t < tracks; ++t) {
        TrackSpan span;
        // On success r.at stands on the next track's kind byte; on failure the loop ends and the
        // whole scene is dropped, including its tracks already walked.
        ok = walkTrack(r, span, why);
        if (ok) {
          scene.tracks.push_back(span);
        } else {
          why = "track " + std::to_string(t) + ": " + why;
        }
      }
    }
    if (!ok) {
      w.problem = "scene " + std::to_string(s) + " (of " + std::to_string(w.declaredScenes) +
                  ") runs past the end of the " + std::to_string(size) + " bytes: " + why;
      break;
    }
    w.scenes.push_back(std::move(scene));
  }
  return w;
}

}  // namespace cutscenecode
