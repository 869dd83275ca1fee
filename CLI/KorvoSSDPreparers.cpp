/*
 * Completes job requests that were built elsewhere, just before they are sent: each preparer reads
 * the parsed command, checks what it must and adds the matching properties to the request. A null
 * Result means the request may go on; anything else is an error or a declined prompt. Properties
 * are added as the checks proceed, so a request whose preparer returned non-null can be partly
 * filled and must not be sent. None of the preparers sends anything itself.
 */
#include "CLI/KorvoSSDFeature.h"
#include "CLI/KorvoSSDRequestProperties.h"

#include "vesk/core/Attributes.h"
#include "vesk/core/Strings.h"
#include "vesk/core/System.linux.h"
#include "vesk/core/XmlConverter.h"
#include "vesk/interfaces/cli/cliframework/ConfirmationPrompt.h"
#include "vesk/interfaces/cli/cliframework/HeaderConstants.h"
#include "vesk/interfaces/veski/interface/Job.h"
#include "vesk/interfaces/veski/interface/JobVocabulary.h"
#include "vesk/interfaces/veski/interface/RequestVocabulary.h"

namespace cli::korvossd {

namespace {

namespace vocabulary = vesk::interfaces::veski;
namespace xmlNames = vesk::core::XmlVocabulary;

namespace attributes = vesk::core::attributes;
namespace selfTest = vocabulary::vocabulary::selfTest;
using vesk::core::Attribute;

constexpr char invalidJobMessage[] = "Invalid Job.";
// A property missing or out of its range: the firmware slot and action, the admin command.
constexpr std::uint64_t firstVendorOpcode = 0xC0;
constexpr std::uint64_t lastVendorOpcode = 0xFF;
constexpr char dataIn[] = "in";
constexpr char dataOut[] = "out";

// Whether the request was built for the named feature and method, compared exactly.
bool isRequest(const XmlObject& request, const char* feature, const char* method) {
  return request.getAttribute(xmlNames::name) == feature && request.getAttribute(xmlNames::type) == method;
}

Result invalidJob() { return makeErrorResult(refusal::invalidValue, invalidJobMessage); }

// Adds the choice that the value names (case ignored) as written in the list; an empty value adds
// nothing. False when the value names none of them.
bool addMatched(XmlObject& request, const Attribute& definition, const std::string& value,
                std::initializer_list<const char*> choices) {
  // True means only that there is nothing to refuse; a caller cannot tell from it whether a
  // property was added.
  if (value.empty()) return true;
  for (const char* choice : choices) {
    if (vesk::core::equals(value, choice, true)) {
      // The list's spelling is added rather than the typed one, so a value typed in capitals still
      // reaches the request in the exact form the list holds.
      vocabulary::addRequestProperty(request, definition, choice);
      return true;
    }
  }
  return false;
}

// Null when the administrator agrees, or was not asked; otherwise "Cancelled".
Result confirmUnlessForced(bool force, const char* warning, const char* question) {
  if (force) return nullptr;
  return framework::ConfirmationPrompt(warning, question, true).ask();
}

}  // namespace

// Ties the verb to the request's method, since one feature serves both changing and reading the
// state. A Method request needs start or stop and gets StartForceFlush as true or false; a
// GetProperties request needs show and stays unchanged. A crossed pair, such as show with a Method
// request, falls through both tests to the invalid job error.
Result KorvoSSDFeature::preparePerformanceBooster(XmlObject& request, const ParsedCommand& command) const {
  const char* feature = vocabulary::requestFeatures::ForceFlush;
  // Computed once because it both admits the verb and picks the value: inside the branch below, a
  // verb that is not start can only be stop.
  const bool start = vesk::core::equals(command.verb, framework::VERB_START, true);
  if (isRequest(request, feature, vocabulary::methods::Method) &&
      (start || vesk::core::equals(command.verb, "stop", true))) {
    vocabulary::addRequestProperty(request, vesk::core::attributes::StartForceFlush(),
                                   start ? framework::TRUE_VALUE : framework::FALSE_VALUE);
    return nullptr;
  }
  if (isRequest(request, feature, vocabulary::methods::GetProperties) &&
      vesk::core::equals(command.verb, framework::VERB_SHOW, true)) {
    return nullptr;
  }
  return invalidJob();
}

Result KorvoSSDFeature::prepareDriveSelfTest(XmlObject& request, const ParsedCommand& command) const {
  if (!isRequest(request, vocabulary::requestFeatures::DriveSelfTest, vocabulary::methods::Method)) return invalidJob();
  // The short test goes first, always; a chosen test follows it.
  vocabulary::addRequestProperty(request, attributes::TestType(), selfTest::Short);
  // Stays null unless a check below fails. Both checks run whatever the first one finds, and the
  // second overwrites the first: with a bad -selftest and a bad -mode, the administrator sees only
  // the message about the mode.
  Result result;
  if (!addMatched(request, attributes::TestType(), command.getTargetValue("-selftest"),
                  {selfTest::Short, selfTest::Conveyance, selfTest::Extended})) {
    result = makeErrorResult(refusal::invalidValue,
                             "Invalid self test given. Supported values are 'short', 'extended', and 'conveyance'. If "
                             "nothing is specified, a short test will be ran.");
  }
  // An empty mode passes and adds no Mode property, so the request then says nothing about the
  // mode.
  if (!addMatched(request, attributes::Mode(), command.getTargetValue("-mode"),
                  {selfTest::Captive, selfTest::Offline})) {
    result = makeErrorResult(refusal::invalidValue,
                             "Invalid self test mode given. Supported values are 'captive', and 'offline'. If nothing "
                             "is specified, a offline test will be ran.");
  }
  return result;
}

Result KorvoSSDFeature::prepareFirmwareActivate(XmlObject& request, const ParsedCommand& command) const {
  if (!isRequest(request, vocabulary::requestFeatures::FirmwareActivate, vocabulary::methods::Method)) {
    return invalidJob();
  }
  const std::string slot = command.getPropertyValue(attributes::FirmwareSlot().getName());
  const std::string action = command.getPropertyValue(attributes::CommitAction().getName());
  // The action is tested before the slot, so when both are bad the action is the one reported.
  // Neither property is added until both have passed.
  if (!vesk::core::isNumeric(action)) return makeErrorResult(refusal::notFound, "Invalid action option.");
  // A slot that is no number would activate whatever slot the drive picks.
  if (!vesk::core::isNumeric(slot)) return makeErrorResult(refusal::notFound, "Invalid slot number.");
  vocabulary::addRequestProperty(request, attributes::FirmwareSlot(), slot);
  vocabulary::addRequestProperty(request, attributes::CommitAction(), action);
  return nullptr;
}

Result KorvoSSDFeature::prepareFirmwareUpdate(XmlObject& request, const ParsedCommand& command, bool force) const {
  if (!isRequest(request, vocabulary::requestFeatures::FirmwareUpdate, vocabulary::methods::Method)) {
    return invalidJob();
  }
  // The tool names the components itself; the library must not add them once more.
  vocabulary::addRequestProperty(request, attributes::SkipMembers(), framework::TRUE_VALUE);
  // These three values are optional and go on as typed. An empty one is left out of the request,
  // so absent and empty are treated alike.
  const std::string source = command.getOptionValue(framework::SOURCE_OPTION_NAME);
  const std::string slot = command.getPropertyValue(attributes::FirmwareSlot().getName());
  const std::string action = command.getPropertyValue(attributes::CommitAction().getName());
  if (!slot.empty()) vocabulary::addRequestProperty(request, attributes::FirmwareSlot(), slot);
  if (!action.empty()) {
    // A slot may come without an action, but an action needs its slot. Slot 2 alone adds
    // FirmwareSlot; action 1 alone is refused before the administrator is asked anything.
    if (slot.empty()) {
      return makeErrorResult(refusal::notFound, "Must specify slot number with activate action property.");
    }
    vocabulary::addRequestProperty(request, attributes::CommitAction(), action);
  }
  if (!source.empty()) vocabulary::addRequestProperty(request, attributes::FirmwareFile(), source);
  // The prompt comes last, so it appears only for a command that passed the checks above. Its
  // result is the preparer's own: null when agreed or forced, otherwise the cancellation.
  return confirmUnlessForced(force, "WARNING! You have selected to update the drives firmware! ",
                             "Proceed with the update?");
}

Result KorvoSSDFeature::prepareTrim(XmlObject& request, const ParsedCommand& command, bool force) const {
  if (!isRequest(request, vocabulary::requestFeatures::Trim, vocabulary::methods::Method)) return invalidJob();
  // Here the prompt comes before the properties are read, so agreeing does not yet mean the
  // command is complete: a missing StartLBA or Count is still refused afterwards.
  if (Result refused = confirmUnlessForced(
          force, "WARNING! You have selected to Trim. This will make the user data on the drive inaccessible.",
          "Proceed with the Trim command?")) {
    return refused;
  }
  bool start = false;
  bool count = false;
  const std::string startLba = command.getPropertyValue(attributes::StartLBA().getName(), &start);
  const std::string sectors = command.getPropertyValue(attributes::Count().getName(), &count);
  // Both are needed, because a start without a length, or a length without a start, describes no
  // range. Only their presence is tested; the values go on as typed.
  if (!start || !count) return makeErrorResult(refusal::invalidValue, "Must provide StartLBA and Count properties.");
  vocabulary::addRequestProperty(request, attributes::StartLBA(), startLba);
  vocabulary::addRequestProperty(request, attributes::Count(), sectors);
  return nullptr;
}

// The library reverts a drive to its factory state only on Windows, the one platform whose Opal
// stack it drives; this platform never sends the request.
Result KorvoSSDFeature::preparePsidRevert(XmlObject& request, const ParsedCommand&, bool) const {
  if (!isRequest(request, vocabulary::requestFeatures::PSIDRevert, vocabulary::methods::Method)) return invalidJob();
  // The job is matched first, so a request for another feature gives the invalid job error on
  // every platform. Nothing is added to the request and no prompt is shown here, even when the
  // platform test passes.
  if (!vesk::core::System().isWindows()) {
    return makeErrorResult(refusal::notSupported, "Unsupported Operating System. This feature is only supported on Windows.");
  }
  return nullptr;
}

// Builds a vendor command from its opcode, data direction, command words and optional input file.
// The opcode is settled before the direction and the words, so a command without a usable one
// stops early. The direction is remembered because it later decides whether an input file is
// allowed.
Result KorvoSSDFeature::prepareNVMeAdminCommand(XmlObject& request, const ParsedCommand& command) const {
  bool given = false;
  // One flag serves the three lookups below that ask for presence, so each result must be used
  // before the next lookup overwrites it.
  const std::string namespaceId = command.getTargetValue("-namespace", &given);
  if (given) vocabulary::addRequestProperty(request, attributes::NamespaceId(), namespaceId);

  const std::string opcode = command.getPropertyValue(attributes::Opcode().getName(), &given);
  if (!given) return makeErrorResult(refusal::notFound, "No Opcode specified.");
  if (!vesk::core::isHexString(opcode)) {
    return makeErrorResult(refusal::notFound, "Opcode must be a hexidecimal value.");
  }
  const auto number = vesk::core::stringToInt<std::uint64_t>(opcode);
  // Both bounds are part of the range: the number 0xBF is refused, while 0xC0 and 0xFF pass. The
  // number serves this test alone; the request gets the opcode as it was typed.
  if (number < firstVendorOpcode || number > lastVendorOpcode) {
    return makeErrorResult(refusal::notFound,
                           "Opcode must be a VU (vendor unique) opcode value, from 0xC0 to 0xFF inclusive.");
  }
  vocabulary::addRequestProperty(request, attributes::Opcode(), opcode);

  const std::string direction = command.getPropertyValue(attributes::DataDirection().getName());
  // Case is ignored, so OUT counts as out. A direction that is neither word, or is missing, adds
  // neither flag and is not refused at this point.
  const bool outgoing = vesk::core::equals(direction, dataOut, true);
  if (vesk::core::equals(direction, dataIn, true)) {
    vocabulary::addRequestProperty(request, attributes::DataIn(), framework::TRUE_VALUE);
  }
  if (outgoing) vocabulary::addRequestProperty(request, attributes::DataOut(), framework::TRUE_VALUE);

  // Each of these is optional and is left out when not given, so the request shows which words the
  // administrator really set.
  addGivenProperties(request, command,
                     {attributes::DWORD10(), attributes::DWORD11(), attributes::DWORD12(), attributes::DWORD13(),
                      attributes::DWORD14(), attributes::DWORD15(), attributes::Timeout(), attributes::TransferBytes()});
  const std::string inputFile = command.getPropertyValue(attributes::InputDataFile().getName(), &given);
  if (given) {
    // An input file is data for the drive, so it fits only an outgoing transfer. With the
    // direction set to in, or not set, giving a file ends in this error, although the opcode and
    // the words are already in the request.
    if (!outgoing) {
      return makeErrorResult(refusal::notFound, "DataDirection must be set to 'out' to use an input file.");
    }
    vocabulary::addRequestProperty(request, attributes::InputDataFile(), inputFile);
  }
  return nullptr;
}

}  // namespace cli::korvossd
