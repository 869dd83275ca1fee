// Number texts come from device replies and the command line: reading them must never crash and
// must agree with the formatting it is paired with.

#include <charconv>
#include <cstdint>
#include <limits>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "vesk/core/Strings.h"

using quillon::fuzz::check;

// Runs the text and number helpers on arbitrary bytes, embedded zeros included, and checks that
// formatted values read back the same, that numeric text agrees with std::from_chars and that
// grouping adds the expected number of separators. Calls whose result is dropped only have to
// return.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  quillon::fuzz::prepareLogging();
  using namespace vesk::core;
  const std::string text(reinterpret_cast<const char*>(data), size);

  const std::int64_t signed64 = stringToInt<std::int64_t>(text);
  const std::uint64_t unsigned64 = stringToInt<std::uint64_t>(text);
  stringToInt<std::uint16_t>(text);
  stringToInt<std::int32_t>(text);
  stringToInt<std::uint32_t>(text);
  hexTextToU64(text);
  toDouble(text);
  isDecimal(text);
  isBoolean(text);

  check(stringToInt<std::int64_t>(toString(signed64)) == signed64);
  check(stringToInt<std::uint64_t>("0x" + toHexString(unsigned64, 0)) == unsigned64);
  check(hexToInt<std::uint64_t>(toHexString(unsigned64, 20)) == unsigned64);

  if (isNumeric(text)) {
    std::uint64_t expected = 0;
    // from_chars leaves expected at 0 on overflow, so the limit is set by hand:
    // 18446744073709551616 must read as 18446744073709551615.
    if (std::from_chars(text.data(), text.data() + text.size(), expected).ec == std::errc::result_out_of_range) {
      expected = std::numeric_limits<std::uint64_t>::max();
    }
    check(unsigned64 == expected);
  }

  const auto group = static_cast<std::int32_t>(size % 5);
  const std::string grouped = insertSeparators(text, ',', group);
  // A text of 8 characters gets group 3 and (8 - 1) / 3 = 2 separators, 10 characters in all.
  check(grouped.size() == text.size() + (group < 1 || text.empty() ? 0 : (text.size() - 1) / static_cast<std::size_t>(group)));
  return 0;
}
