// Every run lexes and parses its one command line against every registered command, so both must
// stay cheap for a command set of the device feature's size.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "tests/support/ArgumentVector.h"
#include "tests/support/FakeFeature.h"
#include "tests/support/SampleCommands.h"
#include "vesk/interfaces/cli/cliframework/Framework.h"
#include "vesk/interfaces/cli/cliframework/Parser.h"

namespace {

using namespace cli::framework;

const CommandCandidateList& seventyCommands() {
  static quillon::test::FakeFeature feature(quillon::test::sampleCommands(70));
  static const CommandCandidateList candidates = [] {
    Framework framework;
    framework.addFeature("Devices", &feature);
    return framework.buildCommands();
  }();
  return candidates;
}

// A show with a drive list and options, and a set with a property.
const std::vector<std::string> lines[] = {
    {"show", "-korvossd", "0,1,2", "-display", "Name,Size", "-o", "json"},
    {"set", "-korvossd", "0", "Feature65=on", "-force"},
};

void BuildCommands(benchmark::State& state) {
  static quillon::test::FakeFeature feature(quillon::test::sampleCommands(70));
  Framework framework;
  framework.addFeature("Devices", &feature);
  for (auto _ : state) benchmark::DoNotOptimize(framework.buildCommands());
}
BENCHMARK(BuildCommands);

void Tokenize(benchmark::State& state) {
  const CommandCandidateList& candidates = seventyCommands();
  quillon::test::ArgumentVector arguments(lines[state.range(0)]);
  for (auto _ : state) {
    benchmark::DoNotOptimize(Framework::tokenize(arguments.argc(), arguments.argv(), candidates));
  }
}
BENCHMARK(Tokenize)->Arg(0)->Arg(1);

void Parse(benchmark::State& state) {
  const CommandCandidateList& candidates = seventyCommands();
  quillon::test::ArgumentVector arguments(lines[state.range(0)]);
  const std::vector<Token> tokens = Framework::tokenize(arguments.argc(), arguments.argv(), candidates);
  for (auto _ : state) {
    CommandCandidateList narrowed = candidates;
    Parser parser;
    benchmark::DoNotOptimize(parser.parse(tokens, &narrowed));
  }
}
BENCHMARK(Parse)->Arg(0)->Arg(1);

}  // namespace
