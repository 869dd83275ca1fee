/*
 * Sends feature requests and translates the select property for them. Each request gets the list
 * of firmware module directories at the moment of sending, so the code that builds requests need
 * not know about it. The directories are gathered again for every send, which lets a changed
 * configuration take effect on the next one.
 */
#include <array>

#include "CLI/FeaturesInterface.h"
#include "CLI/KorvoSSDFeature.h"
#include "CLI/cli_system/Configuration.h"
#include "vesk/core/Attributes.h"
#include "vesk/core/Strings.h"
#include "vesk/interfaces/veski/interface/Job.h"

namespace cli::korvossd {

namespace {

constexpr char moduleDirectorySeparator[] = "~";
constexpr char invalidSelectMessage[] = "select value must be 'current', 'default', 'saved' or 'capabilites'.";

// The selector of each value, in the order the values are tried.
constexpr std::array<const char*, 4> selectValues = {"current", "default", "saved", "capabilities"};

// The configured directory is appended, so it comes after those that firmwareModuleDirectories
// returns. An empty setting is skipped, or the joined list would end in an empty entry.
std::vector<std::string> moduleDirectories() {
  std::vector<std::string> directories = firmwareModuleDirectories();
  // An unreadable configuration leaves the installation's folder alone.
  if (const auto configuration = system::readConfiguration()) {
    const std::string configured = system::getConfiguredPath(*configuration, system::attributes::AdditionalFWModDir());
    if (!configured.empty()) directories.push_back(configured);
  }
  return directories;
}

}  // namespace

// Changes the caller's request: directories /a and /b are added as the one value /a~/b. Call it
// once for each request, since every call adds the property again.
Result KorvoSSDFeature::sendRequest(XmlObject& request, std::string& replyText, vesk::core::Status& replyStatus) const {
  const std::vector<std::string> directories = moduleDirectories();
  vesk::interfaces::veski::addRequestProperty(request, vesk::core::attributes::AdditionalModuleDirs(),
                                              vesk::core::join(directories, moduleDirectorySeparator));
  return FeaturesInterface::getInstance().send(request, replyText, replyStatus);
}

// For callers that need only the reply text: the status is received and dropped.
Result KorvoSSDFeature::sendRequest(XmlObject& request, std::string& replyText) const {
  vesk::core::Status replyStatus;
  return sendRequest(request, replyText, replyStatus);
}

// Adds the property as well as checking it. The position in selectValues is what gets sent, so
// Saved becomes 2; reordering that array would change the meaning of every request.
Result checkSelectValue(XmlObject& request, const ParsedCommand& command) {
  const vesk::core::Attribute definition = vesk::core::attributes::Select();
  const std::string value = command.getPropertyValue(definition.getName());
  if (value.empty()) return nullptr;
  for (std::size_t selector = 0; selector < selectValues.size(); ++selector) {
    if (vesk::core::equals(value, selectValues[selector], true)) {
      vesk::interfaces::veski::addRequestProperty(request, definition,
                                                  vesk::core::toString(static_cast<std::uint32_t>(selector)));
      return nullptr;
    }
  }
  return makeErrorResult(refusal::invalidValue, invalidSelectMessage);
}

}  // namespace cli::korvossd
