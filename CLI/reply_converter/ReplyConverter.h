#pragma once

// The replies of the features library as the tool reads them: the status object at the top
// (the root or one of its direct children, exactly one), and the first child of category
// "output", whose objects, properties and attribute lists become a result tree. Device status
// codes found inside the output become the result's error code. Dump and parse replies carry
// data objects instead (the output's child objects), which go into data files.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "vesk/core/Status.h"
#include "vesk/core/XmlElement.h"
#include "vesk/core/XmlObject.h"
#include "vesk/interfaces/cli/cliframework/ErrorResult.h"
#include "vesk/interfaces/cli/cliframework/ObjectResult.h"

namespace cli {

// The message of the code-3 result for a reply text that is no readable document.
constexpr char unreadableReplyMessage[] = "The features library's reply is not a readable XML document.";

// How deep the status object is looked for: the root and its direct children.
constexpr std::uint8_t replyStatusDepth = 2;

// Fills replyStatus from the one status object of the reply, whatever its code; with none or
// several it stays as it was and the reply counts as successful. A non-zero code gives error 3
// with the device's message, or "Category = c Code = n" with the texts as they stood.
std::unique_ptr<framework::ErrorResult> readReplyStatus(const vesk::core::xml::XmlElement& reply,
                                                        vesk::core::Status& replyStatus);

class ReplyConverter {
 public:
  ReplyConverter() = delete;

  // The output object of the reply without the hidden properties, converted; an empty result
  // when there is none, and an empty result with error 3 and a message for an unreadable text.
  static std::unique_ptr<framework::ObjectResult> toResult(const std::vector<std::string>& hiddenProperties,
                                                           const std::string& replyText);
  // One object and everything below it.
  static std::unique_ptr<framework::ObjectResult> objectToResult(const vesk::core::xml::XmlObject& object);

  // The data files of a reply, one per data object: into destination when it is given, otherwise
  // into "<name>_<key>" with the extension in the current folder, separators and control
  // characters made "_", and a name already given to a data object of the reply gets "-1", "-2"...
  // before the extension, the first not given yet (key and name both); destination then holds
  // the last of these names. The reply text is taken over (moved in, never copied: a dump's text can
  // be gigabytes). Every file is written with the safe write, so a link or a non-regular
  // file at the path is refused (5) and left alone. The result holds one property per data
  // object, "<name>_<key>" to where its data went or why it did not ("Failed to write <name> data
  // to <path>: <reason>"); a data object with a failed status gives "Error" to its message, code
  // 3, and no file. The result's code is the first non-zero code among the data objects.

  // The payload property's hexadecimal text as bytes (".bin"); a payload that is not whole bytes
  // of hexadecimal digits, or whose bytes find no memory, is refused (5) with that reason before any
  // file is touched, a missing one is code 2. A
  // destination takes a reply of exactly one data object (otherwise nothing is written, code 8),
  // and a reply without data objects writes nothing and says so (5).
  static std::unique_ptr<framework::ObjectResult> writePayloadData(const std::vector<std::string>& hiddenProperties,
                                                                   std::string replyText, std::string& destination);
  // The text form of the whole converted reply (toResult, indented children), ".txt". It is the
  // same for every data object, so a destination takes it once for all of them.
  static std::unique_ptr<framework::ObjectResult> writeTextData(const std::vector<std::string>& hiddenProperties,
                                                                std::string replyText, std::string& destination);
};

}  // namespace cli
