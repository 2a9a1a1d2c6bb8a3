/*
 * Opens files by device path and wraps them in stream objects over a C FILE. The path is put in
 * lower case when the file object is made and mapped to a host path again at each open; the file
 * object itself keeps no handle between calls. A stream that is handed out owns its FILE until
 * close or finalize, whichever comes first. Since forgotten streams hold descriptors until they
 * are collected, a failed open can force a collection and try once more. An open that fails shows
 * as null or 0, with the cause in errno.
 */
#include "runtime/io/javax_microedition_io_File.h"

#include "runtime/util/java_util_Vector.h"

#include <sys/stat.h>
#include <sys/types.h>

#include <cerrno>
#include <cstring>

#include "runtime/core/Application.h"
#include "runtime/core/Array.h"
#include "runtime/core/Log.h"
#include "runtime/core/ObjectManager.h"
#include "runtime/lang/String.h"
#include "wince/host.h"

namespace {

constexpr int32_t kReadAllChunk = 512;

// A 3 GB offset becomes 2147483647, and the -1 of a failed ftello becomes 0.
int32_t clampToInt(off_t v) { return v < 0 ? 0 : v > INT32_MAX ? INT32_MAX : int32_t(v); }

}  // namespace

KM_INSTANCE_FACTORY(javax_microedition_io_File);

namespace {
// EMFILE is the limit of the process and ENFILE that of the system; closing files can help with
// both.
bool outOfDescriptors(int error) { return error == EMFILE || error == ENFILE; }

// The mapper (which reads folders to match names) and fopen; `error` gets
// the first sign of a process out of file descriptors, else the last errno.
// Only a regular file opens: a folder (EISDIR) or a device (EINVAL) under the
// file's name does not, as on the device.
std::FILE* mapAndOpen(const std::string& devicePath, const char* mode, int& error) {
  // Successful calls need not clear errno, so an old EMFILE could pass for a failure of the
  // mapper.
  errno = 0;
  std::optional<std::string> host = wince::mapDevicePath(devicePath);
  const int mapError = errno;
  if (!host) {
    error = outOfDescriptors(mapError) ? mapError : ENOENT;
    return nullptr;
  }
  std::FILE* f = std::fopen(host->c_str(), mode);
  // A mapper short of descriptors may have missed the real name, so its error outranks the one
  // from fopen and earns the retry.
  error = outOfDescriptors(mapError) ? mapError : errno;
  struct stat st;
  // Asks about the open descriptor, not the path, so the answer concerns the very file that was
  // opened.
  if (f && fstat(fileno(f), &st) == 0 && !S_ISREG(st.st_mode)) {
    std::fclose(f);
    error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    return nullptr;
  }
  return f;
}
}  // namespace

std::FILE* openDeviceFile(const std::string& devicePath, const char* mode) {
  int error = 0;
  std::FILE* f = mapAndOpen(devicePath, mode, error);
  if (!f && outOfDescriptors(error)) {
    // Unreachable streams still hold their files: collect them and try again.
    Log::print("openDeviceFile: out of file descriptors for %s; collecting", devicePath.c_str());
    // The finalize of a collected stream closes its FILE, which is what frees descriptors for the
    // second attempt.
    if (ObjectManager* om = ObjectManager::getInstance()) om->gc(ObjectManager::kForced);
    f = mapAndOpen(devicePath, mode, error);
  }
  // Set last, because logging and the collection may have changed errno.
  if (!f) errno = error;
  return f;
}

// ---- FileInputStreamImpl ---------------------------------------------------------------

void FileInputStreamImpl::init(std::FILE* f) {
  java_io_InputStream::init();
  file = f;
  savedPosition = 0;
  fileSize = 0;
  // Measured once: available() works from this figure and does not see the file grow later.
  if (file && fseeko(file, 0, SEEK_END) == 0) fileSize = clampToInt(ftello(file));
  // Back to the start, or the first read would find the end of the file.
  if (file) fseeko(file, 0, SEEK_SET);
}

void FileInputStreamImpl::finalize() { close(); }

int32_t FileInputStreamImpl::read(ByteArray* b, int32_t off, int32_t len) {
  if (len <= 0) return 0;
  if (!checkRange(b, off, len, "read") || !file) return 0;
  // No allocation between here and the read: the block stays where it is.
  return static_cast<int32_t>(std::fread(b->elements() + off, 1, size_t(len), file));
}

int32_t FileInputStreamImpl::read() {
  if (!file) return -1;
  int c = std::fgetc(file);
  // fgetc gives 0-255 for a byte, so a data byte of 0xFF is not taken for the end.
  return c == EOF ? -1 : c;
}

int64_t FileInputStreamImpl::skip(int64_t n) {
  if (n > 0 && file) fseeko(file, static_cast<off_t>(n), SEEK_CUR);
  return n;
}

int32_t FileInputStreamImpl::available() {
  if (!file) return 0;
  return fileSize - clampToInt(ftello(file));
}

void FileInputStreamImpl::close() {
  if (!file) return;
  std::fclose(file);
  // Cleared so that finalize after an explicit close, or a second close, does not call fclose
  // twice on one FILE. The other methods test it as well.
  file = nullptr;
}

void FileInputStreamImpl::mark(int32_t) {
  if (file) savedPosition = clampToInt(ftello(file));
}

void FileInputStreamImpl::reset() {
  // savedPosition starts at 0, so without a mark this goes back to the start of the file.
  if (file) fseeko(file, savedPosition, SEEK_SET);
}

ByteArray* FileInputStreamImpl::readAll(java_io_InputStream* in) {
  if (!in) return nullptr;
  java_io_ByteArrayOutputStream* collected = newObject<java_io_ByteArrayOutputStream>();
  ByteArray* chunk = ByteArray::newArray(kReadAllChunk);
  if (!collected || !chunk) return nullptr;
  // Relies on available() reporting what is left; a stream that keeps the base version, which
  // answers 0, gives an empty array.
  while (in->available() > 0) {
    int32_t n = in->read(chunk, 0, kReadAllChunk);
    // Ends the loop if data runs out before available() reaches 0. Bytes collected so far are
    // still returned, with any exception left pending.
    if (Application::getPendingException() || n <= 0) break;
    // write copies the bytes, so the same chunk can serve every pass.
    collected->write(chunk, 0, n);
  }
  // The collector is not closed, so this is a copy cut to exactly the bytes read.
  return collected->toByteArray();
}

// ---- FileOutputStreamImpl ----------------------------------------------------------------

void FileOutputStreamImpl::init(std::FILE* f) {
  java_io_OutputStream::init();
  file = f;
}

void FileOutputStreamImpl::finalize() { close(); }

void FileOutputStreamImpl::close() {
  if (!file) return;
  std::fclose(file);
  file = nullptr;
}

void FileOutputStreamImpl::write(int32_t b) {
  if (file) std::fputc(b & 0xFF, file);
}

void FileOutputStreamImpl::write(ByteArray* b, int32_t off, int32_t len) {
  if (len == 0 || !java_io_InputStream::checkRange(b, off, len, "write") || !file) return;
  std::fwrite(b->elements() + off, 1, size_t(len), file);
}

void FileOutputStreamImpl::write(ByteArray* b) {
  if (!nullCheck(b)) return;
  write(b, 0, b->length);
}

// ---- javax_microedition_io_File ------------------------------------------------------------

void javax_microedition_io_File::init(String* devicePath) {
  Object::init();
  path = nullCheck(devicePath) ? devicePath->toLowerCase() : nullptr;
}

std::string javax_microedition_io_File::devicePath() const {
  return path ? String::toNativeString(path) : std::string();
}

int32_t javax_microedition_io_File::exists() {
  // Existing means that it opens for reading as a regular file, so a folder counts as absent.
  std::FILE* f = openDeviceFile(devicePath(), "rb");
  if (!f) return 0;
  std::fclose(f);
  return 1;
}

java_util_Vector* javax_microedition_io_File::list() { return newObject<java_util_Vector>(); }

int32_t javax_microedition_io_File::fileSize() {
  std::FILE* f = openDeviceFile(devicePath(), "rb");
  if (!f) return 0;
  int32_t size = fseeko(f, 0, SEEK_END) == 0 ? clampToInt(ftello(f)) : 0;
  std::fclose(f);
  return size;
}

int32_t javax_microedition_io_File::create() {
  // Mode "w" also empties a file that is already there.
  std::FILE* f = openDeviceFile(devicePath(), "w");
  if (!f) return 0;
  std::fclose(f);
  return 1;
}

FileInputStreamImpl* javax_microedition_io_File::openInputStream() {
  std::FILE* f = openDeviceFile(devicePath(), "rb");
  if (!f) return nullptr;
  FileInputStreamImpl* s = newObject<FileInputStreamImpl>(f);
  // On success the stream owns the FILE; without a stream nothing else would close it.
  if (!s) std::fclose(f);
  return s;
}

FileOutputStreamImpl* javax_microedition_io_File::openOutputStream() {
  // Makes a missing file and empties an existing one, so writing starts at offset 0.
  std::FILE* f = openDeviceFile(devicePath(), "wb+");
  if (!f) return nullptr;
  FileOutputStreamImpl* s = newObject<FileOutputStreamImpl>(f);
  if (!s) std::fclose(f);
  return s;
}

ByteArray* javax_microedition_io_File::readAll() {
  FileInputStreamImpl* in = openInputStream();
  if (!in) return nullptr;
  ByteArray* bytes = FileInputStreamImpl::readAll(in);
  // The bytes are in their own array by now, so the descriptor is given back at once instead of
  // waiting for finalize.
  in->close();
  return bytes;
}

String* javax_microedition_io_File::getAppFolder() { return String::fromCString(wince::kAppDataFolder); }

String* javax_microedition_io_File::getProgramFilesFolder() {
  return String::fromCString("\\Program Files");
}
