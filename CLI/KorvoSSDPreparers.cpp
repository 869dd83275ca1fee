#include "CLI/KorvoSSDFeature.h"

#include "vesk/core/Attributes.h"
#include "vesk/core/Strings.h"
#include "vesk/core/XmlConverter.h"
#include "vesk/interfaces/cli/cliframework/HeaderConstants.h"
#include "vesk/interfaces/veski/interface/Job.h"
#include "vesk/interfaces/veski/interface/JobVocabulary.h"

namespace cli::korvossd {

namespace {

namespace vocabulary = vesk::interfaces::veski;
namespace xmlNames = vesk::core::XmlVocabulary;

constexpr char invalidJobMessage[] = "Invalid Job.";
constexpr std::uint32_t invalidValueCode = 8;

// Whether the request was built for the named feature and method, compared exactly.
bool isRequest(const XmlObject& request, const char* feature, const char* method) {
  return request.getAttribute(xmlNames::name) == feature && request.getAttribute(xmlNames::type) == method;
}

}  // namespace

Result KorvoSSDFeature::preparePerformanceBooster(XmlObject& request, const ParsedCommand& command) const {
  const char* feature = vocabulary::requestFeatures::ForceFlush;
  const bool start = vesk::core::equals(command.verb, framework::VERB_START, true);
  if (isRequest(request, feature, vocabulary::methods::Method) && (start || vesk::core::equals(command.verb, "stop", true))) {
    vocabulary::addRequestProperty(request, vesk::core::attributes::StartForceFlush(),
                                   start ? framework::TRUE_VALUE : framework::FALSE_VALUE);
    return nullptr;
  }
  if (isRequest(request, feature, vocabulary::methods::GetProperties) &&
      vesk::core::equals(command.verb, framework::VERB_SHOW, true)) {
    return nullptr;
  }
  return makeErrorResult(invalidValueCode, invalidJobMessage);
}

Result KorvoSSDFeature::prepareDriveSelfTest(XmlObject&, const ParsedCommand&) const { return notBuiltYet(); }

Result KorvoSSDFeature::prepareFirmwareActivate(XmlObject&, const ParsedCommand&) const { return notBuiltYet(); }

Result KorvoSSDFeature::prepareFirmwareUpdate(XmlObject&, const ParsedCommand&, bool) const { return notBuiltYet(); }

Result KorvoSSDFeature::prepareTrim(XmlObject&, const ParsedCommand&, bool) const { return notBuiltYet(); }

Result KorvoSSDFeature::preparePsidRevert(XmlObject&, const ParsedCommand&, bool) const { return notBuiltYet(); }

Result KorvoSSDFeature::prepareNVMeAdminCommand(XmlObject&, const ParsedCommand&) const { return notBuiltYet(); }

}  // namespace cli::korvossd
