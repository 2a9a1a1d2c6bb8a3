// The second program of the channel tests.
//
//   ipc_peer serve [watch]   makes the peer window and pumps its messages;
//                            prints "ready" once it exists. With "watch" the
//                            loop ends (exit 3) at the first queued message
//                            after the test window is gone. WM_CLOSE ends it
//                            normally (exit 1).
//   ipc_peer send            finds the test window, sends it kArith(7, -3) and
//                            the 208-byte open block (dwData 5), prints
//                            "reply N" for each.
//   ipc_peer                 (no arguments, as CreateProcessW starts it) exits
//                            42 when KM_TEST_PEER=inherited is in its
//                            environment, else 43.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tests/support/wince/ipc_peer.h"
#include "wince/host.h"
#include "wince/window.h"

namespace {

int gActivations = 0;
int gFocusGains = 0;

LRESULT peerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case peer::kArith:
      return peer::arith(wParam, lParam);
    case WM_COPYDATA: {
      const auto* cds = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
      return peer::digest(cds->dwData, cds->lpData, cds->cbData);
    }
    case peer::kHang:
      for (;;) pause();
    case peer::kCallBack: {
      HWND test = FindWindowW(peer::kTestClass, peer::kTestTitle);
      if (!test) return -1;
      return SendMessageW(test, peer::kCalledBack, wParam, 0) + 1;
    }
    case peer::kFocusCount:
      return 10 * gActivations + gFocusGains;
    case peer::kPosted:
      std::printf("posted\n");
      return 0;
    case WM_ACTIVATE:
      if (LOWORD(wParam) != WA_INACTIVE) gActivations++;
      return 0;
    case WM_SETFOCUS:
      gFocusGains++;
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

int serve(bool watch) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = peerProc;
  wc.lpszClassName = peer::kPeerClass;
  if (!RegisterClassW(&wc)) return 10;
  HWND window = CreateWindowExW(WS_EX_NOACTIVATE, peer::kPeerClass, peer::kPeerTitle, WS_DISABLED,
                                CW_USEDEFAULT, CW_USEDEFAULT, 0, 0, nullptr, nullptr, nullptr,
                                nullptr);
  if (!window) return 11;
  std::printf("ready\n");
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (watch && !FindWindowW(peer::kTestClass, peer::kTestTitle)) std::exit(3);
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return 1;
}

int send() {
  HWND test = FindWindowW(peer::kTestClass, peer::kTestTitle);
  if (!test) {
    std::printf("not found\n");
    return 2;
  }
  std::printf("reply %ld\n", static_cast<long>(SendMessageW(test, peer::kArith, 7, -3)));
  std::vector<uint8_t> block = peer::openBlock();
  COPYDATASTRUCT cds{5, static_cast<DWORD>(block.size()), block.data()};
  std::printf("reply %ld\n",
              static_cast<long>(SendMessageW(test, WM_COPYDATA, 9, reinterpret_cast<LPARAM>(&cds))));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  wince::initStdio();
  if (argc == 1) {
    const char* v = std::getenv("KM_TEST_PEER");
    return v && std::strcmp(v, "inherited") == 0 ? 42 : 43;
  }
  if (std::strcmp(argv[1], "serve") == 0) return serve(argc > 2 && std::strcmp(argv[2], "watch") == 0);
  if (std::strcmp(argv[1], "send") == 0) return send();
  return 64;
}
