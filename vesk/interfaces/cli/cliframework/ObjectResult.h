#pragma once

// The result of structured device data: a tree of named objects, each with its properties (a key
// and a value result, in insertion order, keys may repeat) and its child objects.

#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "vesk/interfaces/cli/cliframework/ResultBase.h"

namespace cli::framework {

class ObjectResult : public ResultBase {
 public:
  using Objects = std::vector<std::unique_ptr<ObjectResult>>;
  using Property = std::pair<std::string, std::unique_ptr<ResultBase>>;
  using Properties = std::vector<Property>;

  // An unnamed object: the top of a converted reply.
  ObjectResult();
  explicit ObjectResult(const std::string& name);

  void setRoot(const std::string& name);
  std::string getRoot() const { return root; }

  // Indents, in the text form, the children of every named object by two blanks per level.
  // Process-wide; once set it stays set.
  static void setTab(const bool& flag);

  // The number of child objects.
  std::size_t getCount() const;
  Objects::const_iterator objectsBegin() const { return objects.begin(); }
  Objects::const_iterator objectsEnd() const { return objects.end(); }
  Properties::const_iterator propertiesBegin() const { return properties.begin(); }
  Properties::const_iterator propertiesEnd() const { return properties.end(); }

  // Whether some property key equals key ignoring case.
  bool contains(const std::string& key) const;

  // Names the child and appends it. A null child is ignored.
  void insert(const std::string& name, std::unique_ptr<ObjectResult> child);
  // Appends the property with a text value.
  void insert(const std::string& key, const std::string& text);
  // Appends the property; the value renders in its own output type. A null value is ignored.
  // An ObjectResult pointer picks the child overload above; to make a tree a value, pass it as a
  // ResultBase pointer.
  void insert(const std::string& key, std::unique_ptr<ResultBase> value);

  // The library's texts as they are, as the parse commands write them into files.
  std::string outputText() const override;
  // Each key, name and value escaped as one line.
  std::string printedText() const override;
  std::string outputXml() const override;
  // Object trees have no esxcli form: always "".
  std::string outputEsxXml() const override;
  // One JSON object per object of the tree; a key that several properties or children of one
  // object hold is written once, with all their values (jsonMembers).
  std::string outputJson() const override;
  std::string outputCSV() const override;

 private:
  bool isEmpty() const { return properties.empty() && objects.empty(); }
  // The writers of one object, its children written one level deeper than indent; printed
  // escapes as printedText does.
  std::string textAt(const std::string& indent, bool printed) const;
  std::string xmlAt(const std::string& indent) const;
  std::string jsonAt(const std::string& indent) const;

  std::string root;
  Objects objects;
  Properties properties;

  static bool tab;
};

}  // namespace cli::framework
