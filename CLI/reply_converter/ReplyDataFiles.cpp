#include <algorithm>
#include <cctype>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "CLI/reply_converter/ReplyConverter.h"
#include "vesk/core/File.h"
#include "vesk/core/Strings.h"
#include "vesk/core/XmlConverter.h"
#include "vesk/interfaces/cli/cliframework/SimpleResult.h"

namespace cli {

namespace {

namespace xmlNames = vesk::core::XmlVocabulary;
using framework::ErrorResult;
using framework::ObjectResult;
using vesk::core::xml::XmlObject;
using vesk::core::xml::XmlProperty;

constexpr char outputCategory[] = "output";
constexpr char binaryExtension[] = ".bin";
constexpr char textExtension[] = ".txt";
constexpr char errorKey[] = "Error";
constexpr char errorLabel[] = "Error: ";
constexpr std::int32_t missingPayloadCode = framework::ErrorCode::outOfMemory;
constexpr std::int32_t failedStatusCode = framework::ErrorCode::notSupported;
constexpr std::int32_t notWrittenCode = 5;
constexpr std::int32_t oneDestinationCode = 8;

// What became of one data object: its key in the result, the text shown and the code.
struct Outcome {
  std::string key;
  std::string text;
  std::int32_t code;
};

// Writes one data object's content to the path and tells how that went; the payloads' texts lie
// where the reply's reading left them.
using ContentWriter =
    std::function<Outcome(const XmlObject& data, const vesk::core::PayloadTexts& payloads, const std::string& path)>;

const XmlObject* outputObject(const vesk::core::xml::XmlElement& reply) {
  const auto* root = dynamic_cast<const XmlObject*>(&reply);
  if (root == nullptr) return nullptr;
  for (const auto& child : root->objects) {
    if (vesk::core::equals(child->getAttribute(xmlNames::category), outputCategory, true)) return child.get();
  }
  return nullptr;
}

std::string baseName(const XmlObject& data) {
  return data.getAttribute(xmlNames::name) + "_" + data.getAttribute(xmlNames::key);
}

// The library's name and key stay one file name in the current folder.
std::string defaultFileName(std::string name, const char* extension) {
  std::replace_if(
      name.begin(), name.end(),
      [](char c) { return c == '/' || c == '\\' || std::iscntrl(static_cast<unsigned char>(c)) != 0; }, '_');
  return name + extension;
}

Outcome errorOutcome(const std::string& key, std::int32_t code, const std::string& message) {
  return {key, ErrorResult(code, message, "").outputText(), code};
}

Outcome writtenOutcome(const XmlObject& data, const std::string& path, bool written) {
  const std::string name = data.getAttribute(xmlNames::name);
  if (!written) return errorOutcome(baseName(data), notWrittenCode, "Failed to write " + name + " data to " + path);
  return {baseName(data), "Successfully written " + name + " data to " + path, framework::ErrorCode::success};
}

// A data object whose own status failed: its message, and no file.
std::optional<Outcome> failedStatus(const XmlObject& data) {
  vesk::core::Status status;
  const auto failed = readReplyStatus(data, status);
  if (!failed) return std::nullopt;
  std::string message = failed->outputText();
  vesk::core::replaceAll(message, errorLabel, "");
  return Outcome{errorKey, message, failedStatusCode};
}

const XmlProperty* payloadProperty(const XmlObject& data) {
  for (const auto& property : data.properties) {
    if (vesk::core::equals(property->getAttribute(xmlNames::category), xmlNames::payload, true)) return property.get();
  }
  return nullptr;
}

// Two hexadecimal digits per byte and nothing else, decoded from the text where it lies; any other
// text gives no bytes at all. Without memory for the bytes, the Payload is empty.
std::optional<vesk::core::Payload> decodePayload(std::string_view text) {
  if (text.size() % 2 != 0 || text.size() / 2 > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
  vesk::core::Payload bytes(static_cast<std::uint32_t>(text.size() / 2));
  if (bytes.getData() == nullptr) return bytes;
  if (!vesk::core::decodeHexPairs(text, bytes.getData())) return std::nullopt;
  return bytes;
}

// The payload's text: "" when the Property has no value.
std::string_view payloadText(const XmlProperty& payload, const vesk::core::PayloadTexts& payloads) {
  const auto found = payloads.find(&payload);
  return found == payloads.end() ? std::string_view() : found->second;
}

Outcome writePayload(const XmlObject& data, const vesk::core::PayloadTexts& payloads, const std::string& path) {
  const XmlProperty* payload = payloadProperty(data);
  if (payload == nullptr) return errorOutcome(baseName(data), missingPayloadCode, "No Payload data found");
  const auto bytes = decodePayload(payloadText(*payload, payloads));
  if (!bytes) {
    return errorOutcome(baseName(data), notWrittenCode,
                        "Failed to write " + data.getAttribute(xmlNames::name) + " data to " + path +
                            ": the payload is not whole bytes of hexadecimal digits");
  }
  // No bytes are no data file: an existing one stays as it was.
  return writtenOutcome(data, path, bytes->getSize() > 0 && vesk::core::File::writeSafely(path, *bytes));
}

std::unique_ptr<ObjectResult> failedResult(std::int32_t code, const std::string& message) {
  auto result = std::make_unique<ObjectResult>();
  result->insert(errorKey, ErrorResult(code, message, "").outputText());
  result->setErrorCode(code);
  return result;
}

std::unique_ptr<ObjectResult> writeDataFiles(const std::string& replyText, std::string& destination,
                                             const char* extension, const ContentWriter& write) {
  vesk::core::PayloadTexts payloads;
  const auto reply = vesk::core::XmlConverter::toXml(replyText, payloads);
  if (!reply) return failedResult(failedStatusCode, unreadableReplyMessage);
  auto result = std::make_unique<ObjectResult>();
  const XmlObject* output = outputObject(*reply);
  if (output == nullptr) return result;
  const bool destinationGiven = !destination.empty();
  if (destinationGiven && output->objects.size() > 1) {
    // One file cannot hold several data objects: the later ones would replace the first.
    return failedResult(oneDestinationCode, "The reply holds " + std::to_string(output->objects.size()) +
                                                " data objects; -destination names one file, so nothing was written.");
  }
  for (const auto& data : output->objects) {
    if (!destinationGiven) destination = defaultFileName(baseName(*data), extension);
    const std::optional<Outcome> failed = failedStatus(*data);
    const Outcome outcome = failed ? *failed : write(*data, payloads, destination);
    result->insert(outcome.key, outcome.text);
    // A later success never hides an earlier failure.
    if (result->getErrorCode() == framework::ErrorCode::success) result->setErrorCode(outcome.code);
  }
  return result;
}

}  // namespace

std::unique_ptr<ObjectResult> ReplyConverter::writePayloadData(const std::vector<std::string>&,
                                                               const std::string& replyText,
                                                               std::string& destination) {
  return writeDataFiles(replyText, destination, binaryExtension, writePayload);
}

std::unique_ptr<ObjectResult> ReplyConverter::writeTextData(const std::vector<std::string>& hiddenProperties,
                                                            const std::string& replyText, std::string& destination) {
  std::optional<std::string> text;  // the same rendering for every data object, made once
  return writeDataFiles(replyText, destination, textExtension,
                        [&](const XmlObject& data, const vesk::core::PayloadTexts&, const std::string& path) {
    if (!text) {
      ObjectResult::setTab(true);
      text = toResult(hiddenProperties, replyText)->outputText();
    }
    return writtenOutcome(data, path, vesk::core::File::writeSafely(path, *text));
  });
}

}  // namespace cli
