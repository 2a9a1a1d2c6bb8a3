// String and StringBuffer beside the C++ standard texts: append, concat,
// substring, hashCode and parsing. Each runtime figure has a reference run
// (its name contains "ref") of std::u16string / std::string doing the same
// work. The runtime figures include their share of the collections that the
// garbage they make causes.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "runtime/core/Application.h"
#include "runtime/core/ObjectManager.h"
#include "runtime/lang/String.h"
#include "runtime/lang/StringBuffer.h"
#include "runtime/lang/java_lang_Integer.h"

namespace {

// The static local in instance() builds and initialises the application on the first call and
// keeps it for the whole run, so the benchmarks share one object manager.
struct Runtime {
  Application app;
  Runtime() { app.init(); }
  static Runtime& instance() {
    static Runtime runtime;
    return runtime;
  }
};

// Counts the collections that a benchmark's garbage caused, per iteration.
class CollectionCounter {
 public:
  // This is what brings the runtime up for a benchmark, so the counter must be declared before
  // make() creates a String. app.init() has returned before the count is read, so collections
  // during start-up are left out.
  explicit CollectionCounter(benchmark::State& state)
      : state_(state), start_(Runtime::instance().app.objectManager->collectionCount()) {}
  // Runs when the benchmark function returns, after its loop. The unsigned difference stays right
  // even if the count wraps, and kAvgIterations divides it by the iterations: 50 collections in
  // 1000 iterations show as 0.05.
  ~CollectionCounter() {
    const uint32_t n = Runtime::instance().app.objectManager->collectionCount() - start_;
    state_.counters["collections"] =
        benchmark::Counter(static_cast<double>(n), benchmark::Counter::kAvgIterations);
  }
  CollectionCounter(const CollectionCounter&) = delete;
  CollectionCounter& operator=(const CollectionCounter&) = delete;

 private:
  benchmark::State& state_;
  uint32_t start_;
};

// The benchmarks rely on these lengths, 8 and 64 units: the concat pair splits kLong at 32, and
// the longer substring reads up to unit 40.
const std::u16string kPiece = u"8 units ";
const std::u16string kLong = u"Kestrelmoor for Linux: a text of sixty-four units for the bench.";

// The size passed on counts 16-bit units, not bytes; the cast works because char16_t and uint16_t
// have the same width.
String* make(const std::u16string& text) {
  return String::fromUnits(reinterpret_cast<const uint16_t*>(text.data()),
                           static_cast<int32_t>(text.size()));
}

// 64 appends of an 8-unit String to a default StringBuffer, then toString.
void BM_Append_StringBuffer(benchmark::State& state) {
  CollectionCounter counter(state);
  String* piece = make(kPiece);
  for (auto _ : state) {
    // A new buffer in each iteration makes the growth from the default capacity to 64 * 8 = 512
    // units part of the figure.
    StringBuffer* b = newObject<StringBuffer>();
    for (int i = 0; i < 64; ++i) b->append(piece);
    benchmark::DoNotOptimize(b->toString());
  }
  benchmark::DoNotOptimize(piece);
}
void BM_Append_ref_u16string(benchmark::State& state) {
  for (auto _ : state) {
    // Starts empty each time, so this side pays for its growth to 512 units too.
    std::u16string b;
    for (int i = 0; i < 64; ++i) b += kPiece;
    benchmark::DoNotOptimize(b.data());
  }
}

// Two 32-unit texts joined.
void BM_Concat_String(benchmark::State& state) {
  CollectionCounter counter(state);
  String* a = make(kLong.substr(0, 32));
  String* b = make(kLong.substr(32));
  for (auto _ : state) benchmark::DoNotOptimize(a->concat(b));
}
void BM_Concat_ref_u16string(benchmark::State& state) {
  const std::u16string a = kLong.substr(0, 32), b = kLong.substr(32);
  for (auto _ : state) {
    std::u16string c = a + b;
    benchmark::DoNotOptimize(c.data());
  }
}

// 30 units out of 64 (a block), and 10 (inline).
void BM_Substring_String(benchmark::State& state) {
  CollectionCounter counter(state);
  String* s = make(kLong);
  const int32_t n = static_cast<int32_t>(state.range(0));
  // The second argument is an end index, so n = 30 takes units 10 to 39; substr in the reference
  // takes a count instead.
  for (auto _ : state) benchmark::DoNotOptimize(s->substring(10, 10 + n));
}
void BM_Substring_ref_u16string(benchmark::State& state) {
  const size_t n = static_cast<size_t>(state.range(0));
  for (auto _ : state) {
    std::u16string t = kLong.substr(10, n);
    benchmark::DoNotOptimize(t.data());
  }
}

void BM_HashCode_String(benchmark::State& state) {
  CollectionCounter counter(state);
  String* s = make(kLong);
  for (auto _ : state) benchmark::DoNotOptimize(s->hashCode());
}
// std::hash may use another algorithm, so only the times compare, not the hash values.
void BM_HashCode_ref_stdhash(benchmark::State& state) {
  const std::hash<std::u16string> hash;
  for (auto _ : state) benchmark::DoNotOptimize(hash(kLong));
}

void BM_Parse_Integer(benchmark::State& state) {
  CollectionCounter counter(state);
  // The leading spaces and trailing word are part of the test. strtol skips the spaces, stops at
  // the first character after the digits and gives -1234567.
  String* s = make(u"  -1234567 points");
  for (auto _ : state) benchmark::DoNotOptimize(java_lang_Integer::parseInt(s));
}
void BM_Parse_ref_strtol(benchmark::State& state) {
  const std::string s = "  -1234567 points";
  for (auto _ : state) benchmark::DoNotOptimize(std::strtol(s.c_str(), nullptr, 10));
}

}  // namespace

BENCHMARK(BM_Append_StringBuffer);
BENCHMARK(BM_Append_ref_u16string);
BENCHMARK(BM_Concat_String);
BENCHMARK(BM_Concat_ref_u16string);
BENCHMARK(BM_Substring_String)->Arg(30)->Arg(10);
BENCHMARK(BM_Substring_ref_u16string)->Arg(30)->Arg(10);
BENCHMARK(BM_HashCode_String);
BENCHMARK(BM_HashCode_ref_stdhash);
BENCHMARK(BM_Parse_Integer);
BENCHMARK(BM_Parse_ref_strtol);
BENCHMARK_MAIN();
