// Values and names in results come from drives, the features library and the command line:
// whatever bytes they hold, every XML, esxcli XML and JSON form of every result class must be a
// document its readers accept, and every printed text form shows no control character and has the
// lines of the same results made of plain texts: only the writers lay out lines.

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

// One result of each class but help, made of the words.
struct Results {
  explicit Results(const std::vector<std::string>& words)
      : simple(words[0]),
        error(201, words[0], words[1]),
        list(propertyList(words)),
        other(propertyList({words.rbegin(), words.rend()})),
        tree(objectTree(words)) {
    one.insert(words[1], list);
    two.setRoot(words[2]);
    two.insert(words[1], list);
    two.insert(words[3], other);
  }
  std::vector<ResultBase*> all() { return {&simple, &error, &list, &one, &two, tree.get()}; }

  SimpleResult simple;
  ErrorResult error;
  PropertyListResult list;
  PropertyListResult other;
  ObjectListResult one;
  ObjectListResult two;
  std::unique_ptr<ObjectResult> tree;
};

HelpResult help(const std::vector<std::string>& words) {
  CommandSpec spec(1, words[0], words[1], words[2]);
  spec.addOption(words[3], false, words[1], true, words[2], words[0]);
  spec.addTarget(words[2], true, words[3], false, words[0]);
  spec.addProperty(words[1], false, words[0], true, words[3]);
  HelpResult result;
  result.push_back(spec);
  return result;
}

bool isC0OrDelete(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }

// The words with every C0 control and DEL made a letter: the same results, of plain texts.
std::vector<std::string> plainWords(std::vector<std::string> words) {
  for (std::string& word : words) std::replace_if(word.begin(), word.end(), isC0OrDelete, 'x');
  return words;
}

std::size_t lineBreaks(const std::string& text) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// The printed text forms: no control character but the line breaks of the writer, as many as
// those of the plain results.
void checkPrintedLines(ResultBase& result, ResultBase& plain) {
  for (const OutputType type : {OutputType::text, OutputType::textTable, OutputType::csv}) {
    result.setOutputType(type);
    plain.setOutputType(type);
    const std::string printed = result.printedOutput();
    check(static_cast<std::size_t>(std::count_if(printed.begin(), printed.end(), isC0OrDelete)) == lineBreaks(printed));
    check(lineBreaks(printed) == lineBreaks(plain.printedOutput()));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  quillon::fuzz::prepareLogging();
  std::vector<std::string> words = quillon::fuzz::splitAtZeroBytes(data, size);
  words.resize(std::max<std::size_t>(words.size(), 4));  // the builders below take four texts at least

  Results results(words);
  Results plain(plainWords(words));
  for (std::size_t i = 0; i < results.all().size(); ++i) {
    checkDocumentForms(*results.all()[i]);
    checkPrintedLines(*results.all()[i], *plain.all()[i]);
  }
  const SimpleResult& simple = results.simple;
  const PropertyListResult& list = results.list;
  const ObjectListResult& one = results.one;
  const ObjectListResult& two = results.two;
  checkDocumentForms(help(words));
  // Errors write their esxcli form as plain text, one line of it, object trees and help none.
  for (const ResultBase* result : std::vector<const ResultBase*>{&simple, &list, &one, &two}) {
    check(isXmlDocument(result->outputEsxXml()));
  }
  const std::string errorLine = results.error.outputEsxXml();
  check(std::none_of(errorLine.begin(), errorLine.end(), isC0OrDelete));
  return 0;
}
