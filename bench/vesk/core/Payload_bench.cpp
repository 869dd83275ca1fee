#include <cstdint>
#include <vector>

#include <benchmark/benchmark.h>

#include "vesk/core/Payload.h"

namespace {

using vesk::core::Payload;

constexpr std::int64_t kKiB = 1024;
constexpr std::int64_t kMiB = 1024 * kKiB;

// Copies share the block, so this must not grow with the size (a 64 MiB log dump is a Payload).
void PayloadCopy(benchmark::State& state) {
  const Payload source(static_cast<std::uint32_t>(state.range(0)));
  for (auto _ : state) {
    Payload copy(source);
    benchmark::DoNotOptimize(copy.getData());
  }
}
BENCHMARK(PayloadCopy)->Arg(4 * kKiB)->Arg(64 * kMiB);

// One append of a chunk to a Payload of the given size: a new block, zero-filled, then two copies.
void PayloadAppend(benchmark::State& state) {
  const Payload start(static_cast<std::uint32_t>(state.range(0)));
  const std::vector<std::uint8_t> chunk(4 * kKiB, 0x5A);
  for (auto _ : state) {
    Payload payload = start;
    payload.append(chunk.data(), static_cast<std::uint32_t>(chunk.size()));
    benchmark::DoNotOptimize(payload.getData());
  }
  state.SetBytesProcessed(state.iterations() * (state.range(0) + static_cast<std::int64_t>(chunk.size())));
}
BENCHMARK(PayloadAppend)->Arg(0)->Arg(64 * kKiB)->Arg(64 * kMiB)->Unit(benchmark::kMicrosecond);

}  // namespace
