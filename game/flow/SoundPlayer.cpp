#include "game/flow/SoundPlayer.h"

#include <string>

#include "engine/resources/ResourcePack.h"
#include "game/flow/GameRecorder.h"
#include "platform/media/DummyPlayer.h"
#include "platform/media/MediaServerPlayer.h"
#include "platform/media/SoundPlayerOGG.h"
#include "platform/media/SoundPlayerWAVE.h"
#include "platform/media/javax_microedition_media_Manager.h"
#include "platform/media/javax_microedition_media_Player.h"
#include "runtime/core/Application.h"
#include "runtime/core/Array.h"
#include "runtime/core/Exceptions.h"
#include "runtime/core/Log.h"
#include "runtime/core/ObjectManager.h"
#include "runtime/core/StaticClass.h"
#include "runtime/io/java_io_InputStream.h"
#include "runtime/io/java_io_OutputStream.h"
#include "runtime/lang/String.h"
#include "runtime/lang/StringBuffer.h"
#include "runtime/lang/java_lang_System.h"

namespace {

const struct Registrar {
  Registrar() { StaticClass::registerInitializer(17, &SoundPlayer::staticInit); }
} registrar;

// Constant strings.
constexpr int32_t kSoundPack = 0;
constexpr int32_t kTypeZeroContent = 2;  // the content type of type-0 entries
constexpr int32_t kTypeOneContent = 3;   // and of type-1 entries
constexpr int32_t kLoadText = 4;         // the load line: text, id, separator, type
constexpr int32_t kLoadSeparator = 5;

constexpr uint8_t kNewline = 0x0A;
// The bulk load's writes to the stream under standard output: an
// IOException of either is caught and ignored.
constexpr ExceptionTableEntry kWriteCatch[] = {{cid::java_io_IOException, 1, 3}, {0, 0, 0}};

// An id outside the slots is logged once per start-up.
bool gBadIdLogged = false;

String* constant(int32_t n) { return StaticClass::constant(n); }

bool isSlot(int32_t id) { return id >= 0 && id < SoundPlayer::kSlots; }

// True for a slot; otherwise logs the first such id of the run.
bool checkSlot(int32_t id, const char* where) {
  if (isSlot(id)) return true;
  if (!gBadIdLogged) {
    gBadIdLogged = true;
    Log::print(
        "%s: there is no sound %d (slots 0-%d); it plays nothing (further ids outside the "
        "slots are not logged)",
        where, id, SoundPlayer::kSlots - 1);
  }
  return false;
}

Object* playerOf(int32_t id) {
  ObjectArray* players = SoundPlayer::players;
  return players ? ObjectArray::get(players, id) : nullptr;
}

void record(const std::string& text) { gamerecorder::record(gamerecorder::Kind::Sound, text); }

// The load line: constant 4, the id, constant 5, the content type.
String* loadLine(int32_t id, String* type) {
  StringBuffer* b = newObject<StringBuffer>();
  if (!b) return nullptr;
  b->append(constant(kLoadText))->append(id)->append(constant(kLoadSeparator))->append(type);
  return b->toString();
}

// The line goes to standard output, which discards it here, so the log gets
// it too. The bulk load writes it as bytes and a newline to the stream under
// standard output (its IOException ignored); a single load prints it.
void reportLoad(int32_t id, String* type, bool bulk) {
  String* line = loadLine(id, type);
  const std::string text = line ? String::toNativeString(line) : std::string();
  Log::print("%s", text.c_str());
  java_io_PrintStream* out = java_lang_System::out();
  if (!out || !line) return;
  if (!bulk) {
    out->println(line);
    return;
  }
  java_io_OutputStream* under = out->out;
  if (!under) return;
  under->write(line->getBytes());
  if (Application::checkPendingException(1) && Application::findExceptionHandler(kWriteCatch) != 0)
    return;
  under->write(kNewline);
  if (Application::checkPendingException(2)) Application::findExceptionHandler(kWriteCatch);
}

// A stream over no bytes: what a slot without data keeps.
java_io_InputStream* emptyStream() {
  return newObject<java_io_ByteArrayInputStream>(ByteArray::newArray(0));
}

// Reads the slot's entry from the open pack and makes its player (steps 3-6
// of a load). False when the entry's type is neither 0 nor 1: the slot keeps
// its stream and gets no player.
bool loadOpenEntry(int32_t id, bool bulk) {
  const char* where = bulk ? "SoundPlayer::loadSounds" : "SoundPlayer::loadSound";
  ByteArray* bytes = ResourcePack::readPackEntry(id);
  int32_t type = ResourcePack::packEntryType();
  if (!bytes) {
    // The engine has logged why; the slot plays nothing rather than ending
    // the game.
    Log::print("%s: sound %d cannot be read; its slot gets a silent player", where, id);
    type = 0;
  } else if (bytes->length == 0) {
    // An empty entry has no header, so no type of its own.
    Log::print("%s: sound %d is empty; its slot gets a silent player", where, id);
    type = 0;
  }
  java_io_InputStream* stream =
      bytes ? static_cast<java_io_InputStream*>(newObject<java_io_ByteArrayInputStream>(bytes))
            : emptyStream();
  if (ObjectArray* streams = SoundPlayer::streams) ObjectArray::set(streams, id, stream);
  if (IntArray* types = SoundPlayer::types) IntArray::set(types, id, type);

  String* content;
  if (type == 0) {
    content = constant(kTypeZeroContent);
  } else if (type == 1) {
    content = constant(kTypeOneContent);
  } else {
    Log::print("%s: sound %d is of type %d, which is not played", where, id, type);
    return false;
  }
  reportLoad(id, content, bulk);
  Object* player = javax_microedition_media_Manager::createPlayer(stream, content);
  if (ObjectArray* players = SoundPlayer::players) ObjectArray::set(players, id, player);
  if (javax_microedition_media_Player* p = media::playerView(player)) {
    p->realize();
    p->prefetch();
  }
  return true;
}

}  // namespace

void SoundPlayer::staticInit() {
  gBadIdLogged = false;
  players = ObjectArray::newArray(kSlots);
}

void SoundPlayer::init() {
  CallTraceScope trace("SoundPlayer::init()");
  currentId = -1;
  streams = ObjectArray::newArray(kSlots);
  types = IntArray::newArray(kSlots);
  loadSounds(constant(kSoundPack), kSlots);
}

void SoundPlayer::loadSounds(String* name, int32_t count) {
  CallTraceScope trace("SoundPlayer::loadSounds()");
  ResourcePack::openPack(name);
  for (int32_t id = 0; id < count; ++id) {
    if (!checkSlot(id, "SoundPlayer::loadSounds")) break;
    // The pack stays open: the slots from here on load on their first play.
    if (!loadOpenEntry(id, true)) return;
  }
  ResourcePack::closeStream();
  java_lang_System::gc();
}

void SoundPlayer::loadSound(String* name, int32_t id) {
  CallTraceScope trace("SoundPlayer::loadSound()");
  if (!checkSlot(id, "SoundPlayer::loadSound")) return;
  if (playerOf(id)) return;
  ResourcePack::openPack(name);
  if (!loadOpenEntry(id, false)) return;
  ResourcePack::closeStream();
  java_lang_System::gc();
}

void SoundPlayer::play(int32_t id, int32_t second) {
  // The recorder's text is made only when something listens.
  auto note = [id, second](const char* outcome, Object* player) {
    if (!gamerecorder::sink()) return;
    std::string text =
        "SoundPlayer::play " + std::to_string(id) + " " + std::to_string(second) + " " + outcome;
    if (player) text += std::string(" ") + playerClassName(player);
    record(text);
  };
  if (id < 0 || !checkSlot(id, "SoundPlayer::play")) {
    note("ignored", nullptr);
    return;
  }
  ObjectArray* read = streams;
  if (!read || !ObjectArray::get(read, id)) loadSound(constant(kSoundPack), id);
  Object* player = playerOf(id);
  javax_microedition_media_Player* p = media::playerView(player);
  if (!p) {
    note("none", nullptr);
    return;
  }
  if (id == currentId && id <= kLastMusic &&
      p->getState() == javax_microedition_media_Player::STARTED) {
    note("kept", player);
    return;
  }
  p->start();
  currentId = id;
  note("started", player);
}

void SoundPlayer::stopAll() {
  ObjectArray* all = players;
  for (int32_t id = 0; all && id < kSlots; ++id)
    if (javax_microedition_media_Player* p = media::playerView(ObjectArray::get(all, id)))
      p->stop();
  currentId = -1;
  record("SoundPlayer::stopAll");
}

const char* SoundPlayer::playerClassName(Object* player) {
  if (!player) return "none";
  if (dynamic_cast<SoundPlayerOGG*>(player)) return "SoundPlayerOGG";
  if (dynamic_cast<SoundPlayerWAVE*>(player)) return "SoundPlayerWAVE";
  if (dynamic_cast<MediaServerPlayer*>(player)) return "MediaServerPlayer";
  if (dynamic_cast<DummyPlayer*>(player)) return "DummyPlayer";
  return "a player";
}
