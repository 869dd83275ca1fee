// Command lines are outside input: lexing and parsing any list of words against the registered
// commands must end in a result or a syntax error, never in a crash or a hang, and the XML and
// JSON forms of a syntax error, which quote the words, are documents their readers accept.

#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/DocumentCheck.h"
#include "fuzz/FuzzSupport.h"
#include "tests/support/ArgumentVector.h"
#include "tests/support/FakeFeature.h"
#include "tests/support/SampleCommands.h"
#include "vesk/interfaces/cli/cliframework/Framework.h"
#include "vesk/interfaces/cli/cliframework/HeaderConstants.h"
#include "vesk/interfaces/cli/cliframework/Parser.h"

using quillon::fuzz::check;

namespace {

using namespace cli::framework;

Framework& framework() {
  static quillon::test::FakeFeature devices(quillon::test::sampleCommands(16));
  static quillon::test::FakeFeature help([] {
    CommandSpec spec(0, "Help", VERB_HELP, "");
    spec.addProperty(NAME_PROPERTY);
    spec.addProperty(VERB_PROPERTY);
    return std::vector<CommandSpec>{spec};
  }());
  static Framework registry;
  static const bool registered = registry.addFeature("HelpFeature", &help) && registry.addFeature("Devices", &devices);
  (void)registered;
  return registry;
}

bool hasFoundPart(const CommandPartList& parts, const std::string& name) {
  for (const CommandPart& part : parts) {
    if (part.found && stringsIEqual(part.name, name)) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> words = quillon::fuzz::splitAtZeroBytes(data, size);
  if (size == 0) words.clear();

  CommandCandidateList candidates = framework().buildCommands();
  const std::size_t before = candidates.size();
  quillon::test::ArgumentVector arguments(words);
  const std::vector<Token> tokens = Framework::tokenize(arguments.argc(), arguments.argv(), candidates);
  for (const Token& token : tokens) check(!token.text.empty());
  Framework::tokenArrayToString(tokens);

  Parser parser;
  const std::unique_ptr<SyntaxErrorResult> error = parser.parse(tokens, &candidates);
  check(candidates.size() <= before);
  const ParsedCommand parsed = parser.getParsedCommand();
  if (error != nullptr) {
    check(error->getErrorCode() == 201);
    check(!error->outputText().empty());
    quillon::fuzz::checkDocumentForms(*error);
    error->setOutputOption(parsed.options);
    error->output();
    return 0;
  }
  // What is left has the verb and every target and property the line named.
  for (const CommandCandidate& candidate : candidates) {
    check(stringsIEqual(candidate.spec.verb, parsed.verb));
    for (const auto& target : parsed.targets) check(hasFoundPart(candidate.spec.targets, target.first));
    for (const auto& property : parsed.properties) check(hasFoundPart(candidate.spec.properties, property.first));
    const std::unique_ptr<SyntaxErrorResult> valueError = parser.checkPartValues(candidate.spec);
    if (valueError == nullptr) continue;
    check(valueError->getErrorCode() == 201);
    quillon::fuzz::checkDocumentForms(*valueError);
  }
  return 0;
}
