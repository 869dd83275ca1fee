/*
 * Runs the commands that wipe a drive: delete, NVMe format and sanitize, told apart by the kind
 * string. The kind selects the warning texts and the extra request properties, while target
 * lookup, confirmation, sending and reply conversion are common to them. The helpers each return
 * null or an error result, and eraseDevice collects these so that a request with a bad value is
 * never sent.
 */
#include <iostream>
#include <utility>

#include "CLI/KorvoSSDFeature.h"
#include "CLI/KorvoSSDRequestProperties.h"
#include "CLI/reply_converter/ReplyConverter.h"
#include "vesk/core/Attributes.h"
#include "vesk/core/Strings.h"
#include "vesk/interfaces/cli/cliframework/ConfirmationPrompt.h"
#include "vesk/interfaces/cli/cliframework/HeaderConstants.h"
#include "vesk/interfaces/veski/interface/Job.h"
#include "vesk/interfaces/veski/interface/JobVocabulary.h"
#include "vesk/interfaces/veski/interface/RequestVocabulary.h"

namespace cli::korvossd {

namespace {

namespace veski = vesk::interfaces::veski;
namespace attributes = vesk::core::attributes;
namespace operations = veski::vocabulary::operations;

constexpr char sanitizeTarget[] = "-sanitize";
constexpr char namespaceTarget[] = "-namespace";
constexpr char durationNotice[] = "(This can take several minutes to complete)";
constexpr char invalidSanitizeMessage[] = "Invalid value for sanitize operation type.";
constexpr char invalidNamespaceMessage[] =
    "Invalid value for -namespace target. The value must be a valid namespace ID or 0xFFFFFFFF.";

// What the administrator is told before and while the drive works.
struct EraseTexts {
  const char* banner;
  const char* question;
  const char* progress;
};

// Any kind other than format and sanitize gets the delete texts, so a new kind needs a branch here
// or it would ask the wrong question. The texts are static, which keeps the returned reference
// valid.
const EraseTexts& textsOf(const std::string& kind) {
  static const EraseTexts format{"WARNING! You have selected to format the drive! ", "Proceed with the format?",
                                 "Formatting..."};
  static const EraseTexts sanitize{"WARNING! You have selected to sanitize the drive! ", "Proceed with the sanitize?",
                                   "Sanitizing..."};
  static const EraseTexts erase{"WARNING! You have selected to delete all the data on the drive! ",
                                "Proceed with the delete?", "Deleting..."};
  if (vesk::core::equals(kind, operations::NVMeFormat, true)) return format;
  if (vesk::core::equals(kind, operations::Sanitize, true)) return sanitize;
  return erase;
}

// The NVMe Sanitize action of each -sanitize value; the words are matched exactly, case included.
struct SanitizeActionCode {
  const char* word;
  const char* action;
};
constexpr SanitizeActionCode sanitizeActions[] = {
    {"block", "2"}, {"crypto", "4"}, {"overwrite", "3"}, {"exit_failure", "1"}};
constexpr char defaultSanitizeAction[] = "2";  // block erase, when the target is absent

// The action of the -sanitize value; null for a value outside the table.
const char* sanitizeActionOf(const ParsedCommand& command) {
  // The flag separates an absent target from an empty or unknown value: no -sanitize gives "2",
  // "crypto" gives "4", and "Crypto" gives null, which the caller reports as an error.
  bool given = false;
  const std::string word = command.getTargetValue(sanitizeTarget, &given);
  if (!given) return defaultSanitizeAction;
  for (const auto& entry : sanitizeActions) {
    if (word == entry.word) return entry.action;
  }
  return nullptr;
}

// Adds the kind's own properties; the error of a sanitize value outside the table, or null.
Result addKindProperties(XmlObject& request, const std::string& kind, const ParsedCommand& command) {
  if (vesk::core::equals(kind, operations::NVMeFormat, true)) {
    addGivenProperties(request, command,
                       {attributes::SecureEraseSetting(), attributes::LBAFormat_uint8(),
                        attributes::ProtectionInformation_uint8(), attributes::MetadataSettings()});
    return nullptr;
  }
  // A plain delete has no properties of its own, so its request passes through unchanged.
  if (!vesk::core::equals(kind, operations::Sanitize, true)) return nullptr;
  Result error;
  if (const char* action = sanitizeActionOf(command)) {
    veski::addRequestProperty(request, attributes::SanitizeAction(), action);
  } else {
    error = makeErrorResult(refusal::invalidValue, invalidSanitizeMessage);
  }
  // These are added even after a bad action value; eraseDevice then drops the whole request
  // because an error is returned.
  addGivenProperties(
      request, command,
      {attributes::NoDeallocateAfterSanitize(), attributes::OverwriteInvertPattern(), attributes::OverwritePassCount(),
       attributes::AllowUnrestrictedExit(), attributes::OverwritePattern(), attributes::ReturnImmediately()});
  return error;
}

// Adds NamespaceId when -namespace is given; the error of a value that is neither decimal nor
// hexadecimal, or null.
Result addNamespaceId(XmlObject& request, const ParsedCommand& command) {
  bool given = false;
  const std::string id = command.getTargetValue(namespaceTarget, &given);
  if (!given) return nullptr;
  // Only the form of the value is checked, not whether such a namespace exists. The text is passed
  // on as typed, so a decimal or hexadecimal value reaches the library unconverted.
  if (!vesk::core::isNumeric(id) && !vesk::core::isHexString(id)) {
    return makeErrorResult(refusal::invalidValue, invalidNamespaceMessage);
  }
  veski::addRequestProperty(request, attributes::NamespaceId(), id);
  return nullptr;
}

}  // namespace

// The order matters: the drive must be known before the question is asked, the question must be
// answered before the request is built, and all values must pass before anything is sent. A bad
// sanitize or namespace value is therefore reported after the confirmation, but with the drive
// untouched.
Result KorvoSSDFeature::eraseDevice(const std::string& kind, const ParsedCommand& command) const {
  const EraseTexts& texts = textsOf(kind);
  std::string drive;
  if (Result error = findDeviceTarget(command, drive, oneDriveRule())) return error;
  bool force = false;
  command.getOptionValue(framework::FORCE_OPTION.name, &force);
  if (!force) {
    // A non-null result means that the command ends here, and it becomes the command's own result.
    // The force option skips the question entirely.
    if (Result cancelled = framework::ConfirmationPrompt(texts.banner, texts.question, true).ask()) return cancelled;
  }

  std::unique_ptr<XmlObject> request =
      veski::buildJobRequest(veski::requestFeatures::Format, veski::methods::Method, true, drive);
  veski::addRequestProperty(*request, attributes::Type(), kind);
  // The error is held back rather than returned, because the namespace check below may replace it:
  // with both -sanitize and -namespace wrong, only the namespace message is shown.
  Result error = addKindProperties(*request, kind, command);
  veski::addRequestProperty(*request, attributes::Force(), force ? framework::TRUE_VALUE : framework::FALSE_VALUE);
  // A bad namespace id is the error reported, whatever came before it.
  if (Result namespaceError = addNamespaceId(*request, command)) error = std::move(namespaceError);
  if (error) return error;

  // Written before the blocking send and flushed by endl, so the user sees it during the wait.
  // Using the error stream keeps the notice out of the command's regular output.
  std::cerr << texts.progress << durationNotice << std::endl;
  std::string reply;
  // After a failed send the reply may be empty or unreadable, so it is not converted.
  if (Result failure = sendRequest(*request, reply)) return failure;
  return ReplyConverter::toResult(hiddenProperties, reply);
}

}  // namespace cli::korvossd
