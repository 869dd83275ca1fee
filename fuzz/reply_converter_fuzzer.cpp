// Replies come from a library outside the tool: whatever their text, reading the status and
// converting the output must neither crash nor report a failure as success, and the XML and JSON
// forms of what comes out are documents their readers accept.

#include <cstdint>
#include <string>

#include "CLI/reply_converter/ReplyConverter.h"
#include "fuzz/DocumentCheck.h"
#include "fuzz/FuzzSupport.h"
#include "vesk/core/XmlConverter.h"

using quillon::fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  quillon::fuzz::prepareLogging();
  const std::string text(reinterpret_cast<const char*>(data), size);

  if (const auto reply = vesk::core::XmlConverter::toXml(text)) {
    vesk::core::Status status;
    const auto error = cli::readReplyStatus(*reply, status);
    check(error == nullptr || error->getErrorCode() == 3);
    if (error != nullptr) quillon::fuzz::checkDocumentForms(*error);
  }
  const auto result = cli::ReplyConverter::toResult({"VendorUniqueIdentifyPayload"}, text);
  check(result != nullptr);
  result->outputText();
  quillon::fuzz::checkDocumentForms(*result);
  result->outputCSV();
  return 0;
}
