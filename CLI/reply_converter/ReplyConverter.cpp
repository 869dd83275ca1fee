/*
 * Turns an XML reply into two things: a status for the caller, with an error result when its code
 * is not zero, and a tree of results for display. The two paths are independent: readReplyStatus
 * works on an element that is already parsed, while toResult parses the text itself, drops the
 * hidden properties and hands the output object to objectToResult. That method calls itself for
 * child objects, and a code found deep in the tree travels back up through the error code of each
 * returned result. No state is kept between calls.
 */
#include "CLI/reply_converter/ReplyConverter.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "vesk/core/AttributeMap.h"
#include "vesk/core/Strings.h"
#include "vesk/core/XmlConverter.h"
#include "vesk/interfaces/veski/interface/RequestVocabulary.h"

namespace cli {

namespace {

namespace xmlNames = vesk::core::XmlVocabulary;
using vesk::core::equals;
using vesk::core::xml::XmlObject;

constexpr char outputCategory[] = "output";
constexpr char categoryName[] = "Category";
constexpr char codeName[] = "Code";
constexpr char messageName[] = "Message";
constexpr char statusLabel[] = "Status";

bool hasCategory(const XmlObject& object, const char* category) {
  return equals(object.getAttribute(xmlNames::category), category, true);
}

// A code text of digits only, saturated at the largest code rather than cut.
void takeDecimalCode(const std::string& text, framework::ResultBase& result) {
  // Other text leaves the result's code as it was, so a caller that wants an error for it must set
  // one itself, as convertStatusProperty does.
  if (vesk::core::isNumeric(text)) result.setErrorCode(vesk::core::stringToInt<std::int32_t>(text));
}

// A status object inside the output shows its message as "Status"; a code other than "0"
// becomes the result's code, 3 when it is no decimal number.
void convertStatusProperty(const std::string& label, const std::string& value, framework::ObjectResult& result) {
  // The label arrives with any description already joined to it, so only a property without one
  // can match here. Other properties of a status object are dropped.
  if (equals(label, messageName, true)) {
    result.insert(statusLabel, value);
  } else if (equals(label, codeName, true) && value != "0") {
    // The check against "0" compares text, so "00" also gets this far and sets the code to 0.
    if (vesk::core::isNumeric(value)) {
      takeDecimalCode(value, result);
    } else {
      result.setErrorCode(framework::ErrorCode::notSupported);
    }
  }
}

// An attribute list as a nested result, its entries sorted by name in byte order. The entries are
// those of xmlToAttributeMap, a later property of exactly the same name in an earlier one's place,
// read one by one instead of through a map of their own.
std::unique_ptr<framework::ObjectResult> attributeListToResult(const XmlObject& list) {
  std::vector<std::pair<std::string, std::string>> entries;
  entries.reserve(list.properties.size());
  for (const auto& property : list.properties) {
    const auto attribute = vesk::core::XmlConverter::xmlToAttribute(*property);
    if (!attribute) continue;
    std::string text = attribute->getValueAsString();
    const std::string description = attribute->getDescription();
    // The description is joined to the value here, whereas objectToResult joins it to the label.
    if (!description.empty()) text += " " + description;
    entries.emplace_back(attribute->getName(), std::move(text));
  }
  // In name order; of equal names, read order stays, so the last one read is the one shown.
  std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  auto result = std::make_unique<framework::ObjectResult>();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    // With a=1, a=2, b=3 the first entry is skipped because its successor is also "a", and a=2 and
    // b=3 are inserted. The size test must come first, since it keeps entries[i + 1] from being
    // read past the end.
    const bool last = i + 1 == entries.size() || entries[i + 1].first != entries[i].first;
    if (last) result->insert(entries[i].first, entries[i].second);
  }
  return result;
}

}  // namespace

std::unique_ptr<framework::ErrorResult> readReplyStatus(const vesk::core::xml::XmlElement& reply,
                                                        vesk::core::Status& replyStatus) {
  const auto found = reply.find(XmlObject::elementName, xmlNames::category, xmlNames::status, replyStatusDepth);
  if (found.size() != 1) return nullptr;
  // The cast relies on find having been asked for XmlObject's element name.
  const auto& status = static_cast<const XmlObject&>(*found.front());
  std::string category;
  std::string code;
  std::string message;
  for (const auto& property : status.properties) {
    const std::string name = property->getAttribute(xmlNames::name);
    // These names must match exactly. A repeated property overwrites the earlier one, and a
    // missing one leaves its text empty.
    if (name == categoryName) category = property->getAttribute(xmlNames::value);
    if (name == codeName) code = property->getAttribute(xmlNames::value);
    if (name == messageName) message = property->getAttribute(xmlNames::value);
  }
  const std::int64_t codeNumber = vesk::core::stringToInt(code);
  // Going through uint32_t keeps the low 32 bits, so a number of 4294967295 is stored as -1.
  replyStatus.setCategory(static_cast<std::int32_t>(static_cast<std::uint32_t>(vesk::core::stringToInt(category))));
  replyStatus.setCode(static_cast<std::int32_t>(static_cast<std::uint32_t>(codeNumber)));
  replyStatus.setMessage(message);
  // Tests the number before narrowing, so one whose low 32 bits are all zero still counts as a
  // failure.
  if (codeNumber == 0) return nullptr;
  // Only the error result gets this substitute; replyStatus keeps the empty message set above.
  if (message.empty()) message = "Category = " + category + " Code = " + code;
  return std::make_unique<framework::ErrorResult>(framework::ErrorCode::notSupported, message, "");
}

std::unique_ptr<framework::ObjectResult> ReplyConverter::toResult(const std::vector<std::string>& hiddenProperties,
                                                                  const std::string& replyText) {
  const auto parsed = vesk::core::XmlConverter::toXml(replyText);
  if (!parsed) {
    auto unreadable = std::make_unique<framework::ObjectResult>();
    unreadable->insert("Error", unreadableReplyMessage);
    unreadable->setErrorCode(framework::ErrorCode::notSupported);
    return unreadable;
  }
  auto* root = dynamic_cast<XmlObject*>(parsed.get());
  if (root != nullptr) {
    // Must happen before the conversion, because objectToResult knows nothing of hidden
    // properties.
    root->removeProperties(hiddenProperties);
    for (const auto& child : root->objects) {
      if (hasCategory(*child, outputCategory)) return objectToResult(*child);
    }
  }
  return std::make_unique<framework::ObjectResult>();
}

std::unique_ptr<framework::ObjectResult> ReplyConverter::objectToResult(const XmlObject& object) {
  auto result = std::make_unique<framework::ObjectResult>();
  const std::string description = object.getAttribute(xmlNames::description);
  if (!description.empty()) result->insert(description, object.getAttribute(xmlNames::value));

  const bool isStatus = hasCategory(object, xmlNames::status);
  for (const auto& property : object.properties) {
    std::string label = property->getAttribute(xmlNames::name);
    const std::string propertyDescription = property->getAttribute(xmlNames::description);
    if (!propertyDescription.empty()) label += " - " + propertyDescription;
    const std::string value = property->getAttribute(xmlNames::value);
    if (isStatus) {
      convertStatusProperty(label, value, *result);
    } else if (equals(label, vesk::interfaces::veski::vocabulary::healthScanStatusCode, true)) {
      takeDecimalCode(value, *result);  // never shown
    } else {
      result->insert(label, value);
    }
  }

  for (const auto& child : object.objects) {
    if (hasCategory(*child, xmlNames::attributeList)) {
      result->insert(child->getAttribute(xmlNames::key), attributeListToResult(*child));
      continue;
    }
    auto converted = objectToResult(*child);
    // Only a positive code is passed up, so a successful child never clears an earlier failure:
    // child codes 5, 0, 7 leave 7, and 5, 0 leave 5. The code is read before converted is moved
    // away below.
    if (converted->getErrorCode() > 0) result->setErrorCode(converted->getErrorCode());
    std::string label = child->getAttribute(xmlNames::name);
    const std::string key = child->getAttribute(xmlNames::key);
    // Name "Drive" with key "7" becomes "Drive 7", which tells children of the same name apart.
    if (!key.empty()) label += " " + key;
    result->insert(label, std::move(converted));
  }
  return result;
}

}  // namespace cli
