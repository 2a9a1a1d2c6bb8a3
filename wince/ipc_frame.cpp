// The channel's frame encoder and decoder.
#include "wince/ipc_frame.h"

#include <cstring>

#include "wince/window.h"

namespace wince::ipc {
namespace {

// Packs a Frame into one length-prefixed run of bytes and cuts a received byte stream back into
// Frames. Both directions share the size constants and carriesData, so a change to the layout has
// to reach both. The receiver appends each chunk with feed, then calls next until it answers
// NeedMore; start_ marks where the first unread frame begins. A malformed frame goes through fail,
// after which the decoder takes no more input.
constexpr uint32_t kIdSize = 1 + 4;                   // kind, request number
constexpr uint32_t kMessageSize = kIdSize + 4 + 8 + 8;  // + message, wParam, lParam
constexpr uint32_t kCopyHeaderSize = kMessageSize + 8 + 4;  // + dwData, cbData
constexpr uint32_t kReplySize = kIdSize + 8;

// The header spells out the same sum by itself: 37 bytes of fields plus 65536 of data, 65573 in
// all. A field added on one side only stops the build here.
static_assert(kMaxBody == kCopyHeaderSize + kMaxCopyData);

void put(std::vector<uint8_t>& out, uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Moves the caller's pointer past what it read and checks no bounds, so next must know the bytes
// are there first.
uint64_t get(const uint8_t*& p, int bytes) {
  uint64_t v = 0;
  for (int i = 0; i < bytes; ++i) v |= static_cast<uint64_t>(p[i]) << (8 * i);
  p += bytes;
  return v;
}

bool carriesData(const Frame& f) { return f.kind == FrameKind::Send && f.message == WM_COPYDATA; }

}  // namespace

std::vector<uint8_t> encodeFrame(const Frame& f) {
  std::vector<uint8_t> out;
  out.reserve(4 + kCopyHeaderSize + f.data.size());
  put(out, 0, 4);  // the length, filled in below
  put(out, static_cast<uint8_t>(f.kind), 1);
  put(out, f.id, 4);
  switch (f.kind) {
    case FrameKind::Send:
    case FrameKind::Post:
      put(out, f.message, 4);
      put(out, f.wParam, 8);
      put(out, static_cast<uint64_t>(f.lParam), 8);
      if (carriesData(f)) {
        put(out, f.dwData, 8);
        put(out, f.data.size(), 4);
        out.insert(out.end(), f.data.begin(), f.data.end());
      }
      break;
    case FrameKind::Foreground:
      break;
    case FrameKind::Reply:
      put(out, static_cast<uint64_t>(f.lParam), 8);
      break;
  }
  // The prefix does not count itself: a Reply is 17 bytes in `out` and stores 13.
  uint32_t length = static_cast<uint32_t>(out.size() - 4);
  for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(length >> (8 * i));
  return out;
}

void FrameDecoder::feed(const uint8_t* bytes, size_t n) {
  if (bad_ || n == 0) return;
  // Bytes already read are dropped only when none are left unread or more than kMaxBody have piled
  // up, so the remainder is not shifted for every small frame.
  if (start_ == buffer_.size()) {
    buffer_.clear();
    start_ = 0;
  } else if (start_ > kMaxBody) {
    buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(start_));
    start_ = 0;
  }
  buffer_.insert(buffer_.end(), bytes, bytes + n);
}

FrameDecoder::Result FrameDecoder::fail(std::string why) {
  bad_ = true;
  error_ = std::move(why);
  buffer_.clear();
  start_ = 0;
  return Result::Bad;
}

FrameDecoder::Result FrameDecoder::next(Frame& out) {
  if (bad_) return Result::Bad;
  size_t available = buffer_.size() - start_;
  if (available < 4) return Result::NeedMore;
  const uint8_t* p = buffer_.data() + start_;
  uint32_t length = static_cast<uint32_t>(get(p, 4));
  if (length < kIdSize || length > kMaxBody)
    return fail("frame length " + std::to_string(length) + " is out of bounds");
  // `p` now stands just past the prefix, and p[0] may be read only once a fifth byte has arrived.
  if (available < 5) return Result::NeedMore;  // the kind byte is not here yet
  uint8_t kind = p[0];
  // The smallest body the kind can have: refused before waiting for the rest.
  uint32_t least = kind == static_cast<uint8_t>(FrameKind::Send) ||
                           kind == static_cast<uint8_t>(FrameKind::Post)
                       ? kMessageSize
                   : kind == static_cast<uint8_t>(FrameKind::Reply)      ? kReplySize
                   : kind == static_cast<uint8_t>(FrameKind::Foreground) ? kIdSize
                                                                         : 0;
  // Zero marks a kind outside the enum, since every known kind needs at least kIdSize.
  if (least == 0) return fail("unknown frame kind " + std::to_string(kind));
  if (length < least)
    return fail("frame of kind " + std::to_string(kind) + " is too short (" +
                std::to_string(length) + " bytes)");
  // start_ has not moved yet, so after NeedMore the next call parses this frame again from its
  // prefix.
  if (available - 4 < length) return Result::NeedMore;

  Frame f;
  f.kind = static_cast<FrameKind>(get(p, 1));
  f.id = static_cast<uint32_t>(get(p, 4));
  uint32_t expected = least;
  if (f.kind == FrameKind::Send || f.kind == FrameKind::Post) {
    f.message = static_cast<uint32_t>(get(p, 4));
    f.wParam = get(p, 8);
    f.lParam = static_cast<int64_t>(get(p, 8));
    if (f.message == WM_COPYDATA && f.kind == FrameKind::Post)
      return fail("WM_COPYDATA cannot be posted");
    if (carriesData(f)) {
      // A length from 25 to 36 passes the minimum for a Send but ends before cbData does.
      if (length < kCopyHeaderSize) return fail("WM_COPYDATA frame without its data header");
      f.dwData = get(p, 8);
      uint32_t cbData = static_cast<uint32_t>(get(p, 4));
      // Checked before the sum below, which a huge cbData would wrap around 32 bits.
      if (cbData > kMaxCopyData)
        return fail("WM_COPYDATA of " + std::to_string(cbData) + " bytes is over the cap");
      expected = kCopyHeaderSize + cbData;
      // Copies only when cbData agrees with the length, as otherwise it could read past the body;
      // a mismatch fails below. With cbData 10 the body must be 47 bytes.
      if (length == expected) f.data.assign(p, p + cbData);
    }
  } else if (f.kind == FrameKind::Reply) {
    f.lParam = static_cast<int64_t>(get(p, 8));
  }
  // Refuses surplus bytes too, such as a Foreground body of 6 bytes instead of 5.
  if (length != expected)
    return fail("frame of kind " + std::to_string(kind) + " has " + std::to_string(length) +
                " bytes, not " + std::to_string(expected));
  start_ += 4 + length;
  out = std::move(f);
  return Result::Frame;
}

}  // namespace wince::ipc
