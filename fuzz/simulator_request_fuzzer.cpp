// Any request text, under any scenario, gets a reply that parses and carries exactly one status
// object. The input is the request text, then optionally a zero byte and the scenario's bytes.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz/FuzzScenario.h"
#include "fuzz/FuzzSupport.h"
#include "simulator/Document.h"
#include "simulator/RequestHandler.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quillon::simulator;
  const auto* end = static_cast<const std::uint8_t*>(std::memchr(data, 0, size));
  const std::size_t requestSize = end == nullptr ? size : static_cast<std::size_t>(end - data);
  FuzzedDataProvider rest(data + requestSize, size - requestSize);
  const Scenario scenario = end == nullptr ? Scenario() : quillon::fuzz::takeScenario(rest);
  DriveModel model = quillon::fuzz::modelOf(scenario);
  const Reply reply =
      RequestHandler(model, scenario).handle(std::string(reinterpret_cast<const char*>(data), requestSize));
  // A text that is no document is a receive fault the scenario asked for.
  if (reply.receive == ReceiveFault::unparsable) return 0;
  const auto root = readObject(reply.text);
  quillon::fuzz::check(root != nullptr);
  std::size_t statuses = 0;
  for (const auto& object : root->objects) statuses += object->getAttribute("category") == "status";
  quillon::fuzz::check(statuses == 1);
  return 0;
}
