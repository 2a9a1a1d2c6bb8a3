// One player of the media server: a filter graph built for one sound file,
// with a loop thread that replays it a given number of times.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "protocol/MediaServerCopyData.h"
#include "wince/dshow/dshow.h"
#include "wince/win32.h"

namespace melodrome {

class GraphPlayer {
 public:
  // `id` is the game's player id; the record keeps it for its whole life.
  explicit GraphPlayer(int32_t id);
  // Ends the loop thread and releases the graph.
  ~GraphPlayer();
  GraphPlayer(const GraphPlayer&) = delete;
  GraphPlayer& operator=(const GraphPlayer&) = delete;

  int32_t id() const { return id_; }
  int32_t state() const { return state_; }
  bool closed() const { return state_ == kStateClosed; }

  // Builds the graph for the host path `path` (UTF-8): 1 on success, 0 at the
  // first failure. The record is in state 300 afterwards either way.
  int buildGraph(const std::string& path);
  // Runs the graph, first rewinding it when it stands at its end. 1.
  int play();
  int pause();
  int stop();
  // Pauses the graph and moves it to `position` (100-ns units): the stop
  // position, or -1 when the graph has no sound or the seek failed.
  int64_t setPosition(int64_t position);
  // The state, refreshed from the graph (400 running, 500 paused, 600 stopped).
  int32_t getState();
  // Starts a thread that replays the sound until it has played `count` times
  // in all; nothing while one still runs or when the graph has no sound.
  void startLoopThread(int32_t count);
  // Stops the output, ends the loop thread, releases the graph; state 0.
  void close();

 private:
  struct LoopThreadParams {
    GraphPlayer* player;
    int32_t count;
  };
  static DWORD loopThread(void* params);
  void runLoop(int32_t count);
  // Rewinds and runs the graph after a completion: 1, or 0 when a command
  // has stopped or paused it meanwhile, -1 when the rewind failed.
  int replay();
  // Whether the graph runs with its position at (true) or short of (false)
  // its stop position.
  bool runningAtEnd(bool atEnd);
  // Pauses the graph and moves it; the caller holds the lock.
  int64_t seekLocked(int64_t position);
  void endLoopThread();
  void release();

  const int32_t id_;
  int32_t state_;
  bool built_ = false;
  IGraphBuilder* graph_ = nullptr;
  IBasicAudio* audio_ = nullptr;
  IMediaControl* control_ = nullptr;
  IMediaEvent* events_ = nullptr;
  IMediaSeeking* seeking_ = nullptr;
  HANDLE loopThread_ = nullptr;
  std::atomic<DWORD> loopThreadId_{0};  // 0 while no loop thread runs
  std::atomic<bool> endLoop_{false};
  CRITICAL_SECTION lock_;  // the graph's controls: commands against the loop thread
  HANDLE wake_;  // auto reset: a play happened, or the loop must end
};

}  // namespace melodrome
