#pragma once

// How the kit reads an XML text without copying it: the property tree's own parser runs over the
// text as it lies, kept from writing into it, and the element tree is built from the parsed nodes.
// A dump reply's payload values can stay in the text (XmlInPlaceDocument). XmlConverter::toXml
// reads through here; the differential fuzz target compares the result with the property-tree
// reading that it replaced.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "vesk/core/XmlElement.h"
#include "vesk/core/XmlProperty.h"

namespace vesk::core {

namespace xml {

// A new element of the kind that the name gives ("Message", "List", "Object", "Property"), or null.
std::unique_ptr<XmlElement> newElementOfKind(std::string_view name);

// How a parent takes a child that it keeps.
using AdoptChild = void (*)(XmlElement& parent, std::unique_ptr<XmlElement> child);
// How the parent takes a child of that kind, or null when it drops such children: an Object or a
// Message keeps its Lists, Objects and Properties, a List its Objects, a Property none. Both
// readings build their trees by it, so they keep the same children.
AdoptChild childAdopter(const XmlElement& parent, std::string_view kind);

}  // namespace xml

// A document read with its payload values left where they lie in its text. It holds the text, the
// element tree and where each such value lies, so no view of a value outlives the text or the
// element it belongs to. Made by XmlInPlaceReader::readLeavingPayloads.
class XmlInPlaceDocument {
 public:
  const xml::XmlElement& root() const { return *root_; }
  const std::string& text() const { return text_; }
  // The "value" of a Property of this tree: a view of the text where the reading left it there,
  // otherwise of the Property's own copy; none when the Property has no value.
  std::optional<std::string_view> value(const xml::XmlProperty& property) const;

  // A value's place in the text.
  struct Place {
    std::size_t offset;
    std::size_t size;
  };
  // The values left in the text, by Property.
  using Places = std::map<const xml::XmlElement*, Place>;

 private:
  friend class XmlInPlaceReader;
  XmlInPlaceDocument(std::string text, std::unique_ptr<xml::XmlElement> root, Places inText);

  std::string text_;
  std::unique_ptr<const xml::XmlElement> root_;
  Places inText_;
};

class XmlInPlaceReader {
 public:
  XmlInPlaceReader() = delete;

  // The root of the document (its first top-level node, when that is an element of a known kind),
  // built down to levels: the containers to that depth (the root is 1, and so is 0), each with its
  // Properties. Null when the text has no root. The text is read up to its first zero byte and
  // never written to. A text that the property tree's reader refuses throws (a parse error), so
  // that the caller refuses it as that reader's caller did.
  static std::unique_ptr<xml::XmlElement> read(const std::string& text, std::size_t levels);
  // The whole reading, except that the "value" of a Property of category "payload" (case ignored)
  // stays in the text instead of being copied into the tree; one that the text spells with
  // references is copied as usual. The document takes the text over only when it is made: a null
  // result (no root) or a refusal (as read throws) leaves the text with the caller.
  static std::unique_ptr<const XmlInPlaceDocument> readLeavingPayloads(std::string&& text);

  // How many quoted values the readings of this thread have found with the reader's own search,
  // which stands in for the parser's character-by-character skip (a count that only grows). A
  // test sees it grow by each attribute value it reads: it stops growing when the parser no longer
  // calls the search, and the dump road then costs about twice the instructions.
  static std::uint64_t quotedValuesSearched();
};

}  // namespace vesk::core
