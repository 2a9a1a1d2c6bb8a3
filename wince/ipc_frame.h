// The frames of the inter-process channel.
//
// Every frame is a 32-bit length (of what follows it) and a body; all numbers
// are little-endian. The body starts with a kind byte and a 32-bit request
// number:
//
//   Send, Post   message u32, wParam u64, lParam i64; for WM_COPYDATA (Send
//                only) then dwData u64, cbData u32 and cbData bytes, at most
//                kMaxCopyData
//   Foreground   nothing more
//   Reply        result i64 (to the Send or Foreground of the same number)
//
// A frame whose length, kind or size does not add up is malformed; the
// decoder reports it before it buffers the body, so a length is never trusted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace wince::ipc {

constexpr uint32_t kMaxCopyData = 64 * 1024;

enum class FrameKind : uint8_t { Send = 1, Post = 2, Foreground = 3, Reply = 4 };

struct Frame {
  FrameKind kind = FrameKind::Send;
  uint32_t id = 0;
  uint32_t message = 0;
  uint64_t wParam = 0;
  int64_t lParam = 0;  // a Reply's result
  uint64_t dwData = 0;
  std::vector<uint8_t> data;  // WM_COPYDATA's bytes
  bool operator==(const Frame&) const = default;
};

// The body of the largest frame: a Send of WM_COPYDATA with kMaxCopyData bytes.
constexpr uint32_t kMaxBody = 1 + 4 + 4 + 8 + 8 + 8 + 4 + kMaxCopyData;

// The whole frame, length included. The frame must be well formed (a Post or
// a message other than WM_COPYDATA carries no data; data fits the cap).
std::vector<uint8_t> encodeFrame(const Frame& frame);

// Cuts a byte stream into frames.
class FrameDecoder {
 public:
  enum class Result { Frame, NeedMore, Bad };
  void feed(const uint8_t* bytes, size_t n);
  // The next whole frame, or NeedMore. After Bad the stream is lost: every
  // later call answers Bad again, and error() says why.
  Result next(Frame& out);
  const std::string& error() const { return error_; }
  // Bytes of an unfinished frame (a stream that ends here was cut short).
  size_t pending() const { return buffer_.size() - start_; }

 private:
  Result fail(std::string why);
  std::vector<uint8_t> buffer_;
  size_t start_ = 0;
  bool bad_ = false;
  std::string error_;
};

}  // namespace wince::ipc
