// The resource archive on disk: lookups by name, the defined results for a
// missing, empty or broken archive, ".bar" files of their own and the names
// they may have, the file natives, and the retry when the process runs out of
// file descriptors.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/wince/scoped_env.h"
#include "tests/support/runtime/RuntimeTestSupport.h"
#include "tests/support/runtime/RawArchiveIndex.h"
#include "kit/Bytes.h"
#include "kit/DataRoot.h"
#include "runtime/core/StaticClass.h"
#include "runtime/io/javax_microedition_io_File.h"
#include "runtime/io/java_io_InputStream.h"
#include "runtime/io/ResourceArchive.h"
#include "runtime/util/java_util_Vector.h"
#include "runtime/lang/String.h"

namespace rt {
namespace {

using rawarchive::Bytes;

using rawarchive::RawEntry;
using rawarchive::rawIndex;

// A well-formed archive of (name, data) pairs.
Bytes archiveOf(const std::vector<std::pair<std::string, std::string>>& files) {
  int32_t offset = 2;
  for (const auto& f : files) offset += 2 + int32_t(f.first.size()) + 8;
  std::vector<RawEntry> entries;
  for (const auto& f : files) {
    entries.push_back({f.first, offset, int32_t(f.second.size())});
    offset += int32_t(f.second.size());
  }
  Bytes out = rawIndex(int(files.size()), entries);
  for (const auto& f : files) out.insert(out.end(), f.second.begin(), f.second.end());
  return out;
}

class Archive : public RuntimeTest {
 protected:
  void SetUp() override {
    ASSERT_FALSE(root_.path().empty());
    env_.set("KM_DATA_ROOT", root_.path().c_str()).reload();
    RuntimeTest::SetUp();
  }
  void TearDown() override {
    EXPECT_EQ(Application::getPendingException(), nullptr);
    RuntimeTest::TearDown();
  }

  void install(const Bytes& archive) { kit::installArchive(root_.path(), archive); }
  // A file of its own in the application folder.
  void writeAppFile(const std::string& relative, const std::string& text) {
    std::filesystem::path p = std::filesystem::path(kit::appFolderIn(root_.path())) / relative;
    std::filesystem::create_directories(p.parent_path());
    kit::writeFile(p.string(), Bytes(text.begin(), text.end()));
  }

  // The whole resource as text, or "<none>".
  static std::string resource(const char* name) {
    java_io_InputStream* in = ResourceArchive::getResourceAsStream(String::fromCString(name));
    if (!in) return "<none>";
    std::string text;
    for (int c; (c = in->read()) >= 0;) text.push_back(char(c));
    in->close();
    return text;
  }

  TempFolder root_;
  ScopedEnv env_;
};

TEST_F(Archive, NamesMatchIgnoringCaseAfterOneLeadingSlash) {
  install(archiveOf({{"constants.bin", "C"}, {"gfx/Ui.pack", "U"}, {"a", "A"}}));
  const std::pair<const char*, const char*> cases[] = {
      {"/constants.bin", "C"}, {"constants.bin", "C"},   {"/CONSTANTS.BIN", "C"},
      {"Constants.Bin", "C"},  {"/gfx/ui.PACK", "U"},    {"/a", "A"},
      {"//constants.bin", "<none>"}, {"/constants.bin ", "<none>"}, {"constants", "<none>"},
      {"", "<none>"},          {"/", "<none>"},
  };
  for (auto [name, expected] : cases) EXPECT_EQ(resource(name), expected) << name;
}

TEST_F(Archive, TwoStreamsOfOneEntryReadOnTheirOwn) {
  install(archiveOf({{"x", "abc"}}));
  String* name = String::fromCString("/x");
  java_io_InputStream* first = ResourceArchive::getResourceAsStream(name);
  java_io_InputStream* second = ResourceArchive::getResourceAsStream(name);
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->read(), 'a');
  EXPECT_EQ(first->read(), 'b');
  EXPECT_EQ(second->read(), 'a');
  EXPECT_EQ(first->available(), 1);
  first->close();
  second->close();
}

TEST_F(Archive, BrokenArchivesGiveTheirDefinedIndex) {
  // Every entry found here is byte 1 of the archive: the low byte of the count.
  Bytes truncated = rawIndex(2, {{"one", 1, 1}, {"two", 1, 1}});
  truncated.resize(2 + 13 + 4);  // inside entry 2
  Bytes pastEnd = rawIndex(2, {{"one", 1, 1}, {"far", 20, 1000}});
  Bytes negative = rawIndex(-1, {{"one", 1, 1}});
  Bytes badName = rawIndex(3, {{"one", 1, 1}, {"\xC3", 1, 1}, {"two", 1, 1}});
  struct Case {
    const char* what;
    Bytes archive;
    const char* one;  // what "/one" gives
    const char* logged;
  };
  const Case cases[] = {
      {"empty index", rawIndex(0, {}), "<none>", nullptr},
      {"no count", Bytes{0x00}, "<none>", "no entry count"},
      {"negative count", negative, "<none>", "negative entry count"},
      {"cut inside an entry", truncated, "\x02", "the index ends inside entry 1"},
      {"entry past the end", pastEnd, "\x02", "does not lie within the archive"},
      {"bad name", badName, "\x03", "not valid modified UTF-8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    install(c.archive);
    StaticClass::getInstance()->setRef(StaticClass::kArchiveFileWord, nullptr);  // read anew
    LogCapture log;
    EXPECT_EQ(resource("/one"), c.one);
    EXPECT_EQ(resource("/two"), "<none>");
    EXPECT_EQ(resource("/far"), "<none>");
    if (c.logged) {
      EXPECT_NE(log.text().find(c.logged), std::string::npos) << log.text();
    }
  }
}

TEST_F(Archive, AMissingArchiveIsLoggedOnceAndFindsNothing) {
  LogCapture log;
  EXPECT_EQ(resource("/constants.bin"), "<none>");
  EXPECT_EQ(resource("/app.jad"), "<none>");
  std::string text = log.text();
  // The path as written, and the host path the user would make.
  const std::string line = "cannot open the archive \\Program Files\\Vantorel\\Kestrelmoor\\data.bar (" +
                           root_.path() + "/Vantorel/Kestrelmoor/data.bar: No such file or directory)";
  size_t first = text.find(line);
  ASSERT_NE(first, std::string::npos) << text;
  EXPECT_EQ(text.find("cannot open the archive", first + 1), std::string::npos);
  // The index is not read again, even once the file exists.
  install(archiveOf({{"app.jad", "J"}}));
  EXPECT_EQ(resource("/app.jad"), "<none>");
}

// A folder where the archive should be is no archive of any size.
TEST_F(Archive, AFolderInPlaceOfTheArchiveIsNotAFile) {
  std::filesystem::create_directories(kit::archivePathIn(root_.path()));
  LogCapture log;
  EXPECT_EQ(resource("/app.jad"), "<none>");
  const std::string text = log.text();
  EXPECT_NE(text.find("data.bar: not a file); no resource can be found"), std::string::npos) << text;
  EXPECT_EQ(text.find("entry count"), std::string::npos) << text;
}

TEST_F(Archive, AnEntryWhoseDataIsGoneEndsWithEof) {
  install(archiveOf({{"x", std::string(100, 'x')}}));
  ResourceArchive::loadIndex();
  // The archive is cut after its index was read.
  std::filesystem::resize_file(kit::archivePathIn(root_.path()), 20);
  java_io_InputStream* in = ResourceArchive::getResourceAsStream(String::fromCString("/x"));
  ASSERT_NE(in, nullptr);
  auto* data = newObject<java_io_DataInputStream>(in);
  data->readFully(ByteArray::newArray(100));
  Object* e = Application::getPendingException();
  Application::setPendingException(nullptr);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->classId(), cid::java_io_EOFException);
  data->close();
}

TEST_F(Archive, BarNamesAreFilesOfTheApplicationFolderFirst) {
  install(archiveOf({{"sub.bar", "archive"}, {"gone.bar", "archive"}, {"up.bar", "archive"}}));
  writeAppFile("sub.bar", "file");
  writeAppFile("levels/L1.bar", "level");
  writeAppFile("SHOUT.bar", "shout");
  EXPECT_EQ(resource("/sub.bar"), "file");
  EXPECT_EQ(resource("sub.bar"), "file");
  EXPECT_EQ(resource("/levels/L1.bar"), "level");
  EXPECT_EQ(resource("/shout.bar"), "shout");   // found ignoring case
  EXPECT_EQ(resource("/gone.bar"), "archive");  // no such file
  EXPECT_EQ(resource("/sub.BAR"), "archive");   // ".bar" is matched exactly
}

TEST_F(Archive, BarNamesOutsideTheApplicationFolderAreRefused) {
  install(archiveOf({{"up.bar", "archive"}}));
  writeAppFile("../up.bar", "outside");  // beside the application folder
  const char* refused[] = {"/../up.bar", "../up.bar",  "/levels/../../up.bar", "//up.bar",
                           "\\up.bar",   "C:\\up.bar", "/./up.bar"};
  for (const char* name : refused) {
    LogCapture log;
    EXPECT_EQ(resource(name), "<none>") << name;
    EXPECT_NE(log.text().find("is refused"), std::string::npos) << name;
  }
  EXPECT_EQ(ResourceArchive::subPackDevicePath(u"/a/b.bar"),
            "\\Program Files\\Vantorel\\Kestrelmoor\\a\\b.bar");
  EXPECT_EQ(ResourceArchive::subPackDevicePath(u"/a//b.bar"),
            "\\Program Files\\Vantorel\\Kestrelmoor\\a\\b.bar");
  EXPECT_EQ(ResourceArchive::subPackDevicePath(u"/\u0100.bar"), "");
}

using Files = Archive;

javax_microedition_io_File* fileOf(const char* devicePath) {
  return newObject<javax_microedition_io_File>(String::fromCString(devicePath));
}

TEST_F(Files, NativesWorkOnDevicePathsOnly) {
  javax_microedition_io_File* f = fileOf("\\Program Files\\Vantorel\\Kestrelmoor\\Save.DAT");
  EXPECT_EQ(f->devicePath(), "\\program files\\vantorel\\kestrelmoor\\save.dat");
  EXPECT_EQ(f->exists(), 0);
  EXPECT_EQ(f->create(), 0);  // the folder is missing
  writeAppFile("other", "");
  EXPECT_EQ(f->create(), 1);
  EXPECT_EQ(f->exists(), 1);
  FileOutputStreamImpl* out = f->openOutputStream();
  ASSERT_NE(out, nullptr);
  ByteArray* hello = ByteArray::newArray(5);
  for (int i = 0; i < 5; ++i) ByteArray::set(hello, i, int8_t("hello"[i]));
  out->write(hello);
  out->write('!');
  out->close();
  EXPECT_EQ(f->fileSize(), 6);
  ByteArray* all = f->readAll();
  ASSERT_NE(all, nullptr);
  EXPECT_EQ(all->length, 6);
  EXPECT_EQ(f->create(), 1);  // truncates
  EXPECT_EQ(f->fileSize(), 0);
  EXPECT_EQ(f->availableSize(), 0x7FFFFFFF);
  java_util_Vector* listing = f->list();
  ASSERT_NE(listing, nullptr);
  EXPECT_EQ(listing->elementCount, 0);
  // A folder under the name is no file.
  writeAppFile("folder.dat/inside", "");
  javax_microedition_io_File* folder = fileOf("\\Program Files\\Vantorel\\Kestrelmoor\\folder.dat");
  EXPECT_EQ(folder->exists(), 0);
  EXPECT_EQ(folder->fileSize(), 0);
  EXPECT_EQ(folder->openInputStream(), nullptr);
  EXPECT_EQ(folder->readAll(), nullptr);
  for (const char* outside : {"/etc/passwd", "\\windows\\x", "\\program files\\..\\x", "relative"}) {
    EXPECT_EQ(fileOf(outside)->exists(), 0) << outside;
    EXPECT_EQ(fileOf(outside)->openInputStream(), nullptr) << outside;
  }
}

__attribute__((noinline)) void openAndDrop(int n) {
  String* name = String::fromCString("/x");
  for (int i = 0; i < n; ++i) ASSERT_NE(ResourceArchive::getResourceAsStream(name), nullptr) << i;
}

TEST_F(Archive, OutOfFileDescriptorsCollectsAndRetries) {
  install(archiveOf({{"x", "abc"}}));
  ASSERT_EQ(resource("/x"), "abc");
  // The collector learns the stack's bounds from /proc once: not while the
  // descriptors are gone.
  collect(om);
  rlimit old;
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &old), 0);
  // Count the descriptors in use, then allow only a few more.
  int used = 0;
  for (const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) (void)e, ++used;
  rlimit tight = old;
  tight.rlim_cur = rlim_t(used + 8);
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &tight), 0);
  // Streams that are dropped without a close keep their files until they are
  // collected: more opens than descriptors work all the same.
  openAndDrop(40);
  setrlimit(RLIMIT_NOFILE, &old);
}

}  // namespace
}  // namespace rt
