// What the channel tests and their peer program (ipc_peer) agree on.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "wince/window.h"

namespace peer {

// The test's own window, which the peer finds and calls back.
inline const wchar_t* const kTestClass = L"KmIpcTest";
inline const wchar_t* const kTestTitle = L"Ipc test window";
// The window the peer makes in "serve".
inline const wchar_t* const kPeerClass = L"KmIpcPeer";
inline const wchar_t* const kPeerTitle = L"Peer window";

// The peer window's messages.
constexpr UINT kArith = WM_USER;          // answers arith(wParam, lParam)
constexpr UINT kHang = WM_USER + 1;       // never answers
constexpr UINT kCallBack = WM_USER + 2;   // sends kCalledBack(wParam) to the test window, answers that + 1
constexpr UINT kCalledBack = WM_USER + 3;
constexpr UINT kFocusCount = WM_USER + 4;  // answers 10 x activations + focus gains
constexpr UINT kPosted = WM_USER + 5;      // posted: the peer prints "posted"

inline LRESULT arith(WPARAM w, LPARAM l) {
  return static_cast<LRESULT>(static_cast<uint64_t>(w) * 1000u + static_cast<uint64_t>(l));
}

// WM_COPYDATA's answer: FNV-1a over dwData and the bytes, 31 bits.
inline LRESULT digest(ULONG_PTR dwData, const void* data, size_t n) {
  uint32_t h = 2166136261u;
  auto mix = [&](uint8_t b) {
    h ^= b;
    h *= 16777619u;
  };
  for (int i = 0; i < 8; ++i) mix(static_cast<uint8_t>(static_cast<uint64_t>(dwData) >> (8 * i)));
  const uint8_t* p = static_cast<const uint8_t*>(data);
  for (size_t i = 0; i < n; ++i) mix(p[i]);
  return static_cast<LRESULT>(h & 0x7FFFFFFFu) + static_cast<LRESULT>(n);
}

// The 208-byte block of the media server's open command: command 13,
// argument 0, the path as 100 UTF-16 units ending in NUL; the units after the
// NUL carry a pattern so that every byte is checked.
inline std::vector<uint8_t> openBlock() {
  std::vector<uint8_t> b(208);
  const uint32_t command = 13, argument = 0;
  std::memcpy(b.data(), &command, 4);
  std::memcpy(b.data() + 4, &argument, 4);
  const char16_t path[] = u"\\temp\\sound1.mid";
  std::memcpy(b.data() + 8, path, sizeof path);
  for (size_t i = 8 + sizeof path; i < b.size(); ++i) b[i] = static_cast<uint8_t>(i * 37 + 11);
  return b;
}

}  // namespace peer
