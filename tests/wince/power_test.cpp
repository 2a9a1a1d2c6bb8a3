// Message queues and the power manager's broadcasts into them.
#include "wince/power.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

namespace {

// Defaults give a read-only queue of four messages of up to 536 bytes, the size of the buffer in
// readOne. Tests lower them to reach the limits.
MSGQUEUEOPTIONS readQueueOptions(DWORD maxMessages = 4, DWORD maxSize = 536) {
  MSGQUEUEOPTIONS o{};
  o.dwSize = sizeof o;
  o.dwFlags = MSGQUEUE_NOPRECOMMIT;
  o.dwMaxMessages = maxMessages;
  o.cbMaxMessage = maxSize;
  o.bReadAccess = TRUE;
  return o;
}

struct Read {
  BOOL ok;
  DWORD message, flags, bytes;
};
// Reads one message without waiting unless a timeout is given. The size may be lowered to provoke
// a refusal but must not exceed the 536-byte buffer.
Read readOne(HANDLE q, DWORD timeout = 0, DWORD size = 536) {
  uint8_t buffer[536] = {};
  // 99 is a marker: a successful read must overwrite it with 0.
  DWORD bytes = 0, flags = 99;
  // Braced initialisers run left to right, so bytes is copied after ReadMsgQueue has set it.
  Read r{ReadMsgQueue(q, buffer, size, &bytes, timeout, &flags), 0, 0, bytes};
  // A message starts with two 32-bit values, Message and then Flags; memcpy avoids reading the
  // byte buffer through another type.
  std::memcpy(&r.message, buffer, 4);
  std::memcpy(&r.flags, buffer + 4, 4);
  if (r.ok) {
    EXPECT_EQ(flags, 0u);
  }
  return r;
}

// Each test gets a four-message queue registered for PBT_TRANSITION only. A test that ends a
// handle itself must null the member, or TearDown ends it a second time.
class PowerQueue : public ::testing::Test {
 protected:
  void SetUp() override {
    MSGQUEUEOPTIONS o = readQueueOptions();
    queue = CreateMsgQueue(nullptr, &o);
    ASSERT_NE(queue, nullptr);
    registration = RequestPowerNotifications(queue, PBT_TRANSITION);
    ASSERT_NE(registration, nullptr);
  }
  void TearDown() override {
    if (registration) StopPowerNotifications(registration);
    if (queue) CloseMsgQueue(queue);
  }
  HANDLE queue = nullptr;
  HANDLE registration = nullptr;
};

TEST_F(PowerQueue, ABroadcastOfTheAskedKindArrivesOnce) {
  EXPECT_FALSE(readOne(queue).ok);  // empty
  // broadcast returns how many queues took the message, so 0 covers both a kind nobody asked for
  // and a full queue.
  EXPECT_EQ(wince::power::broadcast(PBT_TRANSITION, POWER_STATE_SUSPEND), 1);
  Read r = readOne(queue);
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.message, PBT_TRANSITION);
  EXPECT_EQ(r.flags, POWER_STATE_SUSPEND);
  EXPECT_EQ(r.bytes, 12u);  // Message, Flags and an empty name
  EXPECT_FALSE(readOne(queue).ok);
  // Kinds it did not ask for never come.
  EXPECT_EQ(wince::power::broadcast(PBT_POWERSTATUSCHANGE, POWER_STATE_ON), 0);
  EXPECT_FALSE(readOne(queue).ok);
}

TEST_F(PowerQueue, AFullQueueLosesWhatComesAndKeepsItsOrder) {
  // Five states go into four places: the counts add up to 1+1+1+1+0 = 4, and POWER_STATE_OFF is
  // the one lost.
  const DWORD states[] = {POWER_STATE_ON, POWER_STATE_IDLE, POWER_STATE_SUSPEND,
                          POWER_STATE_UNATTENDED, POWER_STATE_OFF};
  int delivered = 0;
  for (DWORD s : states) delivered += wince::power::broadcast(PBT_TRANSITION, s);
  EXPECT_EQ(delivered, 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(readOne(queue).flags, states[i]);
  EXPECT_FALSE(readOne(queue).ok);
}

TEST_F(PowerQueue, ATooSmallBufferLeavesTheMessage) {
  wince::power::broadcast(PBT_TRANSITION, POWER_STATE_ON);
  // Eight bytes cannot hold the 12-byte message; the read fails without consuming it, so the next
  // one succeeds.
  EXPECT_FALSE(readOne(queue, 0, 8).ok);
  EXPECT_TRUE(readOne(queue).ok);
}

TEST_F(PowerQueue, AfterStopOrCloseNothingArrives) {
  EXPECT_EQ(wince::power::registrationCount(), 1);
  EXPECT_EQ(StopPowerNotifications(registration), 0u);
  // 6 is ERROR_INVALID_HANDLE.
  EXPECT_EQ(StopPowerNotifications(registration), 6u);  // gone already
  registration = nullptr;
  EXPECT_EQ(wince::power::broadcast(PBT_TRANSITION, POWER_STATE_ON), 0);
  // Closing a queue ends its registrations too.
  registration = RequestPowerNotifications(queue, POWER_NOTIFY_ALL);
  ASSERT_NE(registration, nullptr);
  EXPECT_TRUE(CloseMsgQueue(queue));
  EXPECT_EQ(wince::power::registrationCount(), 0);
  EXPECT_EQ(wince::power::broadcast(PBT_TRANSITION, POWER_STATE_ON), 0);
  // A closed handle must be refused by closing, reading and registering alike.
  EXPECT_FALSE(CloseMsgQueue(queue));
  EXPECT_FALSE(readOne(queue).ok);
  EXPECT_EQ(RequestPowerNotifications(queue, PBT_TRANSITION), nullptr);
  queue = nullptr;
  registration = nullptr;
}

TEST_F(PowerQueue, AWaitingReaderWakesForABroadcastAndATimeOutEnds) {
  std::atomic<bool> got{false};
  std::thread reader([&] { got = readOne(queue, INFINITE).ok; });
  Sleep(50);  // the reader waits (the clock moves only when everyone does)
  wince::power::broadcast(PBT_TRANSITION, POWER_STATE_ON);
  reader.join();
  EXPECT_TRUE(got);
  // The unsigned difference stays right even if the tick count wraps during the wait.
  const DWORD before = GetTickCount();
  EXPECT_FALSE(readOne(queue, 100).ok);
  EXPECT_GE(GetTickCount() - before, 100u);
}

TEST(PowerQueueOptions, BadOptionsAndNamesAreRefused) {
  MSGQUEUEOPTIONS o = readQueueOptions();
  EXPECT_EQ(CreateMsgQueue(L"named", &o), nullptr);
  EXPECT_EQ(CreateMsgQueue(nullptr, nullptr), nullptr);
  o.cbMaxMessage = 0;
  EXPECT_EQ(CreateMsgQueue(nullptr, &o), nullptr);
  o = readQueueOptions();
  o.dwSize = 3;
  EXPECT_EQ(CreateMsgQueue(nullptr, &o), nullptr);
  // Messages larger than the queue's are not written into it.
  o = readQueueOptions(4, 8);
  HANDLE q = CreateMsgQueue(nullptr, &o);
  HANDLE r = RequestPowerNotifications(q, PBT_TRANSITION);
  EXPECT_EQ(wince::power::broadcast(PBT_TRANSITION, POWER_STATE_ON), 0);
  StopPowerNotifications(r);
  CloseMsgQueue(q);
}

}  // namespace
