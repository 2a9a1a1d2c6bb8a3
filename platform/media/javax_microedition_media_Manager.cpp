/*
 * Makes a player from a stream in four steps: copy the bytes into native memory, choose a kind by
 * type name or signature, construct the object, free the copy. A stream failure ends the work with
 * null, while unknown or empty content still yields a dummy player. The remaining operations
 * answer fixed lists or clear temporary files, and nothing is kept between calls.
 */
#include "platform/media/javax_microedition_media_Manager.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/media/DummyPlayer.h"
#include "platform/media/MediaServerPlayer.h"
#include "platform/media/SoundFiles.h"
#include "platform/media/SoundPlayerOGG.h"
#include "platform/media/SoundPlayerWAVE.h"
#include "runtime/core/Application.h"
#include "runtime/core/Array.h"
#include "runtime/core/Log.h"
#include "runtime/io/java_io_InputStream.h"
#include "runtime/lang/String.h"

namespace {

// Limits the heap array used for reading, whatever the sound's size: 150000 bytes arrive through
// one array as 65536, 65536 and 18928 when each read is filled.
constexpr int32_t kReadChunk = 64 * 1024;

enum class Kind { Wave, Ogg, Midi, Amr, Dummy };

Kind kindOfType(String* type) {
  // The order settles short names: "audio/" fits all four texts and gives Wave, while "audio/m"
  // first fits at Midi and "audio/a" at Amr.
  if (media::nameMatches(type, "audio/x-wav")) return Kind::Wave;
  if (media::nameMatches(type, "audio/ogg")) return Kind::Ogg;
  if (media::nameMatches(type, "audio/midi")) return Kind::Midi;
  if (media::nameMatches(type, "audio/amr")) return Kind::Amr;
  return Kind::Dummy;
}

Kind kindOfData(const uint8_t* data, int32_t n) {
  // The compares below read four bytes, so shorter data must leave here.
  if (n < 4) return Kind::Dummy;
  if (std::memcmp(data, "RIFF", 4) == 0) return Kind::Wave;
  if (std::memcmp(data, "OggS", 4) == 0) return Kind::Ogg;
  if (std::memcmp(data, "MThd", 4) == 0) return Kind::Midi;
  return Kind::Dummy;
}

// An exception the stream left pending is taken: createPlayer raises nothing.
bool streamFailed(const char* operation) {
  Object* e = Application::getPendingException();
  if (!e) return false;
  // Cleared here so that the caller sees just the null result and the next stream call starts with
  // nothing pending.
  Application::setPendingException(nullptr);
  Log::print("javax_microedition_media_Manager::createPlayer(): the stream's %s raised exception "
             "class %d; no player",
             operation, e->classId());
  return true;
}

// All n bytes of the stream into native memory (malloc), or null (logged).
uint8_t* readAll(java_io_InputStream* stream, int32_t n) {
  // Memory from malloc stays in place while the player object is allocated on the heap.
  auto* data = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(n)));
  ByteArray* chunk = data ? ByteArray::newArray(std::min(n, kReadChunk)) : nullptr;
  if (!chunk) {
    // Covers both failures, since free accepts null when the malloc itself failed.
    std::free(data);
    Log::print("javax_microedition_media_Manager::createPlayer(): no memory for %d bytes", n);
    return nullptr;
  }
  int32_t got = 0;
  while (got < n) {
    const int32_t asked = std::min(n - got, kReadChunk);
    const int32_t r = stream->read(chunk, 0, asked);
    // Tested before r is used, because the result of a read that raised means nothing.
    if (streamFailed("read")) {
      std::free(data);
      return nullptr;
    }
    // A result of 0 also ends the loop, which would otherwise spin forever on a stream that gives
    // nothing; the short count is then reported below.
    if (r <= 0) break;
    // The smaller count keeps a stream that claims more than was asked from overrunning either
    // buffer.
    std::memcpy(data + got, chunk->elements(), static_cast<size_t>(std::min(r, asked)));
    got += std::min(r, asked);
  }
  if (got == n) return data;
  Log::print("javax_microedition_media_Manager::createPlayer(): the stream gave %d of its %d "
             "bytes; no player",
             got, n);
  std::free(data);
  return nullptr;
}

// The caller frees data as soon as this returns, so a player class added here must take its own
// copy in its constructor.
Object* makePlayer(Kind kind, const uint8_t* data, int32_t n) {
  switch (kind) {
    case Kind::Wave:
      return newObject<SoundPlayerWAVE>(data, n);
    case Kind::Ogg:
      return newObject<SoundPlayerOGG>(data, n);
    case Kind::Midi:
      return newObject<MediaServerPlayer>(data, n, "audio/midi");
    case Kind::Amr:
      return newObject<MediaServerPlayer>(data, n, "audio/amr");
    case Kind::Dummy:
      break;
  }
  return newObject<DummyPlayer>();
}

ObjectArray* textArray(std::initializer_list<const char*> texts) {
  ObjectArray* array = ObjectArray::newArray(static_cast<int32_t>(texts.size()));
  if (!array) return nullptr;
  int32_t i = 0;
  for (const char* text : texts) ObjectArray::set(array, i++, String::fromCString(text));
  return array;
}

}  // namespace

Object* javax_microedition_media_Manager::createPlayer(java_io_InputStream* stream, String* type) {
  if (!stream || stream->header.isFreed()) return nullptr;
  const int32_t n = stream->available();
  if (streamFailed("available")) return nullptr;
  // Leaving here also keeps a zero or negative size away from malloc in readAll.
  if (n <= 0) return newObject<DummyPlayer>();
  uint8_t* data = readAll(stream, n);
  if (!data) return nullptr;
  // A given type wins over the content: RIFF bytes passed as "audio/ogg" go to the Ogg player. The
  // signature is looked at only when type is null.
  const Kind kind = type ? kindOfType(type) : kindOfData(data, n);
  Object* player = makePlayer(kind, data, n);
  std::free(data);
  return player;
}

Object* javax_microedition_media_Manager::createPlayer(String*) { return nullptr; }

ObjectArray* javax_microedition_media_Manager::getSupportedContentTypes(String*) {
  // These are the names kindOfType tests; the two lists have to change together. The protocol
  // argument is ignored.
  return textArray({"audio/x-wav", "audio/ogg", "audio/midi", "audio/amr"});
}

ObjectArray* javax_microedition_media_Manager::getSupportedProtocols(String*) {
  return textArray({"file"});
}

void javax_microedition_media_Manager::cleanTemporaryFiles() {
  const int removed = media::sound_files::removeAll();
  if (removed > 0) Log::print("media: removed %d sound files from the temp folder", removed);
}
