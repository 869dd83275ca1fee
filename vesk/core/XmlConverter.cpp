#include "vesk/core/XmlConverter.h"

#include <cstddef>
#include <cstring>
#include <exception>
#include <sstream>
#include <stdexcept>

#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>

#include "vesk/core/Logging.h"
#include "vesk/core/XmlList.h"
#include "vesk/core/XmlMessage.h"
#include "vesk/core/XmlObject.h"
#include "vesk/core/XmlProperty.h"

namespace vesk::core {

namespace {

// Line numbers of the reader's failure records, fixed by the readers of the log.
constexpr std::uint32_t unableToConvertLine = 536;
constexpr std::uint32_t inputTextLine = 537;

// The parser, the tree it builds and the element tree all recurse once per nesting level, so a
// deeper text is refused before it is parsed; the kit's documents are a few levels deep.
constexpr std::size_t deepestNesting = 256;

// The deepest element nesting that the parser reaches on a text, found without recursion. It
// follows the parser's own tokenising and character classes, so markup inside attribute values,
// comments, sections and document types is skipped just as the parser skips it. Where the parser
// would stop with an error the scan stops too: nothing after that point is nested by the parser.
class NestingScan {
 public:
  explicit NestingScan(const char* text) : p(text) {}

  std::size_t deepest() {
    skipByteOrderMark();
    while (true) {
      if (depth == 0) {
        skip(Tables::lookup_whitespace);
        if (*p != '<') return deepestSeen;  // the end of the text, or text outside the elements
      } else {
        skip(Tables::lookup_text);
        if (*p != '<') return deepestSeen;  // unclosed element
        if (p[1] == '/') {
          if (!closeTag()) return deepestSeen;
          continue;
        }
      }
      ++p;
      if (!node()) return deepestSeen;
    }
  }

 private:
  using Tables = boost::property_tree::detail::rapidxml::internal::lookup_tables<0>;

  static bool in(const unsigned char* table, char c) { return table[static_cast<unsigned char>(c)] != 0; }
  void skip(const unsigned char* table) {
    while (in(table, *p)) ++p;
  }
  bool skipPast(const char* terminator) {
    const char* found = std::strstr(p, terminator);
    if (found == nullptr) return false;
    p = found + std::strlen(terminator);
    return true;
  }
  bool startsWith(const char* word) const { return std::strncmp(p, word, std::strlen(word)) == 0; }

  void skipByteOrderMark() {
    if (startsWith("\xEF\xBB\xBF")) p += 3;
  }

  // After "<": a declaration, processing instruction, comment, section, document type or element.
  bool node() {
    if (*p == '?') {
      ++p;
      return skipPast("?>");
    }
    if (*p == '!') {
      if (startsWith("!--")) {
        p += 3;
        return skipPast("-->");
      }
      if (startsWith("![CDATA[")) {
        p += 8;
        return skipPast("]]>");
      }
      if (startsWith("!DOCTYPE") && in(Tables::lookup_whitespace, p[8])) {
        p += 9;
        return documentType();
      }
      ++p;
      return skipPast(">");
    }
    return element();
  }

  bool documentType() {
    while (*p != '>') {
      if (*p == '\0') return false;
      if (*p++ != '[') continue;
      for (int brackets = 1; brackets > 0; ++p) {
        if (*p == '\0') return false;
        if (*p == '[') ++brackets;
        if (*p == ']') --brackets;
      }
    }
    ++p;
    return true;
  }

  bool element() {
    const char* nameStart = p;
    skip(Tables::lookup_node_name);
    if (p == nameStart) return false;
    skip(Tables::lookup_whitespace);
    while (in(Tables::lookup_attribute_name, *p)) {
      skip(Tables::lookup_attribute_name);
      skip(Tables::lookup_whitespace);
      if (*p != '=') return false;
      ++p;
      skip(Tables::lookup_whitespace);
      const char quote = *p;
      if (quote != '"' && quote != '\'') return false;
      ++p;
      skip(quote == '"' ? Tables::lookup_attribute_data_2 : Tables::lookup_attribute_data_1);
      if (*p != quote) return false;
      ++p;
      skip(Tables::lookup_whitespace);
    }
    if (*p == '>') {
      ++p;
      if (++depth > deepestSeen) deepestSeen = depth;
      return true;
    }
    if (p[0] == '/' && p[1] == '>') {
      p += 2;
      return true;
    }
    return false;
  }

  bool closeTag() {
    p += 2;
    skip(Tables::lookup_node_name);
    skip(Tables::lookup_whitespace);
    if (*p != '>') return false;
    ++p;
    --depth;
    return true;
  }

  const char* p;
  std::size_t depth = 0;
  std::size_t deepestSeen = 0;
};

std::unique_ptr<xml::XmlElement> newElement(const std::string& name) {
  if (name == xml::XmlMessage::elementName) return std::make_unique<xml::XmlMessage>();
  if (name == xml::XmlList::elementName) return std::make_unique<xml::XmlList>();
  if (name == xml::XmlObject::elementName) return std::make_unique<xml::XmlObject>();
  if (name == xml::XmlProperty::elementName) return std::make_unique<xml::XmlProperty>();
  return nullptr;
}

template <class Kind>
void adopt(std::unique_ptr<xml::XmlElement>& child, std::vector<std::unique_ptr<Kind>>& sequence) {
  sequence.push_back(std::unique_ptr<Kind>(static_cast<Kind*>(child.release())));
}

// Sorts a child into the sequence of its kind; a child of any other kind is dropped.
void addChild(xml::XmlElement& parent, std::unique_ptr<xml::XmlElement> child) {
  const std::string kind = child->getName();
  if (auto* container = dynamic_cast<xml::XmlContainer*>(&parent)) {
    if (kind == xml::XmlList::elementName) adopt(child, container->lists);
    if (kind == xml::XmlObject::elementName) adopt(child, container->objects);
    if (kind == xml::XmlProperty::elementName) adopt(child, container->properties);
  } else if (auto* list = dynamic_cast<xml::XmlList*>(&parent)) {
    if (kind == xml::XmlObject::elementName) adopt(child, list->items);
  }
}

}  // namespace

std::unique_ptr<xml::XmlElement> XmlConverter::toXml(const std::string& text) {
  try {
    if (NestingScan(text.c_str()).deepest() > deepestNesting) throw std::length_error("nested too deeply");
    std::istringstream stream(text);
    boost::property_tree::ptree document;
    boost::property_tree::read_xml(stream, document, boost::property_tree::xml_parser::trim_whitespace);
    if (document.empty()) return nullptr;
    const auto& [rootName, root] = document.front();
    return createElement(root, rootName);
  } catch (const std::exception&) {
    VESK_LOG_AT(Severity::error, unableToConvertLine, "Unable to convert the given xml string to an XmlElement");
    VESK_LOG_AT(Severity::error, inputTextLine, text);
    return nullptr;
  }
}

std::unique_ptr<xml::XmlElement> XmlConverter::createElement(const boost::property_tree::ptree& node,
                                                             const std::string& name) {
  std::unique_ptr<xml::XmlElement> element = newElement(name);
  if (!element) return nullptr;
  element->importAttributes(node);
  if (name == xml::XmlProperty::elementName) return element;
  for (const auto& [childName, child] : node) {
    if (auto childElement = createElement(child, childName)) addChild(*element, std::move(childElement));
  }
  return element;
}

std::string toXmlString(const xml::XmlElement& element) { return element.toXmlDocument(); }

}  // namespace vesk::core
