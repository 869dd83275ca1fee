// Replies come from a library outside the tool: whatever their text, reading the status and
// converting the output must neither crash nor report a failure as success.

#include <cstdint>
#include <string>

#include "CLI/reply_converter/ReplyConverter.h"
#include "vesk/core/Logging.h"
#include "vesk/core/XmlConverter.h"

namespace {

void check(bool condition) {
  if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool loggingReady = (vesk::core::initLogging(), true);  // set up and off
  (void)loggingReady;
  const std::string text(reinterpret_cast<const char*>(data), size);

  if (const auto reply = vesk::core::XmlConverter::toXml(text)) {
    vesk::core::Status status;
    const auto error = cli::readReplyStatus(*reply, status);
    check(error == nullptr || error->getErrorCode() == 3);
  }
  const auto result = cli::ReplyConverter::toResult({"VendorUniqueIdentifyPayload"}, text);
  check(result != nullptr);
  result->outputText();
  result->outputXml();
  result->outputJson();
  result->outputCSV();
  return 0;
}
