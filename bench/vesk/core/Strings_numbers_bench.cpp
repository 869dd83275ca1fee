/*
 * Times the conversion of short fixed texts to 64-bit integers, signed for the mixed texts and
 * unsigned for the hexadecimal ones.
 */
#include <cstdint>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "vesk/core/Strings.h"

namespace {

// Texts as replies carry them: decimal codes, hexadecimal values with and without a prefix.
const std::vector<std::string>& replyTexts() {
  // The third text is 2^64 - 1, beyond the signed 64-bit range that StringToInt asks for.
  static const std::vector<std::string> texts = {"0",          "42",       "18446744073709551615", "0x1F",
                                                 "DEADBEEF",   "1A",       "-5",                   "12.5",
                                                 "0x00000000", "4294967295"};
  return texts;
}

void StringToInt(benchmark::State& state) {
  for (auto _ : state) {
    for (const std::string& text : replyTexts()) benchmark::DoNotOptimize(vesk::core::stringToInt<std::int64_t>(text));
  }
  // One iteration converts all ten texts, so 1,000 iterations count as 10,000 items and the rate
  // is per conversion.
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(replyTexts().size()));
}
BENCHMARK(StringToInt);

void HexToInt(benchmark::State& state) {
  // The sixteen digits of the fourth text take up the full width of the result type.
  const std::vector<std::string> texts = {"FF", "0x1F", "DEADBEEF", "0123456789abcdef", "7"};
  for (auto _ : state) {
    for (const std::string& text : texts) benchmark::DoNotOptimize(vesk::core::hexToInt<std::uint64_t>(text));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(texts.size()));
}
BENCHMARK(HexToInt);

}  // namespace
