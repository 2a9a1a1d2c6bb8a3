// The cut-scene writer (Cutscene.h).
#include "kit/Cutscene.h"

#include <sstream>

#include "game/flow/CutsceneCode.h"
#include "kit/Bytes.h"

namespace kit {

namespace {

constexpr int kPad = 0;  // a field of two bytes that are not read

// Bytes a field takes in the entry. kPad is 0 only to mark the field in the table; it still fills
// two bytes.
int fieldBytes(int width) { return width == kPad ? 2 : width; }

// Appends v in little-endian order. A field accepts both its signed and its unsigned range, so one
// byte takes -128 to 255, and -1 and 255 both give FF; the reader decides on the sign.
void put(std::vector<uint8_t>& out, int64_t v, int width, const std::string& what) {
  const int64_t low = width == 4 ? INT32_MIN : -(int64_t{1} << (8 * width - 1));
  const int64_t high = width == 4 ? UINT32_MAX : (int64_t{1} << (8 * width)) - 1;
  if (v < low || v > high)
    throw Error(what + " " + std::to_string(v) + " does not fit " + std::to_string(width) + " byte(s)");
  for (int i = 0; i < width; ++i) out.push_back(static_cast<uint8_t>((static_cast<uint64_t>(v) >> (8 * i)) & 0xFF));
}

// Base 0 lets the prefix choose the radix: "16" and "0x10" are both 16, and a leading 0 means
// octal, so "010" is 8. The whole word has to be used up, which rejects "12x"; a value out of
// range fails with the same message.
int64_t number(const std::string& word) {
  size_t used = 0;
  int64_t v = 0;
  try {
    v = std::stoll(word, &used, 0);
  } catch (const std::exception&) {
    used = 0;
  }
  if (used != word.size() || word.empty()) throw Error("\"" + word + "\" is not a number");
  return v;
}

std::vector<std::string> split(std::string_view s) {
  std::vector<std::string> out;
  std::istringstream in{std::string(s)};
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

}  // namespace

// The one table behind writing, parsing and describing ops. It is a static local, so the pointers
// the two lookups return stay valid until the program ends. The fields of an op have to add up to
// its argLength, or encodeCutscenes refuses the op.
const std::vector<CutsceneOpInfo>& cutsceneOps() {
  static const std::vector<CutsceneOpInfo> ops = {
      {"to-clamped", 11, {2, 2}},      {"centre", 12, {2, 2}},         {"to-keep", 21, {2, 2}},
      {"to", 31, {2, 2}},              {"to-41", 41, {2, 2}},          {"to-scene", 109, {2, 2}},
      {"to-scene-clamped", 110, {2, 2}}, {"scale", 25, {2}},           {"anim", 22, {2}},
      {"anim-byte", 32, {1}},          {"anim-byte-42", 42, {1}},      {"set-flags", 23, {4}},
      {"set-flags-43", 43, {4}},       {"clear-flags", 24, {4}},       {"clear-flags-44", 44, {4}},
      {"event1", 37, {2}},             {"event", 38, {2, 2}},          {"event3", 39, {2, 2, 2}},
      {"event1-unless", 34, {2, 2}},   {"event-unless", 35, {2, 2, 2}}, {"event3-unless", 36, {2, 2, 2, 2}},
      {"actor-command", 100, {2, 2, 2}}, {"follow-up", 101, {2}},      {"sound", 102, {2, 2}},
      {"mark", 103, {}},               {"shake", 104, {2}},            {"dialogue", 105, {kPad, 2, 2}},
      {"cmd106", 106, {2}},            {"cmd107", 107, {2}},           {"cmd108", 108, {2, 2, 2}},
      {"actor-flags", 111, {4}},       {"show", 112, {2}},             {"param", 113, {1, 2}},
      {"send-event", 114, {2, 2, 2}},  {"stop", 115, {1}},             {"hud", 116, {1}},
      {"mark117", 117, {1}},           {"rival-bar", 118, {1}},
  };
  return ops;
}

const CutsceneOpInfo* cutsceneOpByName(std::string_view name) {
  for (const CutsceneOpInfo& i : cutsceneOps())
    if (name == i.name) return &i;
  return nullptr;
}

// Null for an opcode without a name. encodeCutscenes then accepts the op only in its raw form, and
// describeCutsceneOp falls back to hex bytes.
const CutsceneOpInfo* cutsceneOpByCode(int op) {
  for (const CutsceneOpInfo& i : cutsceneOps())
    if (op == i.op) return &i;
  return nullptr;
}

// Writes depth first: each count goes directly before the things it counts, with no offsets or
// lengths to skip by. One scene with a camera track and the single key "key 0: to 0 0" takes 18
// bytes: 1 for the scene count, 5 for the scene, 4 for the track, 3 for the key and 5 for the op.
std::vector<uint8_t> encodeCutscenes(const std::vector<CutsceneScene>& scenes) {
  std::vector<uint8_t> out;
  put(out, static_cast<int64_t>(scenes.size()), 1, "the scene count");
  // put alone would let 128 to 255 through. The limit of 127 keeps the count positive when it is
  // read as a signed byte; the track and op counts below have the same limit.
  if (scenes.size() > 127) throw Error("at most 127 scenes");
  for (const CutsceneScene& s : scenes) {
    put(out, s.id, 2, "scene id");
    if (s.tracks.size() > 127) throw Error("a scene holds at most 127 tracks");
    put(out, static_cast<int64_t>(s.tracks.size()), 1, "track count");
    put(out, 0, 2, "unread");
    for (const CutsceneTrack& t : s.tracks) {
      put(out, t.kind, 1, "track kind");
      put(out, 0, 1, "unread");
      // The subject field exists only for these two kinds, so the track header is 6 bytes long for
      // them and 4 for the others. A subject set on another kind is not written.
      if (t.kind == cutscenecode::kTrackActor || t.kind == cutscenecode::kTrackPuppet)
        put(out, t.subject, 2, "track subject");
      if (t.keys.size() > 32767) throw Error("a track holds at most 32767 key frames");
      put(out, static_cast<int64_t>(t.keys.size()), 2, "key-frame count");
      for (const CutsceneKey& k : t.keys) {
        put(out, k.time, 2, "key-frame time");
        if (k.ops.size() > 127) throw Error("a key frame holds at most 127 ops");
        put(out, static_cast<int64_t>(k.ops.size()), 1, "op count");
        for (const CutsceneOp& o : k.ops) {
          put(out, o.op, 1, "opcode");
          // Raw bytes go out as given, without the field table, which is how an opcode that has no
          // name can be written.
          if (o.isRaw) {
            out.insert(out.end(), o.raw.begin(), o.raw.end());
            continue;
          }
          const CutsceneOpInfo* info = cutsceneOpByCode(o.op);
          if (!info) throw Error("opcode " + std::to_string(o.op) + " has no name: write it as op N BYTES");
          // Counts what the caller has to supply apart from what is written. For dialogue, with
          // the fields kPad, 2, 2, that is 2 values and 6 bytes.
          size_t values = 0, bytes = 0;
          for (int f : info->fields) values += f == kPad ? 0 : 1, bytes += static_cast<size_t>(fieldBytes(f));
          if (bytes != static_cast<size_t>(cutscenecode::argLength(o.op)))
            throw Error(std::string(info->name) + ": its fields do not fill its argument length");
          if (o.args.size() != values)
            throw Error(std::string(info->name) + " takes " + std::to_string(values) + " value(s), not " +
                        std::to_string(o.args.size()));
          // Advances only on fields that take a value; a kPad field writes two zero bytes and
          // leaves the next argument for the field after it.
          size_t a = 0;
          for (int f : info->fields) {
            if (f == kPad)
              put(out, 0, 2, "unread");
            else
              put(out, o.args[a++], f, std::string(info->name) + " value");
          }
        }
      }
    }
  }
  return out;
}

// Builds the tree line by line: a track joins the last scene and a key the last track, so the
// order of lines carries the nesting and indentation means nothing. Errors thrown inside the loop
// are caught once at its end and given the line number.
std::vector<CutsceneScene> parseCutscenes(std::string_view text) {
  std::vector<CutsceneScene> scenes;
  std::istringstream in{std::string(text)};
  int number_ = 0;
  for (std::string line; std::getline(in, line);) {
    ++number_;
    // A '#' starts a comment wherever it stands in the line.
    if (size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
    try {
      std::vector<std::string> w = split(line);
      if (w.empty()) continue;
      if (w[0] == "scene") {
        if (w.size() != 2) throw Error("scene ID");
        scenes.push_back({static_cast<int>(number(w[1])), {}});
      } else if (w[0] == "track") {
        if (scenes.empty()) throw Error("a track before any scene");
        CutsceneTrack t;
        if (w.size() == 2 && w[1] == "camera") {
          t.kind = cutscenecode::kTrackCamera;
        } else if (w.size() == 3 && (w[1] == "actor" || w[1] == "puppet")) {
          t.kind = w[1] == "actor" ? cutscenecode::kTrackActor : cutscenecode::kTrackPuppet;
          t.subject = static_cast<int>(number(w[2]));
        } else if ((w.size() == 3 || w.size() == 4) && w[1] == "kind") {
          t.kind = static_cast<int>(number(w[2]));
          if (w.size() == 4) t.subject = static_cast<int>(number(w[3]));
        } else {
          throw Error("track camera | actor ID | puppet SLOT | kind K [SUBJECT]");
        }
        // The track is stored before it has keys; later key lines reach it through back().
        scenes.back().tracks.push_back(t);
      } else if (w[0] == "key") {
        if (scenes.empty() || scenes.back().tracks.empty()) throw Error("a key frame before any track");
        const size_t colon = line.find(':');
        // Without a colon, substr takes the whole line and the check below rejects it. The head
        // has to be exactly the word "key" and a time.
        std::vector<std::string> head = split(std::string_view(line).substr(0, colon));
        if (colon == std::string::npos || head.size() != 2) throw Error("key TIME: OPS");
        CutsceneKey k;
        k.time = static_cast<int>(number(head[1]));
        std::istringstream ops(line.substr(colon + 1));
        for (std::string part; std::getline(ops, part, ';');) {
          std::vector<std::string> o = split(part);
          // Skips empty parts, so a trailing ';' is harmless and "key 5:" gives a key frame
          // without ops.
          if (o.empty()) continue;
          CutsceneOp op;
          if (o[0] == "op") {
            if (o.size() < 2) throw Error("op N [BYTES]");
            op.op = static_cast<int>(number(o[1]));
            op.isRaw = true;
            for (size_t i = 2; i < o.size(); ++i) {
              // The prefix is added here, so the source writes plain "1f". A byte with its own
              // "0x" or a minus sign fails, because the number then ends before the word does.
              const int64_t b = number("0x" + o[i]);
              if (b > 255) throw Error("\"" + o[i] + "\" is not a byte");
              op.raw.push_back(static_cast<uint8_t>(b));
            }
          } else {
            const CutsceneOpInfo* info = cutsceneOpByName(o[0]);
            if (!info) throw Error("unknown op \"" + o[0] + "\"");
            op.op = info->op;
            // A mask such as 0xFFFFFFFF becomes -1 in 32 bits, and put writes it as the same four
            // FF bytes. The number of values is not compared with the fields until encodeCutscenes
            // runs.
            for (size_t i = 1; i < o.size(); ++i) op.args.push_back(static_cast<int32_t>(number(o[i])));
          }
          k.ops.push_back(op);
        }
        scenes.back().tracks.back().keys.push_back(k);
      } else {
        throw Error("unknown line \"" + w[0] + "\"");
      }
    } catch (const Error& e) {
      throw Error("cutscenes line " + std::to_string(number_) + ": " + e.what());
    }
  }
  encodeCutscenes(scenes);  // every value checked, with the line numbers lost: check here once more
  return scenes;
}

// The inverse of the parser for one op. The named form is used only when n matches the op's
// argument length, so the field loop cannot read past args; otherwise the result is "op N" with
// two hex digits a byte.
std::string describeCutsceneOp(int op, const uint8_t* args, size_t n) {
  const CutsceneOpInfo* info = cutsceneOpByCode(op);
  std::string out;
  if (info && n == static_cast<size_t>(cutscenecode::argLength(op))) {
    out = info->name;
    size_t at = 0;
    for (int f : info->fields) {
      const int bytes = fieldBytes(f);
      if (f != kPad) {
        int32_t v = 0;
        // Values are read as signed: the byte FF prints as -1, which put turns back into FF.
        if (f == 1) v = static_cast<int8_t>(args[at]);
        if (f == 2) v = cutscenecode::s16(args + at);
        if (f == 4) v = cutscenecode::s32(args + at);
        out += " " + std::to_string(v);
      }
      // Padding is stepped over but not printed, so the dialogue bytes 00 00 05 00 07 00 read
      // "dialogue 5 7".
      at += static_cast<size_t>(bytes);
    }
    return out;
  }
  out = "op " + std::to_string(op);
  static const char* kHex = "0123456789abcdef";
  for (size_t i = 0; i < n; ++i) {
    out += ' ';
    out += kHex[args[i] >> 4];
    out += kHex[args[i] & 0xF];
  }
  return out;
}

}  // namespace kit
