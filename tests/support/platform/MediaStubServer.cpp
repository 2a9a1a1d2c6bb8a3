// A stand-in for the media server in the media-server player's tests: the
// server's window "VantoMelodrome", every message that reaches it recorded
// byte for byte, and replies from a script.
//
//   media_stub_server RECORD [CODE=REPLY | CODE@MS | CODE@hang]...
//
// Each message is appended to RECORD as one line, written before the reply:
//
//   user <wParam> <lParam>                      WM_USER
//   copy <wParam> <dwData> <cbData> <hex>       WM_COPYDATA and its bytes
//
// (wParam and dwData unsigned, lParam signed, all decimal). CODE=REPLY makes
// command CODE (the lParam of WM_USER, the block's first word of WM_COPYDATA)
// answer REPLY instead of 0; CODE@MS makes it wait MS milliseconds of real
// time before it answers; CODE@hang makes it hang there (its window thread
// answers nothing) until the file RECORD.release exists. WM_CLOSE ends the
// program (exit 1); it also ends by itself after a minute, or as soon as the
// test that started it is gone.
#include <unistd.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <thread>

#include "protocol/MediaServerCopyData.h"
#include "wince/host.h"
#include "wince/window.h"

namespace {

FILE* gRecord = nullptr;
std::string gRelease;
std::map<int32_t, LRESULT> gReplies;
std::map<int32_t, int> gDelays;  // -1: until released

LRESULT answer(int32_t code) {
  std::fflush(gRecord);
  if (auto d = gDelays.find(code); d != gDelays.end()) {
    if (d->second >= 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(d->second));
    } else {
      struct stat st;
      while (::stat(gRelease.c_str(), &st) != 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  auto r = gReplies.find(code);
  return r == gReplies.end() ? 0 : r->second;
}

LRESULT stubProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_USER:
      std::fprintf(gRecord, "user %llu %lld\n", static_cast<unsigned long long>(wParam),
                   static_cast<long long>(lParam));
      return answer(static_cast<int32_t>(lParam));
    case WM_COPYDATA: {
      const auto* cds = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
      std::fprintf(gRecord, "copy %llu %llu %u ", static_cast<unsigned long long>(wParam),
                   static_cast<unsigned long long>(cds->dwData), static_cast<unsigned>(cds->cbData));
      const auto* bytes = static_cast<const uint8_t*>(cds->lpData);
      for (DWORD i = 0; i < cds->cbData; ++i) std::fprintf(gRecord, "%02x", bytes[i]);
      std::fprintf(gRecord, "\n");
      int32_t code = -1;
      if (cds->cbData >= 4) std::memcpy(&code, bytes, 4);
      return answer(code);
    }
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

// Ends the program once the test is gone, or after a minute at the latest.
void watch(pid_t parent) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (getppid() == parent && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ExitProcess(3);
}

}  // namespace

int main(int argc, char** argv) {
  wince::initStdio();
  if (argc < 2 || !(gRecord = std::fopen(argv[1], "a"))) return 64;
  gRelease = std::string(argv[1]) + ".release";
  for (int i = 2; i < argc; ++i) {
    int code = 0;
    long long value = 0;
    char rest[8] = {};
    if (std::sscanf(argv[i], "%d@%4s", &code, rest) == 2 && std::string(rest) == "hang")
      gDelays[code] = -1;
    else if (std::sscanf(argv[i], "%d=%lld", &code, &value) == 2)
      gReplies[code] = static_cast<LRESULT>(value);
    else if (std::sscanf(argv[i], "%d@%lld", &code, &value) == 2)
      gDelays[code] = static_cast<int>(value);
    else
      return 64;
  }
  std::thread(watch, getppid()).detach();

  WNDCLASSW wc{};
  wc.lpfnWndProc = stubProc;
  wc.lpszClassName = melodrome::kServerWindowName;
  if (!RegisterClassW(&wc)) return 10;
  if (!CreateWindowExW(WS_EX_NOACTIVATE, melodrome::kServerWindowName, melodrome::kServerWindowName,
                       WS_DISABLED, CW_USEDEFAULT, CW_USEDEFAULT, 0, 0, nullptr, nullptr, nullptr,
                       nullptr))
    return 11;
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
  std::fclose(gRecord);
  ExitProcess(1);
}
