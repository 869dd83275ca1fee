#include <algorithm>
#include <cctype>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "CLI/reply_converter/ReplyConverter.h"
#include "vesk/core/File.h"
#include "vesk/core/KitStatus.h"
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
constexpr char counterSeparator[] = "-";
constexpr std::int32_t missingPayloadCode = framework::ErrorCode::outOfMemory;
constexpr std::int32_t failedStatusCode = framework::ErrorCode::notSupported;
constexpr std::int32_t notWrittenCode = 5;
constexpr std::int32_t oneDestinationCode = 8;
constexpr char noDataMessage[] = "The reply holds no data object, so nothing was written.";

// What became of one data object: its key in the result, the text shown and the code.
struct Outcome {
  std::string key;
  std::string text;
  std::int32_t code;
};

// Writes one data object's content, from the reply it belongs to, to the path and tells how that went.
using ContentWriter = std::function<Outcome(const XmlObject& data, const vesk::core::XmlInPlaceDocument& reply,
                                            const std::string& path)>;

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
std::string fileStem(std::string name) {
  std::replace_if(
      name.begin(), name.end(),
      [](char c) { return c == '/' || c == '\\' || std::iscntrl(static_cast<unsigned char>(c)) != 0; }, '_');
  return name;
}

// The default names given in one run, and for each name that came again the last counter given
// to it, so that each next one continues from there instead of trying every earlier counter.
struct GivenNames {
  std::set<std::string> taken;
  std::map<std::string, unsigned> lastCounter;
};

// "" while the default name is still free in this run, else "-1", "-2"... before the extension,
// the first that is: no data object's file replaces another's (two drives may report one serial
// number, and "a/b" and "a_b" make one name). The name is taken.
std::string freeNameSuffix(const std::string& stem, const char* extension, GivenNames& given) {
  const std::string name = stem + extension;
  if (given.taken.insert(name).second) return std::string();
  unsigned& counter = given.lastCounter[name];
  std::string suffix;
  do {
    suffix = counterSeparator + std::to_string(++counter);
  } while (!given.taken.insert(stem + suffix + extension).second);
  return suffix;
}

Outcome errorOutcome(const std::string& key, std::int32_t code, const std::string& message) {
  return {key, ErrorResult(code, message, "").outputText(), code};
}

Outcome notWrittenOutcome(const XmlObject& data, const std::string& path, const std::string& reason) {
  return errorOutcome(baseName(data), notWrittenCode,
                      "Failed to write " + data.getAttribute(xmlNames::name) + " data to " + path + ": " + reason);
}

Outcome writtenOutcome(const XmlObject& data, const std::string& path, const vesk::core::Status& written) {
  if (written != vesk::core::KitStatus::completedSuccessfully()) {
    return notWrittenOutcome(data, path, written.getMessage());
  }
  return {baseName(data), "Successfully written " + data.getAttribute(xmlNames::name) + " data to " + path,
          framework::ErrorCode::success};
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
// text gives no bytes at all. Without memory for the bytes, the Payload has no data.
std::optional<vesk::core::Payload> decodePayload(std::string_view text) {
  if (text.size() % 2 != 0 || text.size() / 2 > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
  vesk::core::Payload bytes(static_cast<std::uint32_t>(text.size() / 2));
  if (bytes.getData() == nullptr) return bytes;
  if (!vesk::core::decodeHexPairs(text, bytes.getData())) return std::nullopt;
  return bytes;
}

Outcome writePayload(const XmlObject& data, const vesk::core::XmlInPlaceDocument& reply, const std::string& path) {
  const XmlProperty* payload = payloadProperty(data);
  if (payload == nullptr) return errorOutcome(baseName(data), missingPayloadCode, "No Payload data found");
  // A Property without a value holds no bytes.
  const std::string_view text = reply.value(*payload).value_or(std::string_view());
  const auto bytes = decodePayload(text);
  if (!bytes) return notWrittenOutcome(data, path, "the payload is not whole bytes of hexadecimal digits");
  // No bytes are no data file: an existing one stays as it was.
  if (text.empty()) return notWrittenOutcome(data, path, "the payload holds no bytes");
  if (bytes->getData() == nullptr) {
    return notWrittenOutcome(data, path, "not enough memory for " + std::to_string(text.size() / 2) + " bytes");
  }
  return writtenOutcome(data, path, vesk::core::File::writeSafely(path, *bytes));
}

std::unique_ptr<ObjectResult> failedResult(std::int32_t code, const std::string& message) {
  auto result = std::make_unique<ObjectResult>();
  result->insert(errorKey, ErrorResult(code, message, "").outputText());
  result->setErrorCode(code);
  return result;
}

// sharedDestination: the content is the same for every data object, so a given destination can
// take all of them; otherwise it takes one only.
std::unique_ptr<ObjectResult> writeDataFiles(std::string replyText, std::string& destination, const char* extension,
                                             bool sharedDestination, const ContentWriter& write) {
  const auto reply = vesk::core::XmlConverter::toXmlLeavingPayloads(std::move(replyText));
  if (!reply) return failedResult(failedStatusCode, unreadableReplyMessage);
  auto result = std::make_unique<ObjectResult>();
  const XmlObject* output = outputObject(reply->root());
  if (output == nullptr) return result;
  const bool destinationGiven = !destination.empty();
  if (destinationGiven && !sharedDestination && output->objects.size() > 1) {
    // One file cannot hold several data objects: the later ones would replace the first.
    return failedResult(oneDestinationCode, "The reply holds " + std::to_string(output->objects.size()) +
                                                " data objects; -destination names one file, so nothing was written.");
  }
  GivenNames given;
  for (const auto& data : output->objects) {
    std::optional<Outcome> outcome = failedStatus(*data);
    if (!outcome) {
      std::string suffix;  // in the key too, so that each key names its own file
      if (!destinationGiven) {
        const std::string stem = fileStem(baseName(*data));
        suffix = freeNameSuffix(stem, extension, given);
        destination = stem + suffix + extension;
      }
      outcome = write(*data, *reply, destination);
      outcome->key += suffix;
    }
    result->insert(outcome->key, outcome->text);
    // A later success never hides an earlier failure.
    if (result->getErrorCode() == framework::ErrorCode::success) result->setErrorCode(outcome->code);
  }
  return result;
}

}  // namespace

std::unique_ptr<ObjectResult> ReplyConverter::writePayloadData(const std::vector<std::string>&, std::string replyText,
                                                               std::string& destination) {
  auto result = writeDataFiles(std::move(replyText), destination, binaryExtension, false, writePayload);
  // A script takes code 0 for a saved log.
  if (result->propertiesBegin() == result->propertiesEnd()) return failedResult(notWrittenCode, noDataMessage);
  return result;
}

std::unique_ptr<ObjectResult> ReplyConverter::writeTextData(const std::vector<std::string>& hiddenProperties,
                                                            std::string replyText, std::string& destination) {
  std::optional<std::string> text;  // the same rendering for every data object, made once
  std::map<std::string, vesk::core::Status> written;  // and written to a path once
  const ContentWriter writeText = [&](const XmlObject& data, const vesk::core::XmlInPlaceDocument& reply,
                                      const std::string& path) {
    if (!text) {
      ObjectResult::setTab(true);
      text = toResult(hiddenProperties, reply.text())->outputText();
    }
    auto done = written.find(path);
    if (done == written.end()) done = written.emplace(path, vesk::core::File::writeSafely(path, *text)).first;
    return writtenOutcome(data, path, done->second);
  };
  return writeDataFiles(std::move(replyText), destination, textExtension, true, writeText);
}

}  // namespace cli
