// Power notifications of the Windows CE stand-in: point-to-point message
// queues and the power manager's broadcasts into them.
//
// A program opens a read queue (CreateMsgQueue), asks the power manager to
// write the transitions it wants into it (RequestPowerNotifications) and
// reads them (ReadMsgQueue) until it stops them (StopPowerNotifications) and
// closes the queue (CloseMsgQueue). The host has no power manager that
// changes state by itself: tests (and nothing else) make the broadcasts with
// wince::power::broadcast.
//
// Names and values follow the Win32 API. Only what the programs use is here.
#pragma once

#include <cstdint>

#include "wince/win32.h"

// ---- message queues ---------------------------------------------------------------
struct MSGQUEUEOPTIONS {
  DWORD dwSize;         // sizeof(MSGQUEUEOPTIONS)
  DWORD dwFlags;        // MSGQUEUE_*
  DWORD dwMaxMessages;  // how many messages it holds; 0: no limit
  DWORD cbMaxMessage;   // the largest message in bytes
  BOOL bReadAccess;     // TRUE: the read end
};
constexpr DWORD MSGQUEUE_NOPRECOMMIT = 0x00000001u;
constexpr DWORD MSGQUEUE_ALLOW_BROKEN = 0x00000002u;
constexpr DWORD MSGQUEUE_MSGALERT = 0x00000001u;  // ReadMsgQueue's flags: an alert message

// An unnamed queue (a name is refused: null). Null for a bad size or a
// message size of 0.
HANDLE CreateMsgQueue(const wchar_t* name, MSGQUEUEOPTIONS* options);
// Takes the oldest message into `buffer`: TRUE with its size in *bytesRead
// (and 0 in *flags). FALSE when none came within `timeoutMs` (0: do not
// wait; INFINITE: wait for one), for a buffer smaller than the message (the
// message stays), and for a handle that is not an open read queue.
BOOL ReadMsgQueue(HANDLE queue, void* buffer, DWORD bufferSize, DWORD* bytesRead, DWORD timeoutMs,
                  DWORD* flags);
// FALSE for a handle that is not an open queue. A registration on it stops.
BOOL CloseMsgQueue(HANDLE queue);

// ---- the power manager ------------------------------------------------------------
// POWER_BROADCAST's Message, and RequestPowerNotifications' kinds.
constexpr DWORD PBT_TRANSITION = 0x00000001u;
constexpr DWORD PBT_RESUME = 0x00000002u;
constexpr DWORD PBT_POWERSTATUSCHANGE = 0x00000004u;
constexpr DWORD PBT_POWERINFOCHANGE = 0x00000008u;
constexpr DWORD POWER_NOTIFY_ALL = 0xFFFFFFFFu;

// POWER_BROADCAST's Flags for a transition: the new system power state.
constexpr DWORD POWER_STATE_ON = 0x00010000u;
constexpr DWORD POWER_STATE_OFF = 0x00020000u;
constexpr DWORD POWER_STATE_CRITICAL = 0x00040000u;
constexpr DWORD POWER_STATE_BOOT = 0x00080000u;
constexpr DWORD POWER_STATE_IDLE = 0x00100000u;
constexpr DWORD POWER_STATE_SUSPEND = 0x00200000u;
constexpr DWORD POWER_STATE_UNATTENDED = 0x00400000u;
constexpr DWORD POWER_STATE_RESET = 0x00800000u;
constexpr DWORD POWER_STATE_USERIDLE = 0x01000000u;
constexpr DWORD POWER_STATE_BACKLIGHTON = 0x02000000u;
constexpr DWORD POWER_STATE_PASSWORD = 0x10000000u;

// What a queue receives: the two words the readers look at, then the length
// in bytes of the state's name and the name in UTF-16 (not NUL-ended).
struct POWER_BROADCAST {
  DWORD Message;
  DWORD Flags;
  DWORD Length;
  uint16_t SystemPowerState[1];
};

// The power manager writes the broadcasts of the kinds in `notifications`
// (PBT_*, or POWER_NOTIFY_ALL) into `queue`, an open queue of this process.
// Answers the registration, or null (for a queue that is not open).
HANDLE RequestPowerNotifications(HANDLE queue, DWORD notifications);
// Ends a registration: ERROR_SUCCESS (0), or ERROR_INVALID_HANDLE (6).
DWORD StopPowerNotifications(HANDLE registration);

namespace wince::power {

// Tests: the power manager broadcasts one message of kind `message` with
// `flags`. Every registration for that kind gets a copy in its queue, unless
// the queue is full (the message is lost for it, as on the device) or its
// messages are smaller than the broadcast. Answers how many queues got it.
int broadcast(DWORD message, DWORD flags);
// Tests: registrations in force.
int registrationCount();

}  // namespace wince::power
