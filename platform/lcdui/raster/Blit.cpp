// Image blitting: the row blitters, drawImage / drawRegion with the eight transforms,
// drawRGB, getRGB and the pixel half of createRGBImage.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <type_traits>

#include "platform/lcdui/raster/Internal.h"
#include "platform/lcdui/raster/Raster.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
// Opaque quarter turns also have an AVX2 form, chosen at run time on processors that
// have it.
#if defined(__SSE2__) && defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define KM_RASTER_AVX2 1
#include <immintrin.h>
#endif

namespace raster {

namespace {

// ---- per-pixel rules -------------------------------------------------------------------------
// Each rule has a source and a target pixel type and maps (source, old target) to the new
// target pixel. The walker below feeds them contiguous runs.

// The 16-bit rules also have an SSE2 form over eight pixels at once, `vec`, with the same
// results as `pixel`.
#if defined(__SSE2__)
using V = __m128i;
inline V load8(const void* p) { return _mm_loadu_si128(static_cast<const V*>(p)); }
inline void store8(void* p, V v) { _mm_storeu_si128(static_cast<V*>(p), v); }
inline V set16(int v) { return _mm_set1_epi16(static_cast<short>(v)); }
inline V reverse8(V v) {
  v = _mm_shufflelo_epi16(v, 0x1B);
  v = _mm_shufflehi_epi16(v, 0x1B);
  return _mm_shuffle_epi32(v, 0x4E);
}
// d + floor((s - d) * a / 256) in each 16-bit lane; the product fits in 16 bits.
inline V blendLanes(V d, V s, V a) {
  return _mm_add_epi16(d, _mm_srai_epi16(_mm_mullo_epi16(_mm_sub_epi16(s, d), a), 8));
}
#endif

struct Copy16 {
  using Src = uint16_t;
  using Dst = uint16_t;
  static uint16_t pixel(uint16_t s, uint16_t) { return s; }
#if defined(__SSE2__)
  static V vec(V s, V) { return s; }
#endif
};

struct Keyed16 {
  using Src = uint16_t;
  using Dst = uint16_t;
  static uint16_t pixel(uint16_t s, uint16_t d) { return s == kColorKey ? d : s; }
#if defined(__SSE2__)
  static V vec(V s, V d) {
    V key = _mm_cmpeq_epi16(s, set16(kColorKey));
    return _mm_or_si128(_mm_and_si128(key, d), _mm_andnot_si128(key, s));
  }
#endif
};

struct Blend4444 {
  using Src = uint16_t;
  using Dst = uint16_t;
  static uint16_t pixel(uint16_t s, uint16_t d) {
    int32_t a = (s >> 12) * 17;
    uint32_t widened = (((s >> 8) & 15u) * 2) << 11 | (((s >> 4) & 15u) * 4) << 5 | (s & 15u) * 2;
    return detail::blend565(d, widened, a);
  }
#if defined(__SSE2__)
  static V vec(V s, V d) {
    const V m15 = set16(15);
    V a = _mm_mullo_epi16(_mm_srli_epi16(s, 12), set16(17));
    V r = blendLanes(_mm_srli_epi16(d, 11), _mm_slli_epi16(_mm_and_si128(_mm_srli_epi16(s, 8), m15), 1), a);
    V g = blendLanes(_mm_and_si128(_mm_srli_epi16(d, 5), set16(63)),
                     _mm_slli_epi16(_mm_and_si128(_mm_srli_epi16(s, 4), m15), 2), a);
    V b = blendLanes(_mm_and_si128(d, set16(31)), _mm_slli_epi16(_mm_and_si128(s, m15), 1), a);
    return _mm_or_si128(_mm_or_si128(_mm_slli_epi16(r, 11), _mm_slli_epi16(g, 5)), b);
  }
#endif
};

#if defined(__SSE2__)
template <class Rule>
constexpr bool kHasVec = requires(V v) { Rule::vec(v, v); };
#else
template <class Rule>
constexpr bool kHasVec = false;
#endif

struct ArgbTo16 {
  using Src = uint32_t;
  using Dst = uint16_t;
  static uint16_t pixel(uint32_t s, uint16_t) { return toRGB565(s); }
};

struct ArgbBlendTo16 {
  using Src = uint32_t;
  using Dst = uint16_t;
  static uint16_t pixel(uint32_t s, uint16_t d) {
    int32_t a = static_cast<int32_t>(s >> 24);
    uint16_t converted = toRGB565(s);
    if (a == 255) return converted;
    return a == 0 ? d : detail::blend565(d, converted, a);
  }
};

struct ArgbTo4444 {
  using Src = uint32_t;
  using Dst = uint16_t;
  static uint16_t pixel(uint32_t s, uint16_t) {
    return static_cast<uint16_t>((s >> 28) << 12 | ((s >> 20) & 15) << 8 | ((s >> 12) & 15) << 4 |
                                 ((s >> 4) & 15));
  }
};

struct To32FromRgb565 {
  using Src = uint16_t;
  using Dst = uint32_t;
  static uint32_t pixel(uint16_t s, uint32_t) {
    return uint32_t{kExpand5To8[s >> 11]} << 16 | uint32_t{kExpand6To8[(s >> 5) & 63]} << 8 |
           kExpand5To8[s & 31];
  }
};

struct Rgb666To16 {
  using Src = uint32_t;
  using Dst = uint16_t;
  static uint16_t pixel(uint32_t s, uint16_t) {
    return static_cast<uint16_t>((((s >> 12) & 63) >> 1) << 11 | ((s >> 6) & 63) << 5 |
                                 ((s & 63) >> 1));
  }
};

struct Rgb565To666 {
  using Src = uint16_t;
  using Dst = uint32_t;
  static uint32_t pixel(uint16_t s, uint32_t) {
    return uint32_t{kExpand5To6[s >> 11]} << 12 | uint32_t((s >> 5) & 63) << 6 |
           kExpand5To6[s & 31];
  }
};

// ---- the walk ---------------------------------------------------------------------------------

// A run of n pixels, source and target both contiguous and never overlapping. Blocks of a
// fixed count let the compiler use vector instructions.
template <class Rule>
inline void run(typename Rule::Dst* __restrict d, const typename Rule::Src* __restrict s,
                int32_t n) {
  if constexpr (std::is_same_v<Rule, Copy16>) {
    std::memcpy(d, s, static_cast<size_t>(n) * 2);
#if defined(__SSE2__)
  } else if constexpr (kHasVec<Rule>) {
    int32_t i = 0;
    for (; i + 16 <= n; i += 16) {
      V a = Rule::vec(load8(s + i), load8(d + i)), b = Rule::vec(load8(s + i + 8), load8(d + i + 8));
      store8(d + i, a);
      store8(d + i + 8, b);
    }
    for (; i + 8 <= n; i += 8) store8(d + i, Rule::vec(load8(s + i), load8(d + i)));
    for (; i < n; ++i) d[i] = Rule::pixel(s[i], d[i]);
#endif
  } else {
    constexpr int32_t kBlock = 16;
    int32_t i = 0;
    for (; i + kBlock <= n; i += kBlock) {
      for (int32_t k = 0; k < kBlock; ++k) d[i + k] = Rule::pixel(s[i + k], d[i + k]);
    }
    for (; i < n; ++i) d[i] = Rule::pixel(s[i], d[i]);
  }
}

#if defined(__SSE2__)
// Eight rows of eight 16-bit pixels turned into eight columns: column c of the result
// holds pixel c of rows 0 .. 7, row k starting at `row0` + k * `step` bytes.
inline void transpose8x8(V (&col)[8], const uint8_t* row0, ptrdiff_t step) {
  auto row = [&](int k) { return load8(row0 + k * step); };
  V r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3), r4 = row(4), r5 = row(5), r6 = row(6),
    r7 = row(7);
  V t0 = _mm_unpacklo_epi16(r0, r1), t1 = _mm_unpackhi_epi16(r0, r1);
  V t2 = _mm_unpacklo_epi16(r2, r3), t3 = _mm_unpackhi_epi16(r2, r3);
  V t4 = _mm_unpacklo_epi16(r4, r5), t5 = _mm_unpackhi_epi16(r4, r5);
  V t6 = _mm_unpacklo_epi16(r6, r7), t7 = _mm_unpackhi_epi16(r6, r7);
  V u0 = _mm_unpacklo_epi32(t0, t2), u1 = _mm_unpackhi_epi32(t0, t2);
  V u2 = _mm_unpacklo_epi32(t1, t3), u3 = _mm_unpackhi_epi32(t1, t3);
  V u4 = _mm_unpacklo_epi32(t4, t6), u5 = _mm_unpackhi_epi32(t4, t6);
  V u6 = _mm_unpacklo_epi32(t5, t7), u7 = _mm_unpackhi_epi32(t5, t7);
  col[0] = _mm_unpacklo_epi64(u0, u4), col[1] = _mm_unpackhi_epi64(u0, u4);
  col[2] = _mm_unpacklo_epi64(u1, u5), col[3] = _mm_unpackhi_epi64(u1, u5);
  col[4] = _mm_unpacklo_epi64(u2, u6), col[5] = _mm_unpackhi_epi64(u2, u6);
  col[6] = _mm_unpacklo_epi64(u3, u7), col[7] = _mm_unpackhi_epi64(u3, u7);
}

// A quarter turn in whole tiles. Source row r lands in target column r and source
// column c in target row c, so pixel c of a tile's rows is a run of one target row. A
// tile's rows are read in the order their pixels lie along that run: top down for a
// forward row step, bottom up for a backward one.
//
// The source rows go in strips of kTurnStrip: each strip is walked eight columns at a
// time across its width, each column group down the strip. The strip's source lines
// are still in the first-level cache when the next column group reads on in them, even
// when every row maps to the same few cache sets (a power-of-two stride), and each target
// row gets a whole cache line from the strip. Every pointer the loops step is a local,
// so no store can make the compiler read the walk's parameters back.
constexpr int32_t kTurnStrip = 32;

struct Turn {
  uint8_t* target;            // where source pixel (0, 0) lands
  const uint8_t* source;      // source pixel (0, 0)
  ptrdiff_t sourceStride;     // bytes
  ptrdiff_t targetPixelStep;  // +-target stride: one source column, one target row
  ptrdiff_t targetRowStep;    // +-2: one source row, one target column
  bool up() const { return targetRowStep < 0; }
};

// Source rows [rowBegin, rowEnd) and columns [0, cols) in 8 x 8 tiles; both spans are
// whole multiples of 8.
template <class Rule>
void turnTiles8(const Turn& t, int32_t rowBegin, int32_t rowEnd, int32_t cols) {
  const ptrdiff_t read = t.up() ? -t.sourceStride : t.sourceStride;
  const ptrdiff_t pixelStep = t.targetPixelStep;
  const ptrdiff_t sourceTile = 8 * t.sourceStride, targetTile = 8 * t.targetRowStep;
  for (int32_t s0 = rowBegin; s0 < rowEnd; s0 += kTurnStrip) {
    const int32_t s1 = std::min(s0 + kTurnStrip, rowEnd);
    const int32_t first = t.up() ? s0 + 7 : s0;  // the first row read
    for (int32_t c0 = 0; c0 < cols; c0 += 8) {
      const uint8_t* s = t.source + first * t.sourceStride + c0 * ptrdiff_t{2};
      uint8_t* d = t.target + first * t.targetRowStep + c0 * pixelStep;
      for (int32_t r0 = s0; r0 < s1; r0 += 8, s += sourceTile, d += targetTile) {
        V col[8];
        transpose8x8(col, s, read);
        // Column c lands on target row c0 + c. Written out so that the columns stay in
        // registers.
        uint8_t* at = d;
        auto put = [&](int c) {
          store8(at, Rule::vec(col[c], load8(at)));
          at += pixelStep;
        };
        put(0), put(1), put(2), put(3), put(4), put(5), put(6), put(7);
      }
    }
  }
}

#if defined(KM_RASTER_AVX2)
using W = __m256i;

// Opaque pixels, rows [0, rows) and columns [0, cols) (whole multiples of 16 and of 8),
// in tiles of 16 rows by 8 columns: read rows k and k + 8 share a register, so that the
// eight registers, turned within their halves, hold whole 16-pixel runs of eight target
// rows. Half the shuffles and half the stores of two 8 x 8 tiles.
__attribute__((target("avx2"))) void turnCopyTiles16(const Turn& t, int32_t rows, int32_t cols) {
  const ptrdiff_t read = t.up() ? -t.sourceStride : t.sourceStride;
  const ptrdiff_t pixelStep = t.targetPixelStep;
  const ptrdiff_t sourceTile = 16 * t.sourceStride, targetTile = 16 * t.targetRowStep;
  for (int32_t s0 = 0; s0 < rows; s0 += kTurnStrip) {
    const int32_t s1 = std::min(s0 + kTurnStrip, rows);
    const int32_t first = t.up() ? s0 + 15 : s0;
    for (int32_t c0 = 0; c0 < cols; c0 += 8) {
      const uint8_t* s = t.source + first * t.sourceStride + c0 * ptrdiff_t{2};
      uint8_t* d = t.target + first * t.targetRowStep + c0 * pixelStep;
      for (int32_t r0 = s0; r0 < s1; r0 += 16, s += sourceTile, d += targetTile) {
#define KM_PAIR(k)                                                           \
  _mm256_inserti128_si256(_mm256_castsi128_si256(load8(s + (k) * read)),     \
                          load8(s + ((k) + 8) * read), 1)
        const W q0 = KM_PAIR(0), q1 = KM_PAIR(1), q2 = KM_PAIR(2), q3 = KM_PAIR(3),
                q4 = KM_PAIR(4), q5 = KM_PAIR(5), q6 = KM_PAIR(6), q7 = KM_PAIR(7);
#undef KM_PAIR
        const W t0 = _mm256_unpacklo_epi16(q0, q1), t1 = _mm256_unpackhi_epi16(q0, q1);
        const W t2 = _mm256_unpacklo_epi16(q2, q3), t3 = _mm256_unpackhi_epi16(q2, q3);
        const W t4 = _mm256_unpacklo_epi16(q4, q5), t5 = _mm256_unpackhi_epi16(q4, q5);
        const W t6 = _mm256_unpacklo_epi16(q6, q7), t7 = _mm256_unpackhi_epi16(q6, q7);
        const W u0 = _mm256_unpacklo_epi32(t0, t2), u1 = _mm256_unpackhi_epi32(t0, t2);
        const W u2 = _mm256_unpacklo_epi32(t1, t3), u3 = _mm256_unpackhi_epi32(t1, t3);
        const W u4 = _mm256_unpacklo_epi32(t4, t6), u5 = _mm256_unpackhi_epi32(t4, t6);
        const W u6 = _mm256_unpacklo_epi32(t5, t7), u7 = _mm256_unpackhi_epi32(t5, t7);
        uint8_t* at = d;
#define KM_PUT(v)                                      \
  _mm256_storeu_si256(reinterpret_cast<W*>(at), (v)); \
  at += pixelStep;
        KM_PUT(_mm256_unpacklo_epi64(u0, u4)) KM_PUT(_mm256_unpackhi_epi64(u0, u4))
        KM_PUT(_mm256_unpacklo_epi64(u1, u5)) KM_PUT(_mm256_unpackhi_epi64(u1, u5))
        KM_PUT(_mm256_unpacklo_epi64(u2, u6)) KM_PUT(_mm256_unpackhi_epi64(u2, u6))
        KM_PUT(_mm256_unpacklo_epi64(u3, u7)) KM_PUT(_mm256_unpackhi_epi64(u3, u7))
#undef KM_PUT
      }
    }
  }
}

bool processorHasAvx2() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
}
#endif  // KM_RASTER_AVX2
#endif  // __SSE2__

std::atomic<bool> gAvx2Allowed{true};

bool useAvx2() {
#if defined(KM_RASTER_AVX2)
  static const bool available = processorHasAvx2();
  return available && gAvx2Allowed.load(std::memory_order_relaxed);
#else
  return false;
#endif
}

// The bytes [lo, hi) that a walk of `count` steps of `step` bytes, each touching `bytes`
// bytes, covers from base.
struct Span {
  uintptr_t lo, hi;
};
Span spanOf(const void* base, int32_t rows, ptrdiff_t rowStep, int32_t cols, ptrdiff_t colStep,
            size_t bytes) {
  ptrdiff_t r = (rows - 1) * rowStep, c = (cols - 1) * colStep;
  auto b = reinterpret_cast<uintptr_t>(base);
  return {b + std::min<ptrdiff_t>(r, 0) + std::min<ptrdiff_t>(c, 0),
          b + std::max<ptrdiff_t>(r, 0) + std::max<ptrdiff_t>(c, 0) + bytes};
}

// Walks the source rows. Rules with an SSE2 form take mirrored rows eight reversed pixels
// at a time and rotations as 8 x 8 tiles turned in registers. Otherwise the rule gets
// contiguous runs: rows straight across for a forward step, reversed through a small
// buffer for a backward step, and tiles turned through a buffer when the source rows run
// down target columns.
template <class Rule>
void walk(uint8_t* target, const uint8_t* source, const BlitParams& p) {
  using Src = typename Rule::Src;
  using Dst = typename Rule::Dst;
  constexpr ptrdiff_t kDst = sizeof(Dst);
  constexpr int32_t kChunk = 256;
  const int32_t w = p.width, h = p.height;
  if (w <= 0 || h <= 0) return;
  auto srcRow = [&](int64_t r) {
    return reinterpret_cast<const Src*>(source + r * p.sourceStride);
  };
  auto dstAt = [&](int64_t c, int64_t r) {
    return reinterpret_cast<Dst*>(target + r * p.targetRowStep + c * p.targetPixelStep);
  };
#if defined(__SSE2__)
  if constexpr (kHasVec<Rule>) {
    if (p.targetPixelStep == -kDst) {
      // Mirrored rows: eight source pixels reversed land on eight target pixels.
      for (int32_t r = 0; r < h; ++r) {
        const Src* row = srcRow(r);
        Dst* first = dstAt(0, r);  // source pixel c lands on first[-c]
        int32_t c = 0;
        for (; c + 8 <= w; c += 8) {
          Dst* d = first - c - 7;
          store8(d, Rule::vec(reverse8(load8(row + c)), load8(d)));
        }
        for (; c < w; ++c) first[-c] = Rule::pixel(row[c], first[-c]);
      }
      return;
    }
    if (p.targetRowStep == kDst || p.targetRowStep == -kDst) {
      // Quarter turns: whole tiles turned in registers, then the columns right of the
      // last whole tile and the rows below it pixel by pixel.
      const Turn turn{target, source, p.sourceStride, p.targetPixelStep, p.targetRowStep};
      const int32_t fullRows = h & ~7, fullCols = w & ~7;
      int32_t turned = 0;  // rows already turned
#if defined(KM_RASTER_AVX2)
      if constexpr (std::is_same_v<Rule, Copy16>) {
        if (useAvx2()) {
          turned = h & ~15;
          turnCopyTiles16(turn, turned, fullCols);
        }
      }
#endif
      turnTiles8<Rule>(turn, turned, fullRows, fullCols);
      for (int32_t r = 0; r < h; ++r)
        for (int32_t c = r < fullRows ? fullCols : 0; c < w; ++c) {
          Dst* d = dstAt(c, r);
          *d = Rule::pixel(srcRow(r)[c], *d);
        }
      return;
    }
  }
#endif
  if (p.targetPixelStep == kDst || p.targetPixelStep == -kDst) {
    const bool backwards = p.targetPixelStep < 0;
    Span s = spanOf(source, h, p.sourceStride, w, sizeof(Src), sizeof(Src));
    Span t = spanOf(target, h, p.targetRowStep, w, p.targetPixelStep, sizeof(Dst));
    const bool overlap = s.lo < t.hi && t.lo < s.hi;
    Src buffer[kChunk];
    for (int32_t r = 0; r < h; ++r) {
      const Src* row = srcRow(r);
      if (!backwards && !overlap) {
        run<Rule>(dstAt(0, r), row, w);
        continue;
      }
      for (int32_t c0 = 0; c0 < w; c0 += kChunk) {
        int32_t n = std::min(kChunk, w - c0);
        if (backwards) {
          for (int32_t k = 0; k < n; ++k) buffer[k] = row[c0 + n - 1 - k];
          run<Rule>(dstAt(c0 + n - 1, r), buffer, n);
        } else {
          std::memcpy(buffer, row + c0, static_cast<size_t>(n) * sizeof(Src));
          run<Rule>(dstAt(c0, r), buffer, n);
        }
      }
    }
  } else if (p.targetRowStep == kDst || p.targetRowStep == -kDst) {
    // Source row r lands in target column r, so pixel c of rows r0 .. r0 + 7 forms a
    // contiguous run of one target row (in reverse for a backward row step).
    const bool up = p.targetRowStep < 0;
    Src tile[64];
    for (int32_t r0 = 0; r0 < h; r0 += 8) {
      const int32_t rows = std::min(8, h - r0);
      for (int32_t c0 = 0; c0 < w; c0 += 8) {
        const int32_t cols = std::min(8, w - c0);
        for (int32_t k = 0; k < rows; ++k) {
          const Src* row = srcRow(r0 + k);
          for (int32_t c = 0; c < cols; ++c) tile[c * 8 + (up ? rows - 1 - k : k)] = row[c0 + c];
        }
        for (int32_t c = 0; c < cols; ++c) {
          run<Rule>(dstAt(c0 + c, up ? r0 + rows - 1 : r0), tile + c * 8, rows);
        }
      }
    }
  } else {
    for (int32_t r = 0; r < h; ++r) {
      for (int32_t c = 0; c < w; ++c) {
        Src v = srcRow(r)[c];
        run<Rule>(dstAt(c, r), &v, 1);
      }
    }
  }
}

// ---- argument checks ------------------------------------------------------------------------

// Elements offset + row * scan + column for row < h, column < w (both positive) all lie in
// [0, length).
bool rangeInside(int64_t length, int32_t offset, int32_t scan, int32_t w, int32_t h) {
  int64_t rows = int64_t{h - 1} * scan;
  int64_t lo = int64_t{offset} + std::min<int64_t>(rows, 0);
  int64_t hi = int64_t{offset} + std::max<int64_t>(rows, 0) + w - 1;
  return lo >= 0 && hi < length;
}

bool hasRows(const PixelSurface& s) {
  return s.pixels && s.width > 0 && s.height > 0 && s.stride >= 2 * int64_t{s.width};
}

int32_t saturate(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// Per transform: 4 = axes swapped, 1 = source x walked backwards, 2 = source y walked
// backwards (without a swap) or forwards (with one).
constexpr uint8_t kTransformFlags[8] = {0, 2, 1, 3, 6, 4, 7, 5};

// Cuts the destination interval [d, d + len) to [lo, hi) and the source interval it maps to
// (start, same length) on the side that corresponds to each cut.
void clipAxis(int64_t& d, int64_t& start, int64_t& len, int64_t lo, int64_t hi, bool backwards) {
  if (d < lo) {
    int64_t cut = lo - d;
    d = lo;
    len -= cut;
    if (!backwards) start += cut;
  }
  if (d + len > hi) {
    int64_t cut = d + len - hi;
    len -= cut;
    if (backwards) start += cut;
  }
}

}  // namespace

namespace detail {
void allowAvx2(bool allowed) { gAvx2Allowed.store(allowed, std::memory_order_relaxed); }
bool avx2InUse() { return useAvx2(); }
}  // namespace detail

// ---- row blitters -------------------------------------------------------------------------------

void BlitCopy16(uint8_t* t, const uint8_t* s, const BlitParams& p) { walk<Copy16>(t, s, p); }
void BlitKeyed16(uint8_t* t, const uint8_t* s, const BlitParams& p) { walk<Keyed16>(t, s, p); }
void BlitBlend4444(uint8_t* t, const uint8_t* s, const BlitParams& p) { walk<Blend4444>(t, s, p); }
void BlitArgbTo16(uint8_t* t, const uint8_t* s, const BlitParams& p) { walk<ArgbTo16>(t, s, p); }
void BlitArgbBlendTo16(uint8_t* t, const uint8_t* s, const BlitParams& p) {
  walk<ArgbBlendTo16>(t, s, p);
}
void BlitArgbTo4444(uint8_t* t, const uint8_t* s, const BlitParams& p) { walk<ArgbTo4444>(t, s, p); }
void Blit16ToXrgb(uint8_t* t, const uint8_t* s, const BlitParams& p) {
  walk<To32FromRgb565>(t, s, p);
}
void Blit18To16(uint8_t* t, const uint8_t* s, const BlitParams& p) { walk<Rgb666To16>(t, s, p); }
void Blit16To18(uint8_t* t, const uint8_t* s, const BlitParams& p) { walk<Rgb565To666>(t, s, p); }

void BlitPalette8To16(uint8_t* target, const uint8_t* source, const BlitParams& p) {
  if (!p.palette) return;
  for (int32_t r = 0; r < p.height; ++r) {
    const uint8_t* row = source + r * p.sourceStride;
    for (int32_t c = 0; c < p.width; ++c) {
      uint16_t v = p.palette[row[c]];
      if (v != kColorKey) {
        *reinterpret_cast<uint16_t*>(target + r * p.targetRowStep + c * p.targetPixelStep) = v;
      }
    }
  }
}

void BlitPalette4To16(uint8_t* target, const uint8_t* source, const BlitParams& p) {
  if (!p.palette) return;
  for (int32_t r = 0; r < p.height; ++r) {
    const uint8_t* row = source + r * p.sourceStride;
    for (int32_t c = 0; c < p.width; ++c) {
      int32_t i = (p.sourceNibble & 1) + c;
      uint8_t b = row[i >> 1];
      uint16_t v = p.palette[(i & 1) ? (b & 15) : (b >> 4)];
      if (v != kColorKey) {
        *reinterpret_cast<uint16_t*>(target + r * p.targetRowStep + c * p.targetPixelStep) = v;
      }
    }
  }
}

// ---- drawImage and drawRegion -------------------------------------------------------------------

void drawImage(const PixelSurface& target, const GraphicsState& g, const PixelSurface* image,
               int32_t x, int32_t y, int32_t anchor) {
  if (!image) {
    log("drawRegion pSrc");
    return;
  }
  drawRegion(target, g, image, 0, 0, image->width, image->height, TRANS_NONE, x, y, anchor);
}

void drawRegion(const PixelSurface& target, const GraphicsState& g, const PixelSurface* image,
                int32_t xSrc, int32_t ySrc, int32_t w, int32_t h, int32_t transform, int32_t x,
                int32_t y, int32_t anchor) {
  // An unknown transform is refused by blitRegion; until then it clips as TRANS_NONE.
  const uint8_t flags = transform >= 0 && transform <= 7 ? kTransformFlags[transform] : 0;
  const bool swap = flags & 4;
  const bool xBack = flags & 1;
  const bool yBack = swap ? !(flags & 2) : (flags & 2) != 0;
  const int64_t boxW = swap ? h : w, boxH = swap ? w : h;
  int64_t dx = x, dy = y;
  if (anchor & HCENTER) {
    dx -= boxW / 2;
  } else if (anchor & RIGHT) {
    dx -= boxW;
  }
  if (anchor & VCENTER) {
    dy -= boxH / 2;
  } else if (anchor & BOTTOM) {
    dy -= boxH;
  }
  dx += g.translateX;
  dy += g.translateY;
  const detail::Clip clip = detail::clipOf(target, g);
  int64_t sx = xSrc, sy = ySrc, sw = w, sh = h;
  // Destination columns run along source x (or source y when swapped), destination rows
  // along the other axis.
  if (swap) {
    clipAxis(dx, sy, sh, clip.x1, clip.x2, yBack);
    clipAxis(dy, sx, sw, clip.y1, clip.y2, xBack);
  } else {
    clipAxis(dx, sx, sw, clip.x1, clip.x2, xBack);
    clipAxis(dy, sy, sh, clip.y1, clip.y2, yBack);
  }
  if (sw <= 0 || sh <= 0) return;
  blitRegion(target, image, saturate(sx), saturate(sy), saturate(sw), saturate(sh), transform,
             saturate(dx), saturate(dy));
}

void blitRegion(const PixelSurface& target, const PixelSurface* image, int32_t xSrc, int32_t ySrc,
                int32_t w, int32_t h, int32_t transform, int32_t x, int32_t y) {
  if (!image) {
    log("drawRegion pSrc");
    return;
  }
  if (xSrc < 0 || int64_t{xSrc} + w > image->width) {
    log("drawRegion x_src");
    return;
  }
  if (ySrc < 0 || int64_t{ySrc} + h > image->height) {
    log("drawRegion y_src");
    return;
  }
  if (transform < 0 || transform > 7) {
    log("drawRegion transform");
    return;
  }
  if (!is16Bit(image->pixelType)) {
    log("m_pixelType");
    return;
  }
  if (!detail::drawable(target) || !hasRows(*image) || w <= 0 || h <= 0) return;
  const bool swap = kTransformFlags[transform] & 4;
  const int64_t boxW = swap ? h : w, boxH = swap ? w : h;
  if (x < 0 || y < 0 || x + boxW > target.width || y + boxH > target.height) return;

  // Steps per source pixel and per source row, and the corner where the walk starts.
  struct Walk {
    int8_t pixelX, pixelY, rowX, rowY;  // unit steps along target x and y
    bool lastColumn, lastRow;           // start at the box's right / bottom edge
  };
  static constexpr Walk kWalks[8] = {
      {1, 0, 0, 1, false, false},  {1, 0, 0, -1, false, true},  {-1, 0, 0, 1, true, false},
      {-1, 0, 0, -1, true, true},  {0, 1, 1, 0, false, false},  {0, 1, -1, 0, true, false},
      {0, -1, 1, 0, false, true},  {0, -1, -1, 0, true, true}};
  const Walk& k = kWalks[transform];
  const ptrdiff_t stride = target.stride;
  BlitParams p;
  p.width = w;
  p.height = h;
  p.sourceStride = image->stride;
  p.targetPixelStep = k.pixelX * 2 + k.pixelY * stride;
  p.targetRowStep = k.rowX * 2 + k.rowY * stride;
  const int64_t fx = x + (k.lastColumn ? boxW - 1 : 0), fy = y + (k.lastRow ? boxH - 1 : 0);
  auto* first = reinterpret_cast<uint8_t*>(detail::pixelAt(target, fx, fy));
  const auto* source =
      static_cast<const uint8_t*>(image->pixels) + int64_t{ySrc} * image->stride + xSrc * 2;
  switch (image->pixelType) {
    case kPixelRgb565:
      BlitCopy16(first, source, p);
      break;
    case kPixelKeyed565:
      BlitKeyed16(first, source, p);
      break;
    default:
      BlitBlend4444(first, source, p);
      break;
  }
}

// ---- ARGB arrays --------------------------------------------------------------------------------

void drawRGB(const PixelSurface& target, const GraphicsState& g, const int32_t* rgb,
             int64_t length, int32_t offset, int32_t scanlength, int32_t x, int32_t y, int32_t w,
             int32_t h, bool processAlpha) {
  if (!rgb) {
    log("drawRGB rgbData");
    return;
  }
  if (w <= 0 || h <= 0) return;
  if (!rangeInside(length, offset, scanlength, w, h)) {
    log("drawRGB length");
    return;
  }
  if (!detail::drawable(target)) return;
  const int64_t x0 = int64_t{x} + g.translateX, y0 = int64_t{y} + g.translateY;
  int64_t cx = x0, cy = y0, cw = w, ch = h;
  if (!detail::clipRect(detail::clipOf(target, g), cx, cy, cw, ch)) return;
  const int64_t first = offset + (cy - y0) * scanlength + (cx - x0);
  BlitParams p;
  p.width = static_cast<int32_t>(cw);
  p.height = static_cast<int32_t>(ch);
  p.sourceStride = ptrdiff_t{scanlength} * 4;
  p.targetPixelStep = 2;
  p.targetRowStep = target.stride;
  auto* t = reinterpret_cast<uint8_t*>(detail::pixelAt(target, cx, cy));
  const auto* s = reinterpret_cast<const uint8_t*>(rgb + first);
  if (target.pixelType == kPixelArgb4444) {
    BlitArgbTo4444(t, s, p);
  } else if (processAlpha) {
    BlitArgbBlendTo16(t, s, p);
  } else {
    BlitArgbTo16(t, s, p);
  }
}

void getRGB(const PixelSurface& image, int32_t* argb, int64_t length, int32_t offset,
            int32_t scanlength, int32_t x, int32_t y, int32_t w, int32_t h) {
  if (!argb) {
    log("getRGB argb null");
    return;
  }
  if (w > 0 && h > 0 && !rangeInside(length, offset, scanlength, w, h)) {
    log("getRGB length");
    return;
  }
  if (x < 0 || y < 0) {
    log("getRGB x,y outside");
    return;
  }
  if (int64_t{x} + w > image.width || int64_t{y} + h > image.height) {
    log("getRGB width,height outside");
    return;
  }
  if (!is16Bit(image.pixelType)) {
    log("m_pixelType");
    return;
  }
  if (w <= 0 || h <= 0 || !hasRows(image)) return;
  for (int32_t r = 0; r < h; ++r) {
    const uint16_t* src = detail::pixelAt(image, x, int64_t{y} + r);
    int32_t* out = argb + offset + int64_t{r} * scanlength;
    for (int32_t c = 0; c < w; ++c) {
      uint32_t p = src[c], v;
      if (image.pixelType == kPixelArgb4444) {
        v = uint32_t{kExpand4To8[p >> 12]} << 24 | uint32_t{kExpand4To8[(p >> 8) & 15]} << 16 |
            uint32_t{kExpand4To8[(p >> 4) & 15]} << 8 | kExpand4To8[p & 15];
      } else if (p == kColorKey && image.pixelType == kPixelKeyed565) {
        v = 0;
      } else {
        v = 0xFF000000u | uint32_t{kExpand5To8[p >> 11]} << 16 |
            uint32_t{kExpand6To8[(p >> 5) & 63]} << 8 | kExpand5To8[p & 31];
      }
      out[c] = static_cast<int32_t>(v);
    }
  }
}

int32_t planRGBImage(const int32_t* rgb, int64_t length, int32_t width, int32_t height,
                     bool processAlpha) {
  if (!rgb) {
    log("createRGBImage rgbData");
    return -1;
  }
  if (width < 1 || height < 1) {
    log("createRGBImage width, height");
    return -1;
  }
  const int64_t count = int64_t{width} * height;
  if (length < count) {
    log("createRGBImage length");
    return -1;
  }
  if (processAlpha) {
    for (int64_t i = 0; i < count; ++i) {
      uint32_t v = static_cast<uint32_t>(rgb[i]), a = v >> 24;
      if (a != 0 && a != 255 && (v & 0xFFFFFF) != kColorKeyArgb) return kPixelArgb4444;
    }
  }
  return kPixelRgb565;
}

int32_t fillRGBImage(const PixelSurface& image, const int32_t* rgb, bool processAlpha) {
  GraphicsState g = GraphicsState::forImage(image.width, image.height);
  const int64_t count = int64_t{image.width} * image.height;
  if (image.pixelType == kPixelArgb4444) {
    drawRGB(image, g, rgb, count, 0, image.width, 0, 0, image.width, image.height, true);
    return kPixelArgb4444;
  }
  if (!processAlpha) {
    drawRGB(image, g, rgb, count, 0, image.width, 0, 0, image.width, image.height, false);
    return kPixelRgb565;
  }
  // Every pixel starts as the key: transparent elements leave it, opaque ones replace it
  // and the rest blend over it.
  g.setColor(static_cast<int32_t>(kColorKeyArgb));
  fillRect(image, g, 0, 0, image.width, image.height);
  drawRGB(image, g, rgb, count, 0, image.width, 0, 0, image.width, image.height, true);
  return applyColorKey(image);
}

}  // namespace raster
