// The media server program driven as the game drives it: a window of the
// game's class, the server started as a second program, and every command
// sent over the channel. Sound goes to a WAV file whose length tells how much
// was played.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/mediaserver/MediaFixture.h"
#include "tests/support/mediaserver/ServerProgram.h"
#include "protocol/MediaServerCopyData.h"
#include "tests/support/wince/scoped_env.h"
#include "wince/window.h"
#include "wince/host.h"


namespace mediatest {
namespace {

using namespace melodrome;
using namespace std::chrono_literals;

// The game's side: its main window, the server started with the test's temp
// folder and a WAV sink, and the commands.
class ServerTest : public MediaTest {
 protected:
  void SetUp() override {
    MediaTest::SetUp();
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = kGameWindowClass;
    RegisterClassW(&wc);
    game_ = CreateWindowExW(0, kGameWindowClass, kGameWindowTitle, 0, 0, 0, 480, 800, nullptr,
                            nullptr, nullptr, nullptr);
    ASSERT_NE(game_, nullptr);
    wav_ = path("out.wav");
    server_ = startServer();
    ASSERT_TRUE(server_->started());
    ASSERT_TRUE(eventually([&] { return (window_ = FindWindowW(kServerWindowName, kServerWindowName)); }));
  }
  void TearDown() override {
    if (server_ && server_->running()) {
      SendMessageW(window_, WM_CLOSE, 0, 0);
      server_->exitCode();
    }
    server_.reset();
    if (IsWindow(game_)) DestroyWindow(game_);
    MediaTest::TearDown();
  }

  std::unique_ptr<ServerProgram> startServer() {
    return std::make_unique<ServerProgram>(std::vector<std::string>{
        "KM_BACKEND=headless", "KM_TEMP_ROOT=" + folder_, "KM_AUDIO_SINK=wav:" + wav_});
  }

  LRESULT command(WPARAM id, int32_t code) { return SendMessageW(window_, WM_USER, id, code); }
  LRESULT copyData(WPARAM id, int32_t code, ULONG_PTR dwData, const std::u16string& file,
                   int32_t argument = 0) {
    MediaServerCopyData block{};
    block.command = code;
    block.argument = argument;
    std::memcpy(block.path, file.data(), std::min(file.size(), kPathUnits) * 2);
    COPYDATASTRUCT cds{dwData, sizeof block, &block};
    return SendMessageW(window_, WM_COPYDATA, id, reinterpret_cast<LPARAM>(&cds));
  }
  // Writes the sound as "soundN.ext" in the temp folder and opens it by its
  // device path, as the game does.
  LRESULT open(WPARAM id, const Bytes& sound, const char* ext) {
    std::string name = "sound" + std::to_string(id + 1) + "." + ext;
    write(name, sound);
    return copyData(id, MSG_OPEN, 1, utf16("\\temp\\" + name));
  }
  LRESULT loop(WPARAM id, ULONG_PTR count) { return copyData(id, MSG_SETLOOPCOUNT, count, u""); }

  // The frames in the WAV file (its size is whole frames after every write).
  size_t frames() {
    std::error_code ec;
    uintmax_t size = std::filesystem::file_size(wav_, ec);
    return ec || size < 44 ? 0 : static_cast<size_t>((size - 44) / 4);
  }
  // The frames once playing has stopped (the mixer runs on the server's
  // virtual clock, so a song takes little real time).
  size_t settled() {
    size_t last = frames();
    for (int i = 0; i < 80; i++) {  // at most 20 s
      std::this_thread::sleep_for(250ms);
      size_t now = frames();
      if (now == last) return now;
      last = now;
    }
    return last;
  }
  bool playing() {
    size_t before = frames();
    return eventually([&] { return frames() > before; });
  }

  HWND game_ = nullptr;
  HWND window_ = nullptr;
  std::string wav_;
  std::unique_ptr<ServerProgram> server_;
};

constexpr int kToneFrames = 10;  // 0.2 s of AMR
constexpr REFERENCE_TIME kTone = kToneFrames * 200000;
constexpr size_t kSlack = 2 * wince::audio::kStepFrames;

#define EXPECT_FRAMES(actual, expected) \
  EXPECT_NEAR(double(actual), double(expected), double(kSlack))

TEST_F(ServerTest, PlayStopPauseResumeWhereTheyStoppedAndPlayAtTheEndRewinds) {
  ASSERT_EQ(open(0, testSong(), "mid"), 0);
  EXPECT_EQ(command(0, MSG_PLAY), 0);
  EXPECT_EQ(command(0, MSG_GETSTATE), kStateRunning);
  size_t song = framesOf(kSongDuration);
  EXPECT_FRAMES(settled(), song);
  EXPECT_EQ(readWav(wav_).size(), 2 * frames());
  EXPECT_GT(rms(readWav(wav_), 0, song), 100.0);
  EXPECT_EQ(command(0, MSG_PLAY), 0);  // at the end: from the beginning
  EXPECT_FRAMES(settled(), 2 * song);

  // The clock of the server runs ahead while it plays, so the middle of the
  // song is reached by a seek; stop and pause keep that position.
  size_t rest = framesOf(kSongDuration - kSecondNote);
  size_t total = 2 * song;
  for (int32_t halt : {int32_t{MSG_STOP}, int32_t{MSG_PAUSE}}) {
    EXPECT_EQ(copyData(0, MSG_SETPOSITION, 1, u"", int32_t(kSecondNote / 10)),
              kSongDuration / 10);
    EXPECT_EQ(command(0, halt), 0);
    EXPECT_EQ(command(0, MSG_GETSTATE), halt == MSG_STOP ? kStateStopped : kStatePaused);
    EXPECT_EQ(command(0, MSG_PLAY), 0);
    total += rest;
    EXPECT_FRAMES(settled(), total) << halt;
  }
  // Position, duration and volume are not kept.
  for (int32_t code : {int32_t{MSG_GETPOSITION}, int32_t{MSG_GETDURATION}, int32_t{MSG_GETVOLUME},
                       int32_t{MSG_SETVOLUME}, int32_t{99}})
    EXPECT_EQ(command(0, code), 0) << code;
}

TEST_F(ServerTest, SetPositionSeeksInMicrosecondsAndAnswersTheStopPosition) {
  ASSERT_EQ(open(0, testSong(), "mid"), 0);
  EXPECT_EQ(copyData(0, MSG_SETPOSITION, 1, u"", int32_t(kSecondNote / 10)),
            kSongDuration / 10);
  EXPECT_EQ(command(0, MSG_GETSTATE), kStatePaused);
  EXPECT_EQ(command(0, MSG_PLAY), 0);
  EXPECT_FRAMES(settled(), framesOf(kSongDuration - kSecondNote));

  // A file that is no sound leaves a player without a graph to seek.
  ASSERT_EQ(open(1, Bytes{'n', 'o', 'p', 'e'}, "mid"), 0);
  EXPECT_EQ(copyData(1, MSG_SETPOSITION, 1, u"", 0), -1);
  EXPECT_EQ(command(1, MSG_PLAY), 0);
  EXPECT_EQ(loop(1, 3), 0);
  EXPECT_EQ(command(1, MSG_CLOSE), 0);
}

TEST_F(ServerTest, LoopCountPlaysTheSoundThatManyTimes) {
  size_t total = 0;
  WPARAM id = 0;
  for (int count : {2, 3, 5}) {
    ASSERT_EQ(open(id, amrTone(kToneFrames), "amr"), 0);
    EXPECT_EQ(loop(id, static_cast<ULONG_PTR>(count)), 0);
    EXPECT_EQ(command(id, MSG_PLAY), 0);
    total += count * framesOf(kTone);
    EXPECT_FRAMES(settled(), total) << count;
    // The loop thread has ended: a new loop count starts another.
    EXPECT_EQ(loop(id, 2), 0);
    EXPECT_EQ(command(id, MSG_PLAY), 0);
    total += 2 * framesOf(kTone);
    EXPECT_FRAMES(settled(), total) << count;
    id++;
  }
}

TEST_F(ServerTest, CloseEndsALoopingTrackAndLaterCommandsForItAreRefused) {
  ASSERT_EQ(open(0, amrTone(kToneFrames), "amr"), 0);
  EXPECT_EQ(loop(0, 100000), 0);
  EXPECT_EQ(loop(0, 100000), 0);  // one loop thread is running already
  EXPECT_EQ(command(0, MSG_PLAY), 0);
  ASSERT_TRUE(eventually([&] { return frames() > 5 * framesOf(kTone); }));
  EXPECT_EQ(command(0, MSG_CLOSE), 0);
  size_t atClose = settled();
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(frames(), atClose);
  EXPECT_EQ(command(0, MSG_GETSTATE), kStateClosed);
  EXPECT_EQ(command(0, MSG_CLOSE), 0);  // the game may close twice
  for (int32_t code : {MSG_PLAY, MSG_START, MSG_PAUSE, MSG_STOP})
    EXPECT_EQ(command(0, code), -1) << code;
  EXPECT_EQ(loop(0, 2), -1);
  EXPECT_EQ(frames(), atClose);
}

TEST_F(ServerTest, IdsShareTheTableModuloItsSizeAndAReopenEndsTheSlotsPlayer) {
  ASSERT_EQ(open(2, amrTone(kToneFrames), "amr"), 0);
  EXPECT_EQ(loop(2, 100000), 0);
  EXPECT_EQ(command(2, MSG_PLAY), 0);
  ASSERT_TRUE(playing());
  ASSERT_EQ(open(37, amrTone(kToneFrames), "amr"), 0);  // slot 2 again
  size_t atReopen = settled();
  EXPECT_EQ(command(2, MSG_GETSTATE), -1);
  EXPECT_EQ(command(2, MSG_PLAY), -1);
  EXPECT_EQ(command(37, MSG_PLAY), 0);
  EXPECT_FRAMES(settled(), atReopen + framesOf(kTone));
  // Hours of play: ids far past the table still work.
  for (WPARAM id : {WPARAM{1000}, WPARAM{0x7FFFFFFF}}) {
    ASSERT_EQ(open(id, amrTone(kToneFrames), "amr"), 0) << id;
    EXPECT_EQ(command(id, MSG_PLAY), 0);
    EXPECT_EQ(command(id, MSG_GETSTATE), kStateRunning);
  }
  EXPECT_EQ(command(37, MSG_GETSTATE), kStateRunning);
}

TEST_F(ServerTest, RefusesUnknownIdsBadBlocksAndPathsOutsideTheTempFolder) {
  // Ids that no open made, or that are not ids at all.
  for (WPARAM id : {WPARAM{0}, WPARAM{34}, WPARAM{0x80000000u}, ~WPARAM{0}}) {
    EXPECT_EQ(command(id, MSG_GETSTATE), -1) << id;
    EXPECT_EQ(command(id, MSG_PLAY), -1) << id;
    EXPECT_EQ(command(id, MSG_CLOSE), -1) << id;
    EXPECT_EQ(loop(id, 2), -1) << id;
  }
  write("sound1.mid", testSong());
  EXPECT_EQ(copyData(0x80000000u, MSG_OPEN, 1, u"\\temp\\sound1.mid"), -1);
  MediaServerCopyData block{};
  block.command = MSG_OPEN;
  COPYDATASTRUCT shortBlock{1, sizeof block - 2, &block};
  EXPECT_EQ(SendMessageW(window_, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&shortBlock)), -1);

  // Paths: outside the folder, through links, not files, not sounds.
  const std::string other = wince::makeTempFolder("km-server-other-");
  ASSERT_FALSE(other.empty());
  std::string outside = other + "/sound1.mid";
  std::ofstream(outside, std::ios::binary).write("MThd", 4);
  ASSERT_EQ(symlink(path("sound1.mid").c_str(), path("link.mid").c_str()), 0);
  ASSERT_EQ(symlink(other.c_str(), path("dir").c_str()), 0);
  ASSERT_EQ(mkdir(path("folder.mid").c_str(), 0700), 0);
  write("sound1.wav", testSong());
  std::u16string unterminated(kPathUnits, u'a');
  const std::u16string refused[] = {
      utf16(outside),
      u"\\temp\\..\\" + utf16(std::filesystem::path(other).filename().string()) + u"\\sound1.mid",
      u"\\temp\\link.mid",
      u"\\temp\\dir\\sound1.mid",
      u"\\temp\\folder.mid",
      u"\\temp\\sound1.wav",
      u"\\temp\\missing.mid",
      u"http://example.com/sound1.mid",
      u"file:///tmp/sound1.mid",
      u"sound1.mid",
      u"",
      unterminated,
  };
  for (const std::u16string& p : refused) {
    EXPECT_EQ(copyData(3, MSG_OPEN, 1, p), -1) << std::string(p.begin(), p.end());
    EXPECT_EQ(command(3, MSG_GETSTATE), -1);
  }
  // The same file by its device path and by its host path is taken.
  EXPECT_EQ(copyData(3, MSG_OPEN, 1, u"\\TEMP\\SOUND1.MID"), 0);
  EXPECT_EQ(copyData(4, MSG_OPEN, 1, utf16(path("sound1.mid"))), 0);
  EXPECT_EQ(command(4, MSG_GETSTATE), kStateStopped);
  std::error_code ec;
  std::filesystem::remove_all(other, ec);
}

TEST_F(ServerTest, ASecondServerEndsWithZeroAndTheFirstGoesOn) {
  std::unique_ptr<ServerProgram> second = startServer();
  ASSERT_TRUE(second->started());
  EXPECT_EQ(second->exitCode(), 0);
  ASSERT_EQ(open(0, amrTone(kToneFrames), "amr"), 0);
  EXPECT_EQ(command(0, MSG_GETSTATE), kStateStopped);
}

TEST_F(ServerTest, EndsWithOneOnClose) {
  SendMessageW(window_, WM_CLOSE, 0, 0);
  EXPECT_EQ(server_->exitCode(), 1);
  EXPECT_EQ(FindWindowW(kServerWindowName, kServerWindowName), nullptr);
}

// No message at all: the server watches for the game's window and ends with
// 0 on its own, about a second after the window went (or after its start,
// when there never was one).
TEST_F(ServerTest, EndsWithZeroByItselfOnceTheGameWindowIsGone) {
  ASSERT_EQ(open(0, amrTone(kToneFrames), "amr"), 0);
  DestroyWindow(game_);
  EXPECT_EQ(server_->exitCode(), 0);
  EXPECT_EQ(FindWindowW(kServerWindowName, kServerWindowName), nullptr);
}

TEST_F(ServerTest, StartedWithoutTheGameItEndsWithZeroByItself) {
  TempFolder alone;  // a channel folder where neither the game nor a server is
  ServerProgram server({"KM_BACKEND=headless", "KM_TEMP_ROOT=" + folder_, "KM_IPC_ROOT=" + alone.path(),
                        "KM_AUDIO_SINK=null"});
  ASSERT_TRUE(server.started());
  EXPECT_EQ(server.exitCode(), 0);
  std::error_code ec;
  EXPECT_TRUE(std::filesystem::is_empty(alone.path(), ec)) << "it left its endpoint behind";
}

TEST_F(ServerTest, EndsWithZeroAtItsNextQueuedMessageOnceTheGameWindowIsGone) {
  ASSERT_EQ(open(0, amrTone(kToneFrames), "amr"), 0);
  EXPECT_EQ(loop(0, 100000), 0);
  EXPECT_EQ(command(0, MSG_PLAY), 0);
  DestroyWindow(game_);
  PostMessageW(window_, WM_NULL, 0, 0);
  EXPECT_EQ(server_->exitCode(), 0);
  EXPECT_EQ(FindWindowW(kServerWindowName, kServerWindowName), nullptr);
}

}  // namespace
}  // namespace mediatest
