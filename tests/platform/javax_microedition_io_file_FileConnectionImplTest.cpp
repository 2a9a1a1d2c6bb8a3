// The file connection inside a temporary data root and temp root: the
// folders made at open, exists, create, fileSize and mkdir, and the refusal
// of everything outside the two roots.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/io/javax_microedition_io_Connection.h"
#include "platform/io/javax_microedition_io_Connector.h"
#include "platform/io/javax_microedition_io_file_FileConnectionImpl.h"
#include "runtime/io/java_io_InputStream.h"
#include "tests/support/platform/ConnectionTestSupport.h"
#include "tests/support/wince/scoped_env.h"

namespace {

using namespace conn_test;
using FileConnection = javax_microedition_io_file_FileConnection;
namespace fs = std::filesystem;

class FileConnectionTest : public ConnectionTest {
 protected:
  FileConnectionTest() {
    data_ = folder_.path() + "/data";
    temp_ = folder_.path() + "/temp";
    outside_ = folder_.path() + "/outside";
    fs::create_directories(data_);
    fs::create_directories(temp_);
    fs::create_directories(outside_);
    ::chmod(temp_.c_str(), 0700);
    env_.set("KM_DATA_ROOT", data_.c_str()).set("KM_TEMP_ROOT", temp_.c_str()).reload();
  }

  // Goes in through Connector and then asks the object for its interface. It returns a value, so
  // it can use only EXPECT: a null object is reported, the test runs on, and the caller gets null.
  FileConnection* open(const std::string& url) {
    Object* c = javax_microedition_io_Connector::open(str(url.c_str()));
    EXPECT_NE(c, nullptr);
    // A null object counts as class 0 here, so the comparison fails instead of the call crashing.
    EXPECT_EQ(c ? c->classId() : 0, cid::javax_microedition_io_file_FileConnectionImpl);
    return c ? static_cast<FileConnection*>(
                   c->getInterface(cid::javax_microedition_io_file_FileConnection))
             : nullptr;
  }
  // Needs a connection that came from open and is not null: the cast to the implementation is not
  // checked here.
  static std::string pathOf(FileConnection* f) {
    return text(static_cast<javax_microedition_io_file_FileConnectionImpl*>(f)->path);
  }
  static std::string directoryOf(FileConnection* f) {
    return text(static_cast<javax_microedition_io_file_FileConnectionImpl*>(f)->directory);
  }
  // The stream is a temporary, closed at the end of the statement, so the bytes can be seen by the
  // next line. An existing file is replaced; the parent folder must already be there.
  static void write(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  // Every entry below a folder, as relative paths.
  static std::vector<std::string> entries(const std::string& folder) {
    std::vector<std::string> all;
    for (const auto& e : fs::recursive_directory_iterator(folder))
      all.push_back(fs::relative(e.path(), folder).string());
    // Directory iteration has no fixed order, so the list is sorted before a test compares it.
    std::sort(all.begin(), all.end());
    return all;
  }

  // Declared before env_, so it is destroyed after it.
  TempFolder folder_;
  ScopedEnv env_;
  std::string data_, temp_, outside_;
};

TEST_F(FileConnectionTest, OpeningMakesTheFoldersOnTheWay) {
  fs::create_directories(data_ + "/x");
  write(data_ + "/x/keep.txt", "kept");
  // Only the part before the last separator is made: x is there already, y is new and z.dat is
  // left out.
  FileConnection* f = open("file:///Program Files/x/y/z.dat");
  EXPECT_EQ(pathOf(f), "\\Program Files\\x\\y\\z.dat");
  EXPECT_EQ(directoryOf(f), "\\Program Files\\x\\y");
  EXPECT_TRUE(fs::is_directory(data_ + "/x/y"));
  // The full list shows two things at once: z.dat was not made, and the file already in x was left
  // alone.
  EXPECT_EQ(entries(data_), (std::vector<std::string>{"x", "x/keep.txt", "x/y"}));
  EXPECT_FALSE(f->exists());
  // -1 means no file; an empty file answers 0, as the next test shows.
  EXPECT_EQ(f->fileSize(), -1);

  // A trailing '/' makes the last folder too, and the path keeps its '\'.
  f = open("file:///temp/a/");
  EXPECT_EQ(pathOf(f), "\\temp\\a\\");
  EXPECT_TRUE(fs::is_directory(temp_ + "/a"));
  EXPECT_FALSE(f->exists());  // a folder is no file
  EXPECT_EQ(f->fileSize(), -1);
}

TEST_F(FileConnectionTest, CreateExistsAndFileSize) {
  // The folder save does not exist yet. Opening makes it, and create then has a place for the
  // file.
  FileConnection* f = open("file:///Program Files/save/slot1.bin");
  EXPECT_FALSE(f->exists());
  f->create();
  EXPECT_TRUE(f->exists());
  EXPECT_EQ(f->fileSize(), 0);
  // Written from the host's side while the connection is open: the answer 12 shows that the size
  // is read at the call and not remembered from create.
  write(data_ + "/save/slot1.bin", "twelve bytes");
  EXPECT_EQ(f->fileSize(), 12);
  f->create();  // an existing file is emptied
  EXPECT_EQ(fs::file_size(data_ + "/save/slot1.bin"), 0u);

  // Names match the existing entries ignoring case.
  write(data_ + "/save/Other.TXT", "abc");
  // Both the folder and the file differ in case from what is on disk; the 3 is the length of
  // "abc", so the existing file was found.
  EXPECT_EQ(open("file:///program files/SAVE/other.txt")->fileSize(), 3);
}

TEST_F(FileConnectionTest, MkdirMakesTheDirectoryFieldNotThePath) {
  FileConnection* f = open("file:///temp/d/e/f");
  EXPECT_TRUE(fs::is_directory(temp_ + "/d/e"));
  // Opening already made d/e, so it is removed to leave mkdir something to do.
  fs::remove_all(temp_ + "/d");
  rt::LogCapture quiet;
  f->mkdir();  // its parent is gone: nothing is made
  EXPECT_FALSE(fs::exists(temp_ + "/d"));
  fs::create_directories(temp_ + "/d");
  // With d back in place only one level is missing, and mkdir makes e. It does not make f, the
  // last part of the path.
  f->mkdir();
  EXPECT_TRUE(fs::is_directory(temp_ + "/d/e"));
  EXPECT_FALSE(fs::exists(temp_ + "/d/e/f"));
  EXPECT_FALSE(f->isDirectory());
}

TEST_F(FileConnectionTest, NothingOutsideTheRootsIsTouched) {
  write(outside_ + "/victim.txt", "precious");
  const std::string outsideFromRoot = "file://" + outside_ + "/victim.txt";
  // outside lies beside data and temp, so a ".." resolved on the host would reach the victim:
  // data/../outside/victim.txt is the real file. The form with "a/../.." first climbs back to the
  // root and then out of it.
  const std::string urls[] = {
      "file:///x/y/z.dat",                            // no device folder
      outsideFromRoot,                                // a host path
      "file:///Program Files/../outside/victim.txt",  // up and out
      "file:///temp/../outside/victim.txt",
      "file:///Program Files/a/../../outside/victim.txt",
      "file:relative/name.txt",  // kept as it is: not a device path
  };
  for (const std::string& url : urls) {
    SCOPED_TRACE(url);
    // A new capture for each URL, begun before open, so each one must cause its own "refused"
    // line.
    rt::LogCapture log;
    FileConnection* f = open(url);
    // Opening a refused URL still answers a connection; it is the later calls on it that find no
    // file.
    ASSERT_NE(f, nullptr);
    f->create();
    f->mkdir();
    EXPECT_FALSE(f->exists());
    EXPECT_EQ(f->fileSize(), -1);
    EXPECT_NE(log.text().find("refused"), std::string::npos) << log.text();
  }
  EXPECT_EQ(entries(outside_), std::vector<std::string>{"victim.txt"});
  // The contents are compared as well as the name, because create empties a file that it reaches.
  std::ifstream in(outside_ + "/victim.txt");
  std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(content, "precious");
  // The folders made inside the roots on the way stay inside them.
  for (const std::string& e : entries(data_)) EXPECT_EQ(e.find(".."), std::string::npos) << e;
}

TEST_F(FileConnectionTest, ALinkInTheRootIsNotFollowed) {
  write(outside_ + "/victim.txt", "precious");
  fs::create_symlink(outside_ + "/victim.txt", data_ + "/link.txt");
  ::mkfifo((data_ + "/pipe").c_str(), 0600);
  // Both names lie inside the root but neither is a regular file. Opening a pipe for writing alone
  // normally waits for a reader, so a create that did so would hang here.
  for (const char* url : {"file:///Program Files/link.txt", "file:///Program Files/pipe"}) {
    SCOPED_TRACE(url);
    FileConnection* f = open(url);
    EXPECT_FALSE(f->exists());
    EXPECT_EQ(f->fileSize(), -1);
    f->create();
  }
  // "precious" is 8 bytes; a create that followed the link would have left 0.
  EXPECT_EQ(fs::file_size(outside_ + "/victim.txt"), 8u);
  EXPECT_TRUE(fs::is_fifo(data_ + "/pipe"));
}

TEST_F(FileConnectionTest, TheRestOfTheInterfaceAnswersConstants) {
  FileConnection* f = open("file:///temp/c.txt");
  // The file really exists, so the constants below cannot be explained by a missing one.
  f->create();
  java_io_InputStream* in = f->openInputStream();
  ASSERT_NE(in, nullptr);
  EXPECT_EQ(in->classId(), cid::java_io_InputStream);
  // The file is empty, so by Java's convention a stream on it would answer -1 at once.
  EXPECT_EQ(in->read(), 0);  // not the file's stream
  java_io_DataInputStream* data = f->openDataInputStream();
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->in, nullptr);
  EXPECT_FALSE(f->isOpen());
  EXPECT_FALSE(f->canRead());
  EXPECT_EQ(f->openOutputStream(0), nullptr);
  EXPECT_EQ(f->totalSize(), 0);
  Object* listing = f->list();
  ASSERT_NE(listing, nullptr);
  EXPECT_EQ(listing->classId(), cid::Object);
  EXPECT_EQ(f->getName(), nullptr);
  EXPECT_EQ(f->lastModified(), 0);
  f->deleteFile();
  // deleteFile leaves the file on disk.
  EXPECT_TRUE(fs::exists(temp_ + "/c.txt"));

  // close forgets the path: the file is no longer reached.
  f->close();
  EXPECT_EQ(pathOf(f), "(null)");
  rt::LogCapture quiet;
  // The file is still on disk, so false here comes from the forgotten path.
  EXPECT_FALSE(f->exists());
  EXPECT_EQ(f->fileSize(), -1);
}

}  // namespace
