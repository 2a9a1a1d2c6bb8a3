// The filter graph as the media server drives it: COM start-up, building a
// graph for a file, the controls, seeking and the completion events.
#include <sys/stat.h>

#include <atomic>
#include <thread>

#include "tests/support/mediaserver/MediaFixture.h"

namespace mediatest {
namespace {

using GraphTest = MediaTest;

TEST_F(GraphTest, ComStartsPerThreadAndMakesOnlyTheFilterGraph) {
  // COM is started per thread, so the uninitialised state is checked on a new thread. The calls
  // after the join get past that check on the test's own thread.
  std::thread([] {
    // Starting from a value other than null proves that the failing call cleared the pointer.
    void* object = reinterpret_cast<void*>(1);
    EXPECT_EQ(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                               &object),
              CO_E_NOTINITIALIZED);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_FALSE);
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), RPC_E_CHANGED_MODE);
    // The second start answered S_FALSE but still counts, so it needs its own uninitialise. The
    // refused change of mode does not.
    CoUninitialize();
    CoUninitialize();
  }).join();

  void* object = nullptr;
  // An interface id stands in for a class nobody registered; further down, a class id serves as an
  // interface the graph does not have.
  EXPECT_EQ(CoCreateInstance(IID_IMediaControl, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                             &object),
            REGDB_E_CLASSNOTREG);
  Graph outer;
  EXPECT_EQ(CoCreateInstance(CLSID_FilterGraph, outer.builder, CLSCTX_INPROC_SERVER,
                             IID_IGraphBuilder, &object),
            CLASS_E_NOAGGREGATION);
  EXPECT_EQ(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, CLSID_FilterGraph,
                             &object),
            E_NOINTERFACE);
  EXPECT_EQ(object, nullptr);
  EXPECT_EQ(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                             nullptr),
            E_POINTER);
}

TEST_F(GraphTest, EveryInterfaceIsTheSameCountedObject) {
  Graph g;
  ASSERT_TRUE(g.builder && g.control && g.events && g.seeking && g.audio);
  // COM identity: asking any interface of an object for IUnknown must give the same pointer. Each
  // pass releases the reference it gained, which keeps the count below exact.
  IUnknown* views[] = {g.builder, g.control, g.events, g.seeking, g.audio};
  IUnknown* identity = nullptr;
  ASSERT_EQ(g.builder->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity)), S_OK);
  for (IUnknown* v : views) {
    IUnknown* u = nullptr;
    ASSERT_EQ(v->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&u)), S_OK);
    EXPECT_EQ(u, identity);
    u->Release();
  }
  void* none = reinterpret_cast<void*>(1);
  EXPECT_EQ(g.control->QueryInterface(CLSID_FilterGraph, &none), E_NOINTERFACE);
  EXPECT_EQ(none, nullptr);
  // The builder, four interfaces and `identity`.
  EXPECT_EQ(identity->AddRef(), 7u);
  // This undoes the AddRef just above. The next Release gives up the reference held by `identity`,
  // and the five that remain belong to `g`.
  EXPECT_EQ(identity->Release(), 6u);
  EXPECT_EQ(identity->Release(), 5u);
}

struct BadFile {
  const char* name;
  HRESULT expected;
};

TEST_F(GraphTest, RenderFileRefusesWhatItCannotOrMustNotPlay) {
  Bytes song = testSong();
  write("song.mid", song);
  write("text.mid", Bytes{'h', 'e', 'l', 'l', 'o', '\n'});
  write("empty.amr", Bytes{});
  // The wideband signature shares its first five characters with the narrowband one, so the
  // newline after them has to be compared too.
  write("wideband.amr", Bytes{'#', '!', 'A', 'M', 'R', '-', 'W', 'B', '\n', 0x04});
  // Without its last 5 bytes the track chunk claims more than the file holds.
  write("cut.mid", Bytes(song.begin(), song.begin() + static_cast<long>(song.size()) - 5));
  Bytes badFrame = amrTone(3);
  // The signature and three frames before this byte are good, so the file is recognised as AMR and
  // then refused as damaged, not as an unknown type.
  badFrame.push_back(0x48);  // frame type 9
  write("badframe.amr", badFrame);
  ASSERT_EQ(symlink(path("song.mid").c_str(), path("link.mid").c_str()), 0);
  ASSERT_EQ(mkfifo(path("pipe.mid").c_str(), 0600), 0);
  std::filesystem::create_directory(path("folder.mid"));

  // The expected codes tell the stages apart: no such file, a file that may not be opened,
  // contents with no known signature, and a known format with damaged contents.
  const BadFile cases[] = {
      {"missing.mid", HRESULT_FILE_NOT_FOUND},
      {"missing/x.mid", HRESULT_FILE_NOT_FOUND},
      {"link.mid", E_ACCESSDENIED},
      {"pipe.mid", E_ACCESSDENIED},
      {"folder.mid", E_ACCESSDENIED},
      {"text.mid", VFW_E_UNKNOWN_FILE_TYPE},
      {"empty.amr", VFW_E_UNKNOWN_FILE_TYPE},
      {"wideband.amr", VFW_E_UNKNOWN_FILE_TYPE},
      {"cut.mid", VFW_E_INVALID_FILE_FORMAT},
      {"badframe.amr", VFW_E_INVALID_FILE_FORMAT},
  };
  for (const BadFile& c : cases) {
    SCOPED_TRACE(c.name);
    Graph g;
    EXPECT_EQ(g.render(path(c.name)), c.expected);
    // The graph stays without a sound: usable, silent, never complete.
    LONGLONG t = -1;
    // The call fails but still writes its result, so a caller that ignores the code reads a
    // duration of 0.
    EXPECT_EQ(g.seeking->GetDuration(&t), E_NOTIMPL);
    EXPECT_EQ(t, 0);
  }

  Graph g;
  EXPECT_EQ(g.builder->RenderFile(nullptr, nullptr), E_POINTER);
  // 0xD800 is the first half of a surrogate pair, and an `x` follows where the second half should
  // be, so the name is not valid UTF-16.
  const char16_t unpaired[] = {'/', 't', 0xD800, 'x', 0};
  EXPECT_EQ(g.builder->RenderFile(unpaired, nullptr), E_INVALIDARG);
  EXPECT_EQ(g.builder->RenderFile(utf16(path("song.mid")).c_str(), u"list"), E_INVALIDARG);
  // The three refused calls above left the graph empty, so it can still take a file. Once it has
  // one, a second is refused, even the same one.
  EXPECT_EQ(g.render(path("song.mid")), S_OK);
  EXPECT_EQ(g.render(path("song.mid")), VFW_E_WRONG_STATE);
}

TEST_F(GraphTest, AGraphWithoutASoundChangesStateButNeverCompletes) {
  Graph g;
  EXPECT_EQ(g.render(path("missing.mid")), HRESULT_FILE_NOT_FOUND);
  EXPECT_EQ(g.control->Run(), S_OK);
  EXPECT_EQ(g.state(), State_Running);
  // 0 means that no event came within the 500 ms.
  EXPECT_EQ(g.nextEvent(500), 0);
  EXPECT_EQ(g.seek(0), E_NOTIMPL);
}

TEST_F(GraphTest, ControlsSetTheStateAndGetStateReportsIt) {
  Graph g;
  ASSERT_EQ(g.render(write("a.amr", amrTone(50))), S_OK);
  EXPECT_EQ(g.state(), State_Stopped);
  struct Step {
    HRESULT (IMediaControl::*call)();
    OAFilterState state;
  };
  // The steps run in order on one graph, so each starts from the state the last one left. Together
  // they go both ways between stopped and running, paused and running, and stopped and paused in
  // the end.
  const Step steps[] = {
      {&IMediaControl::Run, State_Running},  {&IMediaControl::Pause, State_Paused},
      {&IMediaControl::Run, State_Running},  {&IMediaControl::Stop, State_Stopped},
      {&IMediaControl::Pause, State_Paused}, {&IMediaControl::Stop, State_Stopped}};
  for (const Step& s : steps) {
    EXPECT_EQ((g.control->*s.call)(), S_OK);
    EXPECT_EQ(g.state(), s.state);
  }
  EXPECT_EQ(g.control->GetState(INFINITE, nullptr), E_POINTER);
}

// Positions move with the clock by whole mixing steps (10 ms).
constexpr REFERENCE_TIME kStep = 100000;

TEST_F(GraphTest, PauseAndStopKeepThePositionAndRunGoesOnFromIt) {
  // Pause and Stop must behave alike here; Stop does not rewind.
  for (auto hold : {&IMediaControl::Pause, &IMediaControl::Stop}) {
    Graph g;
    ASSERT_EQ(g.render(write("a.amr", amrTone(50))), S_OK);  // 1 s
    EXPECT_EQ(g.duration(), 10000000);
    EXPECT_EQ(g.position(), 0);
    g.control->Run();
    // The wait ends halfway between two mixing steps, so a small shift does not move the reading
    // to another step.
    Sleep(305);
    REFERENCE_TIME at = g.position();
    EXPECT_NEAR(at, 3000000, kStep);
    (g.control->*hold)();
    Sleep(400);
    // Held exactly, without tolerance: not even one mixing step may be played after the call
    // returns.
    EXPECT_EQ(g.position(), at);
    g.control->Run();
    Sleep(200);
    EXPECT_NEAR(g.position(), at + 2000000, kStep);
    LONGLONG stop = 0;
    EXPECT_EQ(g.seeking->GetStopPosition(&stop), S_OK);
    // The stop position was never set, so it is the duration, and playing or holding does not
    // change it.
    EXPECT_EQ(stop, 10000000);
  }
}

TEST_F(GraphTest, SetPositionsMovesTheCurrentAndStopPositions) {
  Graph g;
  ASSERT_EQ(g.render(write("a.amr", amrTone(50))), S_OK);
  g.control->Run();
  Sleep(505);
  EXPECT_NEAR(g.position(), 5000000, kStep);
  ASSERT_EQ(g.seek(0), S_OK);
  EXPECT_EQ(g.position(), 0);
  EXPECT_EQ(g.state(), State_Running);  // seeking keeps the state
  Sleep(105);
  EXPECT_NEAR(g.position(), 1000000, kStep);

  struct Case {
    LONGLONG current;
    DWORD currentFlags;
    LONGLONG stop;
    DWORD stopFlags;
    LONGLONG wantCurrent, wantStop;
  };
  // Paused, so that nothing moves while the table runs.
  g.control->Pause();
  // The rows build on each other, so their order matters. The second adds 500000 to the 2000000
  // set by the first; the fourth takes 1000000 off the stop of 8000000 set by the third. An
  // incremental stop counts from the new current position: 1000000 + 3000000 = 4000000.
  const Case cases[] = {
      {2000000, AM_SEEKING_AbsolutePositioning, 0, AM_SEEKING_NoPositioning, 2000000, 10000000},
      {500000, AM_SEEKING_RelativePositioning, 0, AM_SEEKING_NoPositioning, 2500000, 10000000},
      {0, AM_SEEKING_NoPositioning, 8000000, AM_SEEKING_AbsolutePositioning, 2500000, 8000000},
      {0, AM_SEEKING_NoPositioning, -1000000, AM_SEEKING_RelativePositioning, 2500000, 7000000},
      {1000000, AM_SEEKING_AbsolutePositioning, 3000000, AM_SEEKING_IncrementalPositioning, 1000000,
       4000000},
      // Clamped: the current to 0 ... duration, the stop to current ... duration.
      {-5, AM_SEEKING_AbsolutePositioning, 0, AM_SEEKING_NoPositioning, 0, 4000000},
      {99000000, AM_SEEKING_AbsolutePositioning, 0, AM_SEEKING_NoPositioning, 10000000, 10000000},
      {3000000, AM_SEEKING_AbsolutePositioning, 1000, AM_SEEKING_AbsolutePositioning, 3000000,
       3000000},
      {INT64_MAX, AM_SEEKING_RelativePositioning, INT64_MAX, AM_SEEKING_AbsolutePositioning,
       10000000, 10000000},
  };
  // In the row that asks for 99000000 the current position is held to the duration, not to the old
  // stop of 4000000, and the stop is pushed up with it. In the last row, adding INT64_MAX to
  // 3000000 must not wrap round to a negative position.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wantCurrent);
    LONGLONG cur = c.current, stop = c.stop;
    // With the return flag, both variables come back holding the resulting positions, even where
    // the position was not to be changed. That is why a row can pass 0 and expect 2500000.
    ASSERT_EQ(g.seeking->SetPositions(&cur, c.currentFlags | AM_SEEKING_ReturnTime, &stop,
                                      c.stopFlags | AM_SEEKING_ReturnTime),
              S_OK);
    EXPECT_EQ(cur, c.wantCurrent);
    EXPECT_EQ(stop, c.wantStop);
    EXPECT_EQ(g.position(), c.wantCurrent);
    LONGLONG got = 0;
    g.seeking->GetStopPosition(&got);
    EXPECT_EQ(got, c.wantStop);
  }
  // A null pointer is an error only where its flags ask for a value; the null stop goes with no
  // positioning and is accepted.
  EXPECT_EQ(g.seeking->SetPositions(nullptr, AM_SEEKING_AbsolutePositioning, nullptr,
                                    AM_SEEKING_NoPositioning),
            E_POINTER);
  LONGLONG cur = 0;
  // Incremental means an offset from the current position, so it is valid for the stop only.
  EXPECT_EQ(g.seeking->SetPositions(&cur, AM_SEEKING_IncrementalPositioning, nullptr,
                                    AM_SEEKING_NoPositioning),
            E_INVALIDARG);
}

TEST_F(GraphTest, PlaybackEndsAtTheStopPositionWithOneCompletion) {
  Graph g;
  ASSERT_EQ(g.render(write("a.amr", amrTone(50))), S_OK);
  LONGLONG cur = 2000000, stop = 6000000;
  g.seeking->SetPositions(&cur, AM_SEEKING_AbsolutePositioning, &stop,
                          AM_SEEKING_AbsolutePositioning);
  DWORD start = GetTickCount();
  g.control->Run();
  EXPECT_EQ(g.nextEvent(2000), EC_COMPLETE);
  // From 0.2 s to 0.6 s is 400 ms; the 20 ms allow for two mixing steps.
  EXPECT_NEAR(double(GetTickCount() - start), 400, 20);
  EXPECT_EQ(g.position(), 6000000);
  EXPECT_EQ(g.state(), State_Running);  // the graph stays running at the end
  EXPECT_EQ(g.nextEvent(1000), 0);      // and completes once

  // Played past its end, the server's play rewinds first; a seek into the
  // remaining part completes again.
  g.seek(5000000);
  // The seek moved only the current position, so 100 ms remain up to the stop still at 0.6 s. The
  // graph was never stopped, so it plays on without another Run.
  EXPECT_EQ(g.nextEvent(2000), EC_COMPLETE);
  EXPECT_EQ(g.position(), 6000000);
}

// The media server's loop thread: n plays in all, each completion but the last
// rewinds and runs again.
struct Loop {
  // Borrowed: the graph has to outlive the thread, so the tests wait for the thread before their
  // graphs go out of scope.
  Graph* graph;
  int plays;
  std::atomic<int> completions{0};
};

DWORD loopThread(void* p) {
  Loop& loop = *static_cast<Loop*>(p);
  IMediaEvent* events = loop.graph->events;
  events->CancelDefaultHandling(EC_COMPLETE);
  // `n` counts the plays left, the current one included. The loop ends at 1, so with 4 plays it
  // takes 3 completions and leaves the last in the queue for whoever waits next.
  for (int n = loop.plays; n > 1;) {
    LONG code;
    LONG_PTR p1, p2;
    // INFINITE is an unsigned value with all bits set and becomes -1 in the signed parameter. If
    // the wait fails, the pause before the next try keeps the loop from spinning.
    if (events->GetEvent(&code, &p1, &p2, static_cast<LONG>(INFINITE)) != S_OK) {
      Sleep(20);
      continue;
    }
    if (code == EC_COMPLETE) {
      loop.completions++;
      loop.graph->control->Pause();
      LONGLONG stop = 0, zero = 0;
      // The stop position is read and handed back unchanged, so a loop over part of a sound
      // repeats that part.
      loop.graph->seeking->GetStopPosition(&stop);
      if (loop.graph->seeking->SetPositions(&zero, AM_SEEKING_AbsolutePositioning, &stop,
                                            AM_SEEKING_AbsolutePositioning) != S_OK)
        break;
      loop.graph->control->Run();
      n--;
    }
    events->FreeEventParams(code, p1, p2);
  }
  events->RestoreDefaultHandling(EC_COMPLETE);
  return 0;
}

TEST_F(GraphTest, ALoopOfNPlaysCompletesNTimesOnTheClock) {
  useSink("wav:" + path("out.wav"));
  Graph g;
  ASSERT_EQ(g.render(write("a.amr", amrTone(10))), S_OK);  // 200 ms
  Loop loop{&g, 4};
  DWORD start = GetTickCount();
  g.control->Run();
  HANDLE t = CreateThread(nullptr, 0, loopThread, &loop, 0, nullptr);
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(WaitForSingleObject(t, 5000), WAIT_OBJECT_0);
  CloseHandle(t);
  EXPECT_EQ(loop.completions, 3);
  // The last play's completion is left for the server; then nothing more.
  EXPECT_EQ(g.nextEvent(2000), EC_COMPLETE);
  // Four plays of 200 ms, with one mixing step allowed for each restart and one more for the wait.
  EXPECT_NEAR(double(GetTickCount() - start), 4 * 200, 4 * 10 + 10);
  EXPECT_EQ(g.nextEvent(1000), 0);
  // Changing the sink closes the WAV file, so this has to come before it is read. The expected
  // size is 4 plays of 10 frames, each 882 stereo samples at 44.1 kHz; silence between plays would
  // make it larger.
  useSink("null");
  // The plays back to back, exactly four times the sound.
  EXPECT_EQ(readWav(path("out.wav")).size(), 4u * 10 * 882 * 2);
}

TEST_F(GraphTest, ServerThreadsAndTheMixerShareGraphsSafely) {
  // A loop thread replays an AMR sound while the window thread polls and
  // commands both graphs and a MIDI song plays alongside.
  Graph amr, midi;
  ASSERT_EQ(amr.render(write("a.amr", amrTone(5))), S_OK);
  ASSERT_EQ(midi.render(write("s.mid", testSong())), S_OK);
  Loop loop{&amr, 6};
  amr.control->Run();
  midi.control->Run();
  HANDLE t = CreateThread(nullptr, 0, loopThread, &loop, 0, nullptr);
  ASSERT_NE(t, nullptr);
  int polls = 0;
  // The 7 ms timeout sets the pace of the polling. The cap ends the test if the loop thread hangs,
  // and the check on `polls` afterwards tells that apart from a normal finish.
  while (WaitForSingleObject(t, 7) == WAIT_TIMEOUT && polls < 1000) {
    polls++;
    amr.state();
    amr.position();
    midi.position();
    // Runs through 0 to -900, all within the valid range, so the volume changes while the mixer
    // may be using it.
    amr.audio->put_Volume(-(polls % 10) * 100);
    if (polls % 5 == 0) midi.control->Pause();
    // Two polls after each pause the song runs again, so it keeps switching between the two
    // states.
    if (polls % 5 == 2) midi.control->Run();
  }
  CloseHandle(t);
  EXPECT_EQ(loop.completions, 5);
  EXPECT_LT(polls, 1000);
  // The polling may have ended between a pause and the next run, and a paused song would never
  // complete.
  midi.control->Run();
  EXPECT_EQ(midi.nextEvent(5000), EC_COMPLETE);
}

TEST_F(GraphTest, GetEventWaitsOnTheClockAndChecksItsArguments) {
  Graph g;
  ASSERT_EQ(g.render(write("a.amr", amrTone(5))), S_OK);
  // Values other than 0 show that a wait that times out clears the code.
  LONG code = 7;
  LONG_PTR p1 = 7, p2 = 7;
  DWORD start = GetTickCount();
  EXPECT_EQ(g.events->GetEvent(&code, &p1, &p2, 250), E_ABORT);
  // Exactly 250, not about 250: the timeout and the tick count have to run on the same clock.
  EXPECT_EQ(GetTickCount() - start, 250u);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(g.events->GetEvent(&code, &p1, &p2, 0), E_ABORT);
  EXPECT_EQ(g.events->GetEvent(nullptr, &p1, &p2, 0), E_POINTER);
  g.control->Run();
  EXPECT_EQ(g.events->GetEvent(&code, &p1, &p2, static_cast<LONG>(INFINITE)), S_OK);
  EXPECT_EQ(code, EC_COMPLETE);
  // The first parameter of a completion is the result of the playback and the second is unused.
  EXPECT_EQ(p1, S_OK);
  EXPECT_EQ(p2, 0);
}

TEST_F(GraphTest, BasicAudioTakesTheDocumentedRanges) {
  Graph g;
  LONG v = 1;
  // No file has been rendered: volume and balance belong to the graph and can be set before it has
  // a sound.
  EXPECT_EQ(g.audio->get_Volume(&v), S_OK);
  EXPECT_EQ(v, 0);
  // Volume is in hundredths of a decibel from -10000 to 0, so it can only attenuate; this value
  // and the next lie just outside. Balance runs from -10000 to 10000.
  EXPECT_EQ(g.audio->put_Volume(-10001), E_INVALIDARG);
  EXPECT_EQ(g.audio->put_Volume(1), E_INVALIDARG);
  EXPECT_EQ(g.audio->put_Volume(-2500), S_OK);
  EXPECT_EQ(g.audio->get_Volume(&v), S_OK);
  EXPECT_EQ(v, -2500);
  EXPECT_EQ(g.audio->put_Balance(10001), E_INVALIDARG);
  EXPECT_EQ(g.audio->put_Balance(-300), S_OK);
  EXPECT_EQ(g.audio->get_Balance(&v), S_OK);
  EXPECT_EQ(v, -300);
}

}  // namespace
}  // namespace mediatest
