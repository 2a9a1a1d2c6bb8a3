// The file connection.
#include "platform/io/javax_microedition_io_file_FileConnectionImpl.h"

#include <string_view>
#include <vector>

#include "platform/io/DeviceFiles.h"
#include "platform/io/NativeText.h"
#include "runtime/io/java_io_InputStream.h"
#include "runtime/lang/String.h"

namespace {

// Maps a file URL to a device path once, in init, and lets the later file operations work on the
// stored text through device_files. init leaves two results: path, which fileSize, create and
// exists use, and directory, which mkdir uses. Each of these operations converts its text to UTF-8
// anew, and no open file is held between calls.
constexpr std::u16string_view kFileRoot = u"file:///";

// Units [begin, end) of `url` with every '/' as '\'.
String* devicePathOf(String* url, int32_t begin, int32_t end) {
  std::vector<uint16_t> units(url->units() + begin, url->units() + end);
  for (uint16_t& u : units)
    if (u == '/') u = '\\';
  // data() of an empty vector may be null, so an empty range passes the address of a dummy unit
  // with length 0.
  static const uint16_t kNone = 0;
  return String::fromUnits(units.empty() ? &kNone : units.data(),
                           static_cast<int32_t>(units.size()));
}

}  // namespace

void javax_microedition_io_file_FileConnectionImpl::init(String* url, int32_t accessMode,
                                                         bool wantTimeouts) {
  Object::init();
  scratch = String::fromCString("");
  directory = String::fromCString("");
  path = String::fromCString("");
  if (io_text::startsWith(url, "file:///")) {
    // The path begins at the third '/' of "file:///".
    const int32_t begin = static_cast<int32_t>(kFileRoot.size()) - 1;
    for (int32_t i = begin + 1; i < url->length(); ++i) {
      if (url->charAt(i) != '/') continue;
      directory = devicePathOf(url, begin, i);
      device_files::makeFolder(io_text::utf8Of(directory));
    }
    path = devicePathOf(url, begin, url->length());
  } else if (url && !url->header.isFreed()) {
    // Kept without conversion, so any '/' stays; a null or freed URL leaves the empty path set
    // above.
    path = url;
  }
  mode = accessMode;
  timeouts = wantTimeouts;
}

void* javax_microedition_io_file_FileConnectionImpl::getInterface(int32_t interfaceId) {
  auto* view = static_cast<javax_microedition_io_file_FileConnection*>(this);
  if (interfaceId == cid::javax_microedition_io_Connection)
    return static_cast<javax_microedition_io_Connection*>(view);
  if (interfaceId == cid::javax_microedition_io_file_FileConnection) return view;
  return Object::getInterface(interfaceId);
}

void javax_microedition_io_file_FileConnectionImpl::close() {
  scratch = nullptr;
  directory = nullptr;
  path = nullptr;
  mode = 0;
  timeouts = false;
}

java_io_InputStream* javax_microedition_io_file_FileConnectionImpl::openInputStream() {
  return newObject<java_io_InputStream>();
}

java_io_DataInputStream* javax_microedition_io_file_FileConnectionImpl::openDataInputStream() {
  return newObject<java_io_DataInputStream>(static_cast<java_io_InputStream*>(nullptr));
}

int64_t javax_microedition_io_file_FileConnectionImpl::fileSize() {
  return device_files::regularFileSize(io_text::utf8Of(path));
}

Object* javax_microedition_io_file_FileConnectionImpl::list(String*, bool) { return list(); }

Object* javax_microedition_io_file_FileConnectionImpl::list() { return newObject<Object>(); }

void javax_microedition_io_file_FileConnectionImpl::create() {
  device_files::createEmptyFile(io_text::utf8Of(path));
}

void javax_microedition_io_file_FileConnectionImpl::mkdir() {
  device_files::makeFolder(io_text::utf8Of(directory));
}

bool javax_microedition_io_file_FileConnectionImpl::exists() {
  // An empty file has size 0 and counts as existing; a folder gives -1 and does not.
  return device_files::regularFileSize(io_text::utf8Of(path)) >= 0;
}
