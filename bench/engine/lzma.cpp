// Entry decoding speed: our decoder and liblzma's on the same 1 MB payloads,
// in one run, so that the two throughputs can be compared directly.
#include "kit/Lzma.h"

#include <benchmark/benchmark.h>

#include <string>

#include "engine/resources/LzmaDecoder.h"

namespace {

// Measures decompression throughput for two decoders fed identical payloads. The main function
// compresses each sample once, then registers a pair of benchmarks per sample that share it
// through a pointer. Compression and sample generation therefore stay outside the timed loops.
constexpr size_t kSize = 1 << 20;
constexpr int32_t kDataHeap = 15 << 20;

struct Stream {
  std::vector<uint8_t> data;
  std::vector<uint8_t> payload;
};

void decodeOurs(benchmark::State& state, const Stream* s) {
  std::vector<uint8_t> out;
  for (auto _ : state) {
    LzmaResult r = lzmaDecodeToVector(s->payload.data(), s->payload.size(), kDataHeap, &out);
    benchmark::DoNotOptimize(out.data());
    if (r != LzmaResult::ok) state.SkipWithError(lzmaResultText(r));
  }
  // Compared after the loop, so the check costs no measured time; it sees only what the last
  // decode left in the buffer.
  if (out != s->data) state.SkipWithError("output differs from the input");
  // Counts decompressed bytes, not payload bytes: ten iterations over a 1048576-byte sample give
  // 10485760, however well it packed.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s->data.size()));
}

void decodeLiblzma(benchmark::State& state, const Stream* s) {
  std::vector<uint8_t> out;
  for (auto _ : state) {
    bool ok = kit::lzmaDecompressReference(s->payload.data(), s->payload.size(), &out);
    benchmark::DoNotOptimize(out.data());
    if (!ok) state.SkipWithError("liblzma rejected the payload");
  }
  if (out != s->data) state.SkipWithError("output differs from the input");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s->data.size()));
}

}  // namespace

int main(int argc, char** argv) {
  static Stream text{kit::sampleText(kSize, 1), {}};
  static Stream sprite{kit::sampleSprite(kSize, 1), {}};
  // Payloads must be filled before the benchmarks run, since the registered functions only read
  // them through the pointer.
  for (Stream* s : {&text, &sprite}) s->payload = kit::lzmaCompress(s->data, 3, 0, 2);
  const std::pair<const char*, Stream*> streams[] = {{"text", &text}, {"sprite", &sprite}};
  for (const auto& [name, s] : streams) {
    std::string base = std::string("lzma_decode/") + name;
    benchmark::RegisterBenchmark((base + "/ours").c_str(), decodeOurs, s)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((base + "/liblzma").c_str(), decodeLiblzma, s)
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::Initialize(&argc, argv);
  // Initialize removes the flags it knows from argv, so whatever is left is an error and ends the
  // program before anything is timed.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
