// The resource archive "data.bar" in the application's data folder, and the
// lookup of resources by name that every pack, image and table goes through.
//
// The index is read once, at the first lookup, into four static words: the
// archive's File, the entry names, offsets and sizes. Each hit opens the
// archive file again and hands out a javax_microedition_io_ResourceInputStream
// limited to the entry; the stream holds its own open file until it is closed
// or collected.
//
// Names: one leading '/' is dropped, the rest is compared with the stored
// names ignoring case ("/constants.bin", "CONSTANTS.BIN" and "constants.bin"
// find the entry "constants.bin"; "//constants.bin" does not). A name ending
// in ".bar" is first looked for as a file of its own in the application's
// data folder (sub-packs); such a name must stay inside that folder: an
// absolute name or one with a ".." part is refused (logged) and only the
// archive is asked.
#pragma once

#include <cstdint>
#include <string>

class java_io_InputStream;
class String;

class ResourceArchive {
 public:
  // The resource `name`: a stream, or null when there is no such resource.
  static java_io_InputStream* getResourceAsStream(String* name);

  // "\Program Files\Vantorel\Kestrelmoor\data.bar".
  static String* getArchivePath();
  // Reads the index into the static words (when they are empty). A missing
  // or broken archive gives an index of the entries that could be read
  // (possibly none), with a log line; it is not read again.
  static void loadIndex();
  // The stream of the entry `name`, or null.
  static java_io_InputStream* openEntry(String* name);

  // The device path of a ".bar" file of its own for the resource `name`, or
  // "" when the name is refused (absolute, a ".." or "." part, a drive or a
  // NUL).
  static std::string subPackDevicePath(const std::u16string& name);
};
