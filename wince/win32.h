// Our stand-in for the Windows CE services that the game program calls.
//
// Names and constant values follow the Win32 API so that the platform code
// reads like the device code it replaces; every declaration and every line of
// the implementation is our own. Only what the program uses is here.
#pragma once

#include <cstddef>
#include <cstdint>

typedef uint32_t DWORD;
typedef int32_t LONG;
typedef uint16_t WORD;
typedef uint8_t BYTE;
typedef int BOOL;
typedef uint32_t UINT;
typedef uintptr_t WPARAM;
typedef intptr_t LPARAM;
typedef intptr_t LRESULT;
typedef void* HANDLE;
typedef DWORD (*LPTHREAD_START_ROUTINE)(void* param);

#ifndef TRUE
#define TRUE 1
#define FALSE 0
#endif

constexpr DWORD INFINITE = 0xFFFFFFFFu;
constexpr DWORD WAIT_OBJECT_0 = 0x00000000u;
constexpr DWORD WAIT_TIMEOUT = 0x00000102u;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFFu;
constexpr DWORD CREATE_SUSPENDED = 0x00000004u;
constexpr DWORD STILL_ACTIVE = 259;
constexpr int THREAD_PRIORITY_ERROR_RETURN = 0x7FFFFFFF;
constexpr DWORD MAXIMUM_SUSPEND_COUNT = 127;

// Windows CE thread priorities: 0 highest ... 7 idle; 3 is normal.
constexpr int THREAD_PRIORITY_TIME_CRITICAL = 0;
constexpr int THREAD_PRIORITY_HIGHEST = 1;
constexpr int THREAD_PRIORITY_ABOVE_NORMAL = 2;
constexpr int THREAD_PRIORITY_NORMAL = 3;
constexpr int THREAD_PRIORITY_BELOW_NORMAL = 4;
constexpr int THREAD_PRIORITY_LOWEST = 5;
constexpr int THREAD_PRIORITY_ABOVE_IDLE = 6;
constexpr int THREAD_PRIORITY_IDLE = 7;

// ---- threads ---------------------------------------------------------------
// CreateThread: the thread runs `start(param)`. With CREATE_SUSPENDED it does
// not run until ResumeThread. The handle stays valid until CloseHandle; the
// thread's exit code is the routine's return value.
HANDLE CreateThread(void* security, size_t stackSize, LPTHREAD_START_ROUTINE start,
                    void* param, DWORD flags, DWORD* threadId);
// Returns the previous suspend count, or 0xFFFFFFFF on a bad handle.
DWORD ResumeThread(HANDLE thread);
// Returns the previous suspend count, or 0xFFFFFFFF on a bad handle or past
// MAXIMUM_SUSPEND_COUNT. The calling thread stops at once until resumed. Another
// running thread stops at its next Sleep, wait or contended critical section;
// one not yet started simply stays suspended.
DWORD SuspendThread(HANDLE thread);
DWORD GetCurrentThreadId();
// The pseudo handle of the calling thread (as on the device, a thread id is
// accepted where a handle is expected for the calling thread).
HANDLE GetCurrentThread();
// Priorities 0-7 are recorded (the host scheduler is not told); other values
// are refused with FALSE. A new thread has THREAD_PRIORITY_NORMAL.
BOOL SetThreadPriority(HANDLE thread, int priority);
// THREAD_PRIORITY_ERROR_RETURN on a bad handle.
int GetThreadPriority(HANDLE thread);
// STILL_ACTIVE while the thread runs.
BOOL GetExitCodeThread(HANDLE thread, DWORD* code);
// Sleep(0) yields. In the headless back end the wait follows the virtual clock.
void Sleep(DWORD ms);
// Works on thread handles (signalled when the thread ends) and event handles.
DWORD WaitForSingleObject(HANDLE h, DWORD ms);
BOOL CloseHandle(HANDLE h);

// ---- synchronisation -------------------------------------------------------
// A recursive lock. The storage is opaque; Initialize/Delete pair up.
struct CRITICAL_SECTION {
  void* impl = nullptr;
};
void InitializeCriticalSection(CRITICAL_SECTION* cs);
void DeleteCriticalSection(CRITICAL_SECTION* cs);
void EnterCriticalSection(CRITICAL_SECTION* cs);
BOOL TryEnterCriticalSection(CRITICAL_SECTION* cs);
void LeaveCriticalSection(CRITICAL_SECTION* cs);

// Events: manual reset stays signalled until ResetEvent; auto reset releases
// exactly one waiter and clears itself.
HANDLE CreateEventW(void* security, BOOL manualReset, BOOL initialState, const wchar_t* name);
BOOL SetEvent(HANDLE ev);
BOOL ResetEvent(HANDLE ev);

// ---- time ------------------------------------------------------------------
// Milliseconds since the device started; 32 bits, it wraps after ~49.7 days.
DWORD GetTickCount();

struct SYSTEMTIME {
  WORD wYear, wMonth, wDayOfWeek, wDay, wHour, wMinute, wSecond, wMilliseconds;
};
// Calendar time in UTC.
void GetSystemTime(SYSTEMTIME* st);
