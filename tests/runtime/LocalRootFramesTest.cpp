// ObjectManager's local-root frames: push clears and records a frame, pop
// forgets the newest; a push past 256 frames and a pop without one are
// logged and change nothing.
#include <functional>
#include <string>
#include <vector>

#include "tests/support/runtime/RuntimeTestSupport.h"

namespace rt {
namespace {

using LocalRootFrames = RuntimeTest;

TEST_F(LocalRootFrames, PushClearsTheFrameAndPopForgetsTheNewest) {
  Object* junk = reinterpret_cast<Object*>(0x1234);
  Object* first[3] = {junk, junk, junk};
  Object* second[1] = {junk};
  Object* beside = junk;
  om->pushLocalRootFrame(first, 3);
  om->pushLocalRootFrame(second, 1);
  EXPECT_EQ(om->localRootDepth(), 2);
  for (Object* o : first) EXPECT_EQ(o, nullptr);
  EXPECT_EQ(second[0], nullptr);
  EXPECT_EQ(beside, junk);  // only the frame's own slots
  EXPECT_EQ(om->localRootFrame(0), first);
  EXPECT_EQ(om->localRootCount(0), 3);
  EXPECT_EQ(om->localRootFrame(1), second);
  EXPECT_EQ(om->localRootCount(1), 1);
  om->popLocalRootFrame();
  EXPECT_EQ(om->localRootDepth(), 1);
  EXPECT_EQ(om->localRootFrame(0), first);
  om->popLocalRootFrame();
  EXPECT_EQ(om->localRootDepth(), 0);
}

TEST_F(LocalRootFrames, MisuseIsLoggedAndChangesNothing) {
  std::vector<Object*> slots(ObjectManager::kLocalRootFrames + 1);
  for (int i = 0; i < ObjectManager::kLocalRootFrames; ++i) om->pushLocalRootFrame(&slots[i], 1);
  Object* junk = reinterpret_cast<Object*>(0x1234);
  slots.back() = junk;
  struct Case {
    const char* name;
    std::function<void()> call;
    std::string line;
    int depth;
  };
  const Case cases[] = {
      {"257th push", [&] { om->pushLocalRootFrame(&slots.back(), 1); },
       "ObjectManager::pushLocalRootFrame: all 256 frames in use", 256},
      {"negative count",
       [&] {
         om->popLocalRootFrame();
         om->pushLocalRootFrame(&slots.back(), -1);
       },
       "ObjectManager::pushLocalRootFrame: no frame of -1 slots", 255},
      {"no slots", [&] { om->pushLocalRootFrame(nullptr, 2); },
       "ObjectManager::pushLocalRootFrame: no frame of 2 slots", 255},
      {"pop at depth 0",
       [&] {
         while (om->localRootDepth() > 0) om->popLocalRootFrame();
         om->popLocalRootFrame();
       },
       "ObjectManager::popLocalRootFrame: no frame", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(logLinesOf(c.call), std::vector<std::string>{c.line});
    EXPECT_EQ(om->localRootDepth(), c.depth);
    EXPECT_EQ(slots.back(), junk);  // never cleared by a refused push
  }
  // A frame of no slots is a frame.
  om->pushLocalRootFrame(nullptr, 0);
  EXPECT_EQ(om->localRootDepth(), 1);
}

}  // namespace
}  // namespace rt
