// Any request text gets a reply that parses and carries exactly one status object.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "simulator/Document.h"
#include "simulator/RequestHandler.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quillon::simulator;
  static const DriveModel defaults = DriveModel::defaults();
  static const Scenario scenario;
  DriveModel model = defaults;
  const Reply reply = RequestHandler(model, scenario).handle(std::string(reinterpret_cast<const char*>(data), size));
  const auto root = readObject(reply.text);
  if (!root) std::abort();
  std::size_t statuses = 0;
  for (const auto& object : root->objects) statuses += object->getAttribute("category") == "status";
  if (statuses != 1) std::abort();
  return 0;
}
