// The media-server player against a stand-in server process that records
// every message (and the 208-byte block byte for byte) and answers from a
// script: the message each operation sends, the local state and the result,
// negative replies, no server at all, a reply that comes too late, and a
// server that hangs.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <atomic>
#include <filesystem>

#include "protocol/MediaServerCopyData.h"
#include "platform/media/MediaServerPlayer.h"
#include "runtime/thread/RunToken.h"
#include "runtime/thread/java_lang_Thread.h"
#include "tests/support/platform/MediaStubProcess.h"
#include "tests/support/platform/MediaTestSupport.h"
#include "wince/window.h"

extern char** environ;

namespace {

using namespace media_test;
using namespace std::chrono_literals;
using namespace melodrome;
using mediastub::StubServer;

// The block of a WM_COPYDATA command, as the server must receive it.
Bytes blockOf(int32_t command, int32_t argument, const char* path) {
  MediaServerCopyData block{};
  block.command = command;
  block.argument = argument;
  for (size_t i = 0; path[i] && i < kPathUnits - 1; ++i) block.path[i] = static_cast<char16_t>(path[i]);
  const auto* bytes = reinterpret_cast<const uint8_t*>(&block);
  return Bytes(bytes, bytes + sizeof block);
}

// A message a case expects: WM_USER with wParam and the code, or WM_COPYDATA
// with dwData and the block's command and argument. kId stands for the
// player's id.
constexpr int64_t kId = INT64_MIN;
struct Expected {
  char kind;  // 'u' or 'c'
  int64_t wParam;
  int32_t code;
  uint64_t dwData = 0;
  int32_t argument = 0;
};
Expected user(int64_t wParam, int32_t code) { return {'u', wParam, code}; }
Expected copy(int32_t code, uint64_t dwData, int32_t argument = 0) {
  return {'c', kId, code, dwData, argument};
}

class MediaServerPlayerTest : public MediaTest {
 protected:
  void SetUp() override {
    MediaTest::SetUp();
    MediaServerPlayer::forgetServerLookup();
    record_ = folder_.path() + "/record.txt";
  }
  void TearDown() override {
    MediaTest::TearDown();  // closes the players while the server is there
    stub_.reset();
  }
  // A server told to hang ("CODE@hang") answers again once released.
  void releaseServer() { std::ofstream(record_ + ".release").put('x'); }
  // Waits (real time, bounded) until the server has recorded `count` more
  // messages; the token is given up meanwhile.
  std::vector<StubServer::Message> awaitMessages(size_t count) {
    std::vector<StubServer::Message> got;
    SafeRegion region;
    for (int i = 0; i < 10000 && got.size() < count; ++i) {
      std::vector<StubServer::Message> fresh = stub_->take();
      got.insert(got.end(), fresh.begin(), fresh.end());
      if (got.size() < count) std::this_thread::sleep_for(2ms);
    }
    return got;
  }
  void startServer(std::vector<std::string> script, bool waitForIt = true) {
    stub_ = std::make_unique<StubServer>(KM_MEDIA_STUB, record_, std::move(script));
    ASSERT_TRUE(stub_->started());
    if (waitForIt) {
      ASSERT_TRUE(stub_->ready());
    }
  }
  MediaServerPlayer* player(const char* type = "audio/midi") {
    auto* p = dynamic_cast<MediaServerPlayer*>(create(song_, type));
    EXPECT_NE(p, nullptr);
    return p;
  }
  void expectMessages(const MediaServerPlayer* p, const std::vector<Expected>& expected,
                      const std::string& what) {
    std::vector<StubServer::Message> got = stub_->take();
    ASSERT_EQ(got.size(), expected.size()) << what;
    for (size_t i = 0; i < got.size(); ++i) {
      const Expected& e = expected[i];
      const uint64_t wParam = static_cast<uint64_t>(e.wParam == kId ? p->playerId : e.wParam);
      EXPECT_EQ(got[i].kind, e.kind == 'u' ? "user" : "copy") << what << " #" << i;
      EXPECT_EQ(got[i].wParam, wParam) << what << " #" << i;
      if (e.kind == 'u') {
        EXPECT_EQ(got[i].lParam, e.code) << what << " #" << i;
      } else {
        EXPECT_EQ(got[i].dwData, e.dwData) << what << " #" << i;
        const std::string path = "\\temp\\sound" + std::to_string(p->playerId + 1) + ".mid";
        EXPECT_EQ(got[i].data, blockOf(e.code, e.argument, path.c_str())) << what << " #" << i;
      }
    }
  }

  // A case: what runs first (messages not looked at), the operation, its
  // result, the messages it sends, the local state after it and what it
  // prints.
  struct Case {
    const char* name;
    std::function<void(MediaServerPlayer*)> before;
    std::function<int64_t(MediaServerPlayer*)> op;
    int64_t result;
    std::vector<Expected> messages;
    int32_t state;
    const char* printed = "";
  };
  void run(const std::vector<Case>& cases) {
    // Every player stays reachable: a collection in the middle of a case
    // must not close an earlier case's player there.
    ObjectArray* players = ObjectArray::newArray(static_cast<int32_t>(cases.size()));
    int32_t made = 0;
    for (const Case& c : cases) {
      MediaServerPlayer* p = player();
      ASSERT_NE(p, nullptr);
      ObjectArray::set(players, made++, p);
      if (c.before) c.before(p);
      stub_->take();
      int64_t result;
      std::string printed;
      {
        rt::LogCapture log;
        result = c.op(p);
        printed = log.text();
      }
      EXPECT_EQ(result, c.result) << c.name;
      expectMessages(p, c.messages, c.name);
      EXPECT_EQ(p->state, c.state) << c.name;
      EXPECT_EQ(printed, c.printed) << c.name;
    }
    EXPECT_EQ(players->length, made);
  }

  const Bytes song_ = Bytes{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96};
  std::string record_;
  std::unique_ptr<StubServer> stub_;
};

#define OP(body) [](MediaServerPlayer* p) -> int64_t { body; }
#define DO(body) [](MediaServerPlayer* p) { body; }

TEST_F(MediaServerPlayerTest, ConstructionWritesTheFileAndOpensItUnderTheNextId) {
  startServer({});
  MediaServerPlayer* midi = player("audio/midi");
  MediaServerPlayer* amr = player("audio/amr");
  ASSERT_NE(midi, nullptr);
  ASSERT_NE(amr, nullptr);
  EXPECT_EQ(amr->playerId, midi->playerId + 1);
  EXPECT_EQ(MediaServerPlayer::playersMade(), amr->playerId + 1);
  const std::string midiName = "sound" + std::to_string(midi->playerId + 1) + ".mid";
  const std::string amrName = "sound" + std::to_string(amr->playerId + 1) + ".amr";
  EXPECT_STREQ(midi->path, ("\\temp\\" + midiName).c_str());
  EXPECT_STREQ(amr->path, ("\\temp\\" + amrName).c_str());
  EXPECT_EQ(readFile(tempFile(midiName)), song_);
  EXPECT_EQ(readFile(tempFile(amrName)), song_);
  std::vector<StubServer::Message> got = stub_->take();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].kind, "copy");
  EXPECT_EQ(got[0].wParam, uint64_t(midi->playerId));
  EXPECT_EQ(got[0].dwData, 1u);
  EXPECT_EQ(got[0].data, blockOf(MSG_OPEN, 0, midi->path));
  EXPECT_EQ(got[1].wParam, uint64_t(amr->playerId));
  EXPECT_EQ(got[1].data, blockOf(MSG_OPEN, 0, amr->path));
  EXPECT_EQ(midi->state, Player::UNREALIZED);
  // Close deletes the file.
  midi->close();
  EXPECT_FALSE(tempFileExists(midiName));
  EXPECT_EQ(midi->path[0], '\0');
  EXPECT_TRUE(tempFileExists(amrName));
}

TEST_F(MediaServerPlayerTest, ExtensionsFollowTheSubtype) {
  struct Case {
    const char* type;
    const char* extension;
  } cases[] = {{"audio/midi", "mid"}, {"audio/AMR", "amr"}, {"audio/x-wav", "wav"},
               {"audio/mpeg", "mp3"}, {"audio/aac", "aac"}, {"audio/ogg", "NULL"},
               {"midi", "mid"},       {"audio/midi/x", "NULL"}, {"", "NULL"}};
  for (const Case& c : cases) EXPECT_STREQ(MediaServerPlayer::extensionOf(c.type), c.extension) << c.type;
}

TEST_F(MediaServerPlayerTest, EachOperationSendsItsMessageAndSetsItsState) {
  startServer({"9=400", "10=3000000", "8=1500", "11=5000", "7=777"});
  run({
      {"start a new player", nullptr, OP(p->start(); return 0), 0, {user(kId, MSG_PLAY)}, 400},
      {"start again", DO(p->start()), OP(p->start(); return 0), 0, {user(kId, MSG_PLAY)}, 400},
      {"stop a new player", nullptr, OP(p->stop(); return 0), 0, {}, 100},
      {"stop a started one", DO(p->start()), OP(p->stop(); return 0), 0, {user(kId, MSG_STOP)}, 600},
      {"stop a prefetched one", DO(p->prefetch()), OP(p->stop(); return 0), 0, {user(kId, MSG_STOP)}, 600},
      {"start after stop", DO(p->start(); p->stop()), OP(p->start(); return 0), 0,
       {user(kId, MSG_PLAY)}, 400},
      {"pause a started one", DO(p->start()), OP(p->pause(); return 0), 0, {user(kId, MSG_PAUSE)}, 500},
      {"pause a new one", nullptr, OP(p->pause(); return 0), 0, {}, 100},
      {"realize, prefetch, deallocate", nullptr,
       OP(p->realize(); p->prefetch(); p->deallocate(); return 0), 0, {}, 300},
      {"close", nullptr, OP(p->close(); return 0), 0, {user(kId, MSG_CLOSE)}, 0},
      {"close twice", DO(p->close()), OP(p->close(); return 0), 0, {user(kId, MSG_CLOSE)}, 0},
      {"loop count 1", nullptr, OP(p->setLoopCount(1); return 0), 0, {}, 100},
      {"loop count 0", nullptr, OP(p->setLoopCount(0); return 0), 0, {}, 100},
      {"loop count -1", nullptr, OP(p->setLoopCount(-1); return 0), 0,
       {copy(MSG_SETLOOPCOUNT, 100000)}, 200, "loopcount sent, 100000\n"},
      {"loop count 3 while started", DO(p->start()), OP(p->setLoopCount(3); return 0), 0,
       {copy(MSG_SETLOOPCOUNT, 3)}, 200, "loopcount sent, 3\n"},
      {"media time unrealized", nullptr, OP(return p->setMediaTime(5000000)), -1, {}, 100},
      {"media time", DO(p->realize()), OP(return p->setMediaTime(5000000)), 777,
       {copy(MSG_SETPOSITION, 1, 5000000)}, 200},
      {"media time past 32 bits", DO(p->realize()),
       OP(return p->setMediaTime((int64_t{1} << 32) + 5)), 777, {copy(MSG_SETPOSITION, 1, 5)}, 200},
      {"position unrealized", nullptr, OP(return p->getMediaTime()), 0, {}, 100},
      {"position", DO(p->realize()), OP(return p->getMediaTime()), 1500, {user(kId, MSG_GETPOSITION)}, 200},
      {"state", nullptr, OP(return p->getState()), 400, {user(kId, MSG_GETSTATE)}, 100},
      {"duration", nullptr, OP(return p->getDuration()), 3000000,
       {user(kId, MSG_GETSTATE), user(kId, MSG_GETDURATION)}, 100},
      {"content type", nullptr, OP(return text(p->getContentType()) == "audio/midi"), 1, {}, 100},
      {"level unrealized", nullptr, OP(return p->getLevel()), 0, {}, 100},
      {"level", DO(p->realize()), OP(return p->getLevel()), 50, {user(kId, MSG_GETVOLUME)}, 200},
      {"muted", DO(p->realize()), OP(return p->isMuted()), 0, {user(kId, MSG_GETVOLUME)}, 200},
      {"set level unrealized", nullptr, OP(return p->setLevel(50)), -1, {}, 100},
      {"set level", DO(p->realize()), OP(return p->setLevel(50)), 0, {user(50, MSG_SETVOLUME)}, 200},
      {"set level again", DO(p->realize(); p->setLevel(50)), OP(return p->setLevel(170)), 50,
       {user(170, MSG_SETVOLUME)}, 200},
      {"mute", DO(p->realize(); p->setLevel(40)), OP(p->setMute(true); return 0), 0,
       {user(-10000, MSG_SETVOLUME)}, 200},
      {"unmute", DO(p->realize(); p->setLevel(40)), OP(p->setMute(false); return 0), 0,
       {user(40, MSG_SETVOLUME)}, 200},
      {"mute unrealized", nullptr, OP(p->setMute(true); return 0), 0, {}, 100},
  });
}

TEST_F(MediaServerPlayerTest, NegativeRepliesArePrintedAndKeepTheState) {
  std::vector<std::string> script;
  for (int code : {2, 3, 4, 6, 7, 8, 9, 10, 11, 12, 14}) script.push_back(std::to_string(code) + "=-1");
  startServer(script);
  run({
      {"start", nullptr, OP(p->start(); return 0), 0, {user(kId, MSG_PLAY)}, 300,
       "ERROR - Could not send play to server window.\n"},
      {"stop", DO(p->prefetch()), OP(p->stop(); return 0), 0, {user(kId, MSG_STOP)}, 300,
       "ERROR - Could not send MSG_STOP to server window.\n"},
      {"pause", DO(p->prefetch()), OP(p->pause(); return 0), 0, {user(kId, MSG_PAUSE)}, 300,
       "ERROR - Could not send MSG_PAUSE to server window.\n"},
      {"close", DO(p->realize()), OP(p->close(); return p->path[0] != 0), 1, {user(kId, MSG_CLOSE)}, 200,
       "ERROR - Could not send MSG_CLOSE to server window.\n"},
      {"media time", DO(p->realize()), OP(return p->setMediaTime(10)), -1, {copy(MSG_SETPOSITION, 1, 10)},
       200, "ERROR - Could not send MSG_SETPOSITION to server window.\n"},
      {"position", DO(p->realize()), OP(return p->getMediaTime()), -1, {user(kId, MSG_GETPOSITION)}, 200,
       "ERROR - Could not get media stream position.\n"},
      {"state", nullptr, OP(return p->getState()), 0, {user(kId, MSG_GETSTATE)}, 100,
       "ERROR - Could not get media state.\n"},
      {"duration", DO(p->realize()), OP(return p->getDuration()), 0, {user(kId, MSG_GETSTATE)}, 200,
       "ERROR - Could not get media state.\n"},
      {"level", DO(p->realize()), OP(return p->getLevel()), 0, {user(kId, MSG_GETVOLUME)}, 200,
       "ERROR - Could not getLevel().\n"},
      {"set level", DO(p->realize()), OP(return p->setLevel(20)), 0, {user(20, MSG_SETVOLUME)}, 200,
       "ERROR - Could not set volume level.\n"},
      {"mute", DO(p->realize()), OP(p->setMute(true); return 0), 0, {user(-10000, MSG_SETVOLUME)}, 200,
       "ERROR - Could not set volume level.\n"},
      {"loop count", nullptr, OP(p->setLoopCount(2); return 0), 0, {copy(MSG_SETLOOPCOUNT, 2)}, 200,
       "ERROR - Could not send MSG_SETPOSITION to server window.\n"},
  });
}

// The server is started with the game and may not have its window yet when
// the first sound is made: the first message waits for it.
TEST_F(MediaServerPlayerTest, TheFirstMessageWaitsForAServerThatIsStillStarting) {
  startServer({}, false);
  MediaServerPlayer* p = player();
  std::vector<StubServer::Message> got = stub_->take();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].data, blockOf(MSG_OPEN, 0, p->path));
}

TEST_F(MediaServerPlayerTest, WithoutAServerEverythingSucceedsSilentlyAfterOneLogLine) {
  std::string out;
  int32_t states[4] = {};
  {
    rt::LogCapture log;
    MediaServerPlayer* p = player();
    ASSERT_NE(p, nullptr);
    p->setLoopCount(4);
    p->start();
    states[0] = p->state;
    states[1] = p->getState();
    p->stop();
    states[2] = p->state;
    p->close();
    states[3] = p->state;
    out = log.text();
  }
  EXPECT_EQ(states[0], Player::STARTED);
  EXPECT_EQ(states[1], 0);
  EXPECT_EQ(states[2], Player::STOPPED);
  EXPECT_EQ(states[3], Player::CLOSED);
  const std::string line = "no media server window \"VantoMelodrome\"";
  ASSERT_NE(out.find(line), std::string::npos) << out;
  EXPECT_EQ(out.find(line), out.rfind(line)) << out;
}

TEST_F(MediaServerPlayerTest, AReplyThatComesTooLateReadsZero) {
  env_.set("KM_IPC_TIMEOUT", "200").reload();
  startServer({"9=400", "9@1500", "4=-1", "4@1500"});
  MediaServerPlayer* p = player();
  p->start();
  rt::LogCapture log;
  EXPECT_EQ(p->getState(), 0);
  p->stop();  // the late reply would have been a failure
  EXPECT_EQ(p->state, Player::STOPPED);
  EXPECT_NE(log.text().find("no reply to message 0x400 within 200 ms; 0"), std::string::npos)
      << log.text();
}

// ---- a server that hangs ------------------------------------------------------------

// The game thread of the hang test: runs the body it is given.
std::function<void()>* gSoundThreadBody = nullptr;
class SoundThread : public java_lang_Thread {
  KM_CLASS(SoundThread, cid::java_lang_Thread, java_lang_Thread)
 public:
  void run() override { (*gSoundThreadBody)(); }
};

// What the window procedures of the hang test saw: whether their thread held
// the run token, and whether runtime code (an allocation) ran there.
struct ProcedureSeen {
  std::atomic<int> calls{0};
  std::atomic<bool> heldToken{false}, allocated{false};
};
ProcedureSeen gInputSeen, gGameWindowSeen;

LRESULT recordingProc(ProcedureSeen& seen, HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m != WM_KEYDOWN && m != WM_USER + 7) return DefWindowProcW(w, m, wp, lp);
  seen.heldToken = RunToken::held();
  seen.allocated = String::fromCString("runtime code") != nullptr;
  seen.calls++;
  return 42;
}
LRESULT inputProc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return recordingProc(gInputSeen, w, m, wp, lp); }
LRESULT gameWindowProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  return recordingProc(gGameWindowSeen, w, m, wp, lp);
}

HWND makeWindow(const wchar_t* className, WNDPROC proc) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = proc;
  wc.lpszClassName = className;
  RegisterClassW(&wc);
  return CreateWindowExW(0, className, L"", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
}

// While the game thread waits for a server that does not answer, the main
// thread takes the token: its input runs, a collection runs, and a message
// sent to a window of the waiting game thread runs there with the token.
// The time-out is long: before the wait gave the token up, the main thread
// got it only once the sound call had given up.
TEST_F(MediaServerPlayerTest, WhileTheServerHangsInputAndACollectionStillRun) {
  env_.set("KM_IPC_TIMEOUT", "60000").reload();
  startServer({"2@hang"});
  java_lang_Thread* mainThread = java_lang_Thread::attachMainThread();
  ASSERT_NE(mainThread, nullptr);
  MediaServerPlayer* p = player();
  ASSERT_NE(p, nullptr);
  stub_->take();
  HWND input = makeWindow(L"HangTestInput", inputProc);
  ASSERT_NE(input, nullptr);
  gInputSeen.calls = gGameWindowSeen.calls = 0;

  std::atomic<HWND> gameWindow{nullptr};
  std::atomic<bool> returned{false};
  std::function<void()> body = [&] {
    gameWindow = makeWindow(L"HangTestGameWindow", gameWindowProc);
    p->start();
    returned = true;
  };
  gSoundThreadBody = &body;
  java_lang_Thread* game = newObject<SoundThread>();
  ASSERT_NE(game, nullptr);
  game->start();

  // The game thread is inside the play command.
  std::vector<StubServer::Message> got = awaitMessages(1);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].lParam, MSG_PLAY);
  ASSERT_TRUE(RunToken::held());

  // Input: a key through the main thread's window procedure.
  ASSERT_TRUE(wince::injectKey(input, 'A', true));
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
  EXPECT_EQ(gInputSeen.calls.load(), 1);
  EXPECT_TRUE(gInputSeen.heldToken);
  EXPECT_TRUE(gInputSeen.allocated);
  // A collection.
  const uint32_t collections = om->collectionCount();
  om->gc(1);
  EXPECT_GT(om->collectionCount(), collections);
  // A message to the waiting thread's window runs inside its wait, with the
  // token.
  LRESULT answer;
  {
    SafeRegion region;
    answer = SendMessageW(gameWindow.load(), WM_USER + 7, 0, 0);
  }
  EXPECT_EQ(answer, 42);
  EXPECT_EQ(gGameWindowSeen.calls.load(), 1);
  EXPECT_TRUE(gGameWindowSeen.heldToken);
  EXPECT_TRUE(gGameWindowSeen.allocated);
  EXPECT_FALSE(returned) << "the sound call gave up before the main thread could run";

  releaseServer();
  game->join();
  EXPECT_TRUE(returned);
  EXPECT_EQ(p->state, Player::STARTED);
  gSoundThreadBody = nullptr;
  DestroyWindow(input);
  java_lang_Thread::detachMainThread(mainThread);
}

// After one time-out the server counts as gone: every sound call answers 0
// at once and sends nothing (the server, once released, has received none of
// them), with one log line, until the server answers the late command; then
// the calls reach it again.
TEST_F(MediaServerPlayerTest, AfterATimeOutCallsAnswerAtOnceUntilTheServerAnswersAgain) {
  env_.set("KM_IPC_TIMEOUT", "200").reload();
  startServer({"2@hang", "9=400"});
  MediaServerPlayer* p = player();
  ASSERT_NE(p, nullptr);
  stub_->take();
  std::string out;
  {
    rt::LogCapture log;
    p->start();  // waits the time-out
    EXPECT_EQ(p->state, Player::STARTED);
    // Nine more sound calls, the tenth of them too, answer 0 without a wait.
    for (int call = 2; call <= 10; ++call) {
      switch (call % 3) {
        case 0: EXPECT_EQ(p->getState(), 0) << "call " << call; break;
        case 1: p->stop(); break;
        default: p->start(); break;
      }
    }
    out = log.text();
  }
  const std::string hung = "counts as hung";
  EXPECT_NE(out.find("no reply to message 0x400 within 200 ms; 0"), std::string::npos) << out;
  ASSERT_NE(out.find(hung), std::string::npos) << out;
  EXPECT_EQ(out.find(hung), out.rfind(hung)) << out;
  EXPECT_EQ(out.find("no reply"), out.rfind("no reply")) << out;

  // Released, the server answers the play it hung in; the next call that
  // finds it answering again reaches it.
  releaseServer();
  int32_t state = 0;
  for (int i = 0; i < 10000 && state == 0; ++i) {
    state = p->getState();
    if (state == 0) {
      SafeRegion region;
      std::this_thread::sleep_for(2ms);
    }
  }
  EXPECT_EQ(state, 400);
  std::vector<StubServer::Message> got = stub_->take();
  ASSERT_EQ(got.size(), 2u) << "calls went out while the server counted as gone";
  EXPECT_EQ(got[0].lParam, MSG_PLAY);
  EXPECT_EQ(got[1].lParam, MSG_GETSTATE);
}

}  // namespace
