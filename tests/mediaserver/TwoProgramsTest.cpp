// The game's side and the media server as the two programs they are: this
// process holds a runtime, the game's main window and the media-server
// players made by the media Manager; Melodrome.bin runs beside it with the
// same temp folder and channel folder and plays into a WAV file, which tells
// what reached it. Every step between them crosses the channel as the real
// block and message numbers, so a fault in either end's protocol shows as a
// wrong state, a wrong length or silence.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "tests/support/mediaserver/MediaFixture.h"
#include "tests/support/mediaserver/ServerProgram.h"
#include "protocol/MediaServerCopyData.h"
#include "platform/media/MediaServerPlayer.h"
#include "platform/media/javax_microedition_media_Manager.h"
#include "platform/media/javax_microedition_media_Player.h"
#include "runtime/io/java_io_InputStream.h"
#include "runtime/lang/String.h"
#include "tests/support/runtime/RuntimeContext.h"
#include "tests/support/wince/scoped_env.h"
#include "wince/window.h"


namespace {

using namespace std::chrono_literals;
using namespace melodrome;
using mediatest::Bytes;
using Player = javax_microedition_media_Player;

// Generous for the sanitizer builds: the server there opens a synthesizer
// and renders a song many times slower. Nothing waits this long when it works.
constexpr auto kLimit = 120s;

// The bounded wait with the generous limit.
template <typename F>
bool waitLong(F done) {
  return melodrome::eventually(done, kLimit);
}

class TwoProgramsTest : public rt::RuntimeTest {
 protected:
  void SetUp() override {
    rt::RuntimeTest::SetUp();
    ASSERT_FALSE(folder_.path().empty());
    temp_ = folder_.path() + "/temp";
    wav_ = folder_.path() + "/melodrome.wav";
    // Both programs map "\temp" onto the same folder; replies may be slow
    // under a sanitizer, so this side waits longer for them.
    env_.set("KM_TEMP_ROOT", temp_.c_str()).set("KM_IPC_TIMEOUT", "60000").reload();
    ASSERT_TRUE(wince::prepareTempRoot(true));
    const char* ipcRoot = std::getenv("KM_IPC_ROOT");
    ASSERT_NE(ipcRoot, nullptr);

    // The game's window first: without it the server ends by itself within
    // about a second.
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = kGameWindowClass;
    RegisterClassW(&wc);
    game_ = CreateWindowExW(0, kGameWindowClass, kGameWindowTitle, 0, 0, 0, 480, 800, nullptr,
                            nullptr, nullptr, nullptr);
    ASSERT_NE(game_, nullptr);

    server_ = std::make_unique<ServerProgram>(std::vector<std::string>{
        "KM_BACKEND=headless", "KM_TEMP_ROOT=" + temp_, "KM_IPC_ROOT=" + std::string(ipcRoot),
        "KM_AUDIO_SINK=wav:" + wav_});
    ASSERT_TRUE(server_->started());
    ASSERT_TRUE(waitLong([] { return FindWindowW(kServerWindowName, kServerWindowName) != nullptr; }))
        << "the server's window did not appear";
  }
  void TearDown() override {
    if (server_ && server_->running()) {
      if (HWND w = FindWindowW(kServerWindowName, kServerWindowName)) SendMessageW(w, WM_CLOSE, 0, 0);
      server_->exitCode(kLimit);
    }
    server_.reset();
    if (game_ && IsWindow(game_)) DestroyWindow(game_);
    om->gc(ObjectManager::kFreeAll);  // players left by a failed case are closed here
    rt::RuntimeTest::TearDown();
  }

  // A player made by the Manager over the bytes, as the game makes its sounds.
  static Object* create(const Bytes& bytes, const char* type) {
    ByteArray* array = ByteArray::newArray(static_cast<int32_t>(bytes.size()));
    if (!array) return nullptr;
    std::memcpy(array->elements(), bytes.data(), bytes.size());
    return javax_microedition_media_Manager::createPlayer(
        newObject<java_io_ByteArrayInputStream>(array), String::fromCString(type));
  }

  // The frames the server has written so far (the header is kept valid, so
  // the size is whole frames after every write).
  size_t frames() const {
    std::error_code ec;
    const uintmax_t size = std::filesystem::file_size(wav_, ec);
    return ec || size < 44 ? 0 : static_cast<size_t>((size - 44) / 4);
  }
  // Waits until at least `expected` frames (less the slack) are written and
  // the file then stops growing; the frames it holds.
  size_t playedUpTo(size_t expected) const {
    waitLong([&] { return frames() + kSlack >= expected; });
    size_t last = frames();
    for (int quiet = 0; quiet < 4;) {  // a second without growth
      std::this_thread::sleep_for(250ms);
      const size_t now = frames();
      quiet = now == last ? quiet + 1 : 0;
      last = now;
    }
    return last;
  }
  std::vector<std::string> soundFiles() const {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(temp_, ec))
      names.push_back(e.path().filename().string());
    return names;
  }

  static constexpr size_t kSlack = 2 * wince::audio::kStepFrames;

  TempFolder folder_;
  ScopedEnv env_;
  std::string temp_;
  std::string wav_;
  HWND game_ = nullptr;
  std::unique_ptr<ServerProgram> server_;
};

#define EXPECT_FRAMES(actual, expected) \
  EXPECT_NEAR(double(actual), double(expected), double(kSlack))

TEST_F(TwoProgramsTest, MidiAndAmrMadeByTheManagerPlayInTheServerUntilItIsClosed) {
  constexpr int kToneFrames = 10;  // 0.2 s of AMR
  constexpr REFERENCE_TIME kTone = kToneFrames * 200000;
  const Bytes song = mediatest::testSong();
  const Bytes tone = mediatest::amrTone(kToneFrames);
  const size_t songFrames = mediatest::framesOf(mediatest::kSongDuration);
  const size_t toneFrames = mediatest::framesOf(kTone);

  Object* midiObject = create(song, "audio/midi");
  Object* amrObject = create(tone, "audio/amr");
  auto* midi = dynamic_cast<MediaServerPlayer*>(midiObject);
  auto* amr = dynamic_cast<MediaServerPlayer*>(amrObject);
  ASSERT_NE(midi, nullptr);
  ASSERT_NE(amr, nullptr);
  Player* midiPlayer = media::playerView(midiObject);
  Player* amrPlayer = media::playerView(amrObject);
  ASSERT_NE(midiPlayer, nullptr);
  ASSERT_NE(amrPlayer, nullptr);

  // Each open reached the server under its id with a path it could read: a
  // player that it opened answers as a graph that stands (an unknown id or a
  // refused path would answer -1, which getState gives as 0).
  EXPECT_EQ(midiPlayer->getState(), kStateStopped);
  EXPECT_EQ(amrPlayer->getState(), kStateStopped);

  // The song: realize, prefetch, start; the server runs it to its end.
  midiPlayer->realize();
  midiPlayer->prefetch();
  midiPlayer->start();
  EXPECT_EQ(midi->state, Player::STARTED);
  EXPECT_EQ(midiPlayer->getState(), kStateRunning);
  EXPECT_FRAMES(playedUpTo(songFrames), songFrames);

  // The tone with a loop count, which the server takes from dwData: twice.
  {
    rt::LogCapture log;
    amrPlayer->setLoopCount(2);
    EXPECT_EQ(log.text(), "loopcount sent, 2\n");
  }
  amrPlayer->realize();
  amrPlayer->prefetch();
  amrPlayer->start();
  EXPECT_EQ(amr->state, Player::STARTED);
  EXPECT_EQ(amrPlayer->getState(), kStateRunning);
  EXPECT_FRAMES(playedUpTo(songFrames + 2 * toneFrames), songFrames + 2 * toneFrames);

  // Closing tells the server (which then answers for a closed player) and
  // removes the files the game wrote.
  EXPECT_EQ(soundFiles().size(), 2u);
  midiPlayer->close();
  amrPlayer->close();
  EXPECT_EQ(midi->state, Player::CLOSED);
  EXPECT_EQ(amr->state, Player::CLOSED);
  EXPECT_EQ(midiPlayer->getState(), kStateClosed);
  EXPECT_EQ(amrPlayer->getState(), kStateClosed);
  EXPECT_TRUE(soundFiles().empty());

  // The game's shutdown: WM_CLOSE, and the server ends with 1.
  HWND window = FindWindowW(kServerWindowName, kServerWindowName);
  ASSERT_NE(window, nullptr);
  SendMessageW(window, WM_CLOSE, 0, 0);
  EXPECT_EQ(server_->exitCode(kLimit), 1);
  EXPECT_EQ(FindWindowW(kServerWindowName, kServerWindowName), nullptr);

  // What it played, back to back: the song (its first note sounds, the
  // second beat is quiet), then the tone twice.
  const std::vector<int16_t> samples = mediatest::readWav(wav_);
  ASSERT_FALSE(samples.empty()) << "no valid WAV file at " << wav_;
  const size_t total = samples.size() / 2;
  EXPECT_FRAMES(total, songFrames + 2 * toneFrames);
  const size_t beat = mediatest::framesOf(5000000);  // 0.5 s
  const double firstNote = mediatest::rms(samples, 0, beat / 4);
  EXPECT_GT(firstNote, 100.0);
  EXPECT_LT(mediatest::rms(samples, beat, 2 * beat), firstNote / 10);
  EXPECT_GT(mediatest::rms(samples, 3 * beat, songFrames), 100.0);  // the second note
  EXPECT_GT(mediatest::rms(samples, songFrames, songFrames + toneFrames), 1000.0);
  EXPECT_GT(mediatest::rms(samples, songFrames + toneFrames, total), 1000.0);
}

}  // namespace
