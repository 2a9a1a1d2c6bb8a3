// The engine demo program end to end: the frame hashes of its first 60
// frames against tests/engine/engine-demo.expected, and its data root and
// picture options.
//
// The expected hashes change whenever anything the demo draws changes on
// purpose; regenerate them from a build folder with
//   bin/engine-demo --frames 60 > ../main/tests/engine/engine-demo.expected
// (that is, `engine-demo --frames 60` into this file) and review the change.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "wince/host.h"

namespace {

namespace fs = std::filesystem;

struct Result {
  int code = -1;
  std::string out, err;
};

class EngineDemo : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = wince::makeTempFolder("km-engine-demo-");
    ASSERT_FALSE(folder_.empty());
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }

  // Runs the program built beside the tests with `args`.
  Result run(const std::string& args) {
    const std::string out = folder_ + "/.out", err = folder_ + "/.err";
    const std::string command = "'" + wince::programFolder() + "/../../bin/engine-demo' " + args +
                                " > '" + out + "' 2> '" + err + "' < /dev/null";
    Result r;
    const int status = std::system(command.c_str());
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = read(out);
    r.err = read(err);
    return r;
  }
  static std::string read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  static std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
  }

  std::string folder_;
};

TEST_F(EngineDemo, SixtyFramesHaveTheExpectedHashes) {
  const Result r = run("--frames 60");
  ASSERT_EQ(r.code, 0) << r.err;
  const std::string expected =
      read((fs::path(__FILE__).parent_path() / "engine-demo.expected").string());
  ASSERT_FALSE(expected.empty()) << "no expected hashes beside the test";
  const std::vector<std::string> got = lines(r.out), want = lines(expected);
  ASSERT_EQ(got.size(), 60u) << r.out;
  for (size_t i = 0; i < want.size() && i < got.size(); ++i) {
    EXPECT_EQ(got[i], want[i]) << "frame " << i;
  }
  EXPECT_EQ(got.size(), want.size());
  // The log went to standard error, and no part of the engine complained.
  EXPECT_NE(r.err.find("Application::init"), std::string::npos) << r.err;
  for (const char* complaint : {"refused", "NullPointer", "ArrayIndexOutOfBounds", "stacktrace"}) {
    EXPECT_EQ(r.err.find(complaint), std::string::npos) << r.err;
  }
}

// The data root that --make-data writes renders the same frames, and --png
// writes one picture a frame.
TEST_F(EngineDemo, MadeDataAndPictures) {
  const Result made = run("--make-data '" + folder_ + "/root'");
  ASSERT_EQ(made.code, 0) << made.err;
  EXPECT_TRUE(fs::is_regular_file(folder_ + "/root/Vantorel/Kestrelmoor/data.bar")) << made.out;
  const Result own = run("--frames 3");
  const Result fromRoot =
      run("--frames 3 --data '" + folder_ + "/root' --png '" + folder_ + "/png'");
  ASSERT_EQ(fromRoot.code, 0) << fromRoot.err;
  EXPECT_EQ(fromRoot.out, own.out);
  for (const char* name : {"frame-0000.png", "frame-0001.png", "frame-0002.png"}) {
    EXPECT_GT(fs::file_size(folder_ + "/png/" + name), 1000u) << name;
  }
  EXPECT_FALSE(fs::exists(folder_ + "/png/frame-0003.png"));
}

TEST_F(EngineDemo, WrongCommandLines) {
  for (const char* args : {"--frames", "--frames x", "--frames -1", "--colour red"}) {
    const Result r = run(args);
    EXPECT_EQ(r.code, 2) << args;
    EXPECT_NE(r.err.find("usage: engine-demo"), std::string::npos) << args;
    EXPECT_EQ(r.out, "") << args;
  }
  const Result r = run("--data '" + folder_ + "/none' --frames 1");
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("engine-demo: "), std::string::npos) << r.err;
}

}  // namespace
