// Values and names in results come from drives, the features library and the command line:
// whatever bytes they hold, every XML, esxcli XML and JSON form of every result class must be a
// document its readers accept.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/DocumentCheck.h"
#include "fuzz/FuzzSupport.h"
#include "vesk/interfaces/cli/cliframework/ErrorResult.h"
#include "vesk/interfaces/cli/cliframework/HelpResult.h"
#include "vesk/interfaces/cli/cliframework/ObjectListResult.h"
#include "vesk/interfaces/cli/cliframework/ObjectResult.h"
#include "vesk/interfaces/cli/cliframework/PropertyListResult.h"
#include "vesk/interfaces/cli/cliframework/SimpleResult.h"

using quillon::fuzz::check;
using quillon::fuzz::checkDocumentForms;
using quillon::fuzz::isXmlDocument;
using namespace cli::framework;

namespace {

PropertyListResult propertyList(const std::vector<std::string>& words) {
  PropertyListResult list;
  list.setName(words[0]);
  for (std::size_t i = 0; i + 1 < words.size(); i += 2) list.insert(words[i], words[i + 1]);
  return list;
}

std::unique_ptr<ObjectResult> objectTree(const std::vector<std::string>& words) {
  auto tree = std::make_unique<ObjectResult>(words[0]);
  auto child = std::make_unique<ObjectResult>();
  for (std::size_t i = 0; i + 1 < words.size(); i += 2) {
    tree->insert(words[i], words[i + 1]);
    child->insert(words[i + 1], words[i]);
  }
  tree->insert(words[1], std::move(child));
  return tree;
}

HelpResult help(const std::vector<std::string>& words) {
  CommandSpec spec(1, words[0], words[1], words[2]);
  spec.addOption(words[3], false, words[1], true, words[2], words[0]);
  spec.addTarget(words[2], true, words[3], false, words[0]);
  spec.addProperty(words[1], false, words[0], true, words[3]);
  HelpResult result;
  result.push_back(spec);
  return result;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  quillon::fuzz::prepareLogging();
  std::vector<std::string> words = quillon::fuzz::splitAtZeroBytes(data, size);
  words.resize(std::max<std::size_t>(words.size(), 4));  // the builders below take four texts at least

  const SimpleResult simple(words[0]);
  const ErrorResult error(201, words[0], words[1]);
  PropertyListResult list = propertyList(words);
  PropertyListResult other = propertyList({words.rbegin(), words.rend()});
  ObjectListResult one;
  one.insert(words[1], list);
  ObjectListResult two;
  two.setRoot(words[2]);
  two.insert(words[1], list);
  two.insert(words[3], other);
  const std::unique_ptr<ObjectResult> tree = objectTree(words);

  for (const ResultBase* result : std::vector<const ResultBase*>{&simple, &error, &list, &one, &two, tree.get()}) {
    checkDocumentForms(*result);
  }
  checkDocumentForms(help(words));
  // Errors write their esxcli form as plain text, object trees and help none.
  for (const ResultBase* result : std::vector<const ResultBase*>{&simple, &list, &one, &two}) {
    check(isXmlDocument(result->outputEsxXml()));
  }
  return 0;
}
