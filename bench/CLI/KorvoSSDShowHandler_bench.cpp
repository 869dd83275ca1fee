// The device road of `show -a -korvossd` at scale: the request built and written, the reply read
// (once for its status, once for conversion, as the program does), converted into results and
// rendered as text or JSON. The stand-in's answer is made once beforehand: its cost is not the
// tool's. Each step is reported per property at 32 and at 256 drives (300 properties each), so a
// cost that grows faster than the reply shows; beside it, `xmllint --noout` reads the same reply
// as a whole process, the yardstick of the road.

#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "CLI/reply_converter/ReplyConverter.h"
#include "simulator/RequestHandler.h"
#include "tests/support/TempDir.h"
#include "vesk/core/Attributes.h"
#include "vesk/core/File.h"
#include "vesk/core/XmlConverter.h"
#include "vesk/interfaces/veski/interface/Job.h"
#include "vesk/interfaces/veski/interface/JobVocabulary.h"

namespace {

namespace veski = vesk::interfaces::veski;
using vesk::core::xml::XmlObject;

constexpr std::size_t propertiesPerDrive = 300;
const std::vector<std::string> hiddenProperties = {"VendorUniqueIdentifyPayload"};

// The request of `show -a -korvossd`, as the show handler and the send step build it.
std::string listingRequest() {
  std::string allDrives;
  auto request =
      veski::buildJobRequest(veski::requestFeatures::KorvoSSD, veski::methods::GetProperties, true, allDrives);
  veski::addRequestProperty(*request, vesk::core::attributes::ShowAll_boolean(), "true");
  veski::addRequestProperty(*request, vesk::core::attributes::AdditionalModuleDirs(),
                            "/opt/korvo/quillon/FirmwareModules");
  return vesk::core::toXmlString(*request);
}

const XmlObject& outputOf(const vesk::core::xml::XmlElement& root) {
  return *static_cast<const XmlObject&>(root).objects.back();
}

// The stand-in's reply for a drive count, and where it lies as a file for xmllint.
struct Reply {
  std::string text;
  std::size_t properties = 0;
  std::string path;
};

const Reply& replyFor(std::size_t drives) {
  static quillon::test::TempDir folder;
  static std::map<std::size_t, Reply> replies;
  auto found = replies.find(drives);
  if (found != replies.end()) return found->second;
  quillon::simulator::DriveModel model = quillon::simulator::DriveModel::generated(drives, propertiesPerDrive);
  const quillon::simulator::Scenario scenario;
  Reply reply;
  reply.text = quillon::simulator::RequestHandler(model, scenario).handle(listingRequest()).text;
  const auto root = vesk::core::XmlConverter::toXml(reply.text);
  for (const auto& list : outputOf(*root).objects) reply.properties += list->properties.size();
  reply.path = folder.file("reply-" + std::to_string(drives) + ".xml");
  vesk::core::File::writeText(reply.path, reply.text, false);
  return replies.emplace(drives, std::move(reply)).first->second;
}

void report(benchmark::State& state, const Reply& reply) {
  state.counters["properties"] = static_cast<double>(reply.properties);
  state.counters["reply_MB"] = static_cast<double>(reply.text.size()) / 1e6;
  state.counters["per_property"] = benchmark::Counter(static_cast<double>(reply.properties),
                                                      benchmark::Counter::kIsIterationInvariantRate |
                                                          benchmark::Counter::kInvert);
}

// One `xmllint --noout` of the file, as a process; seconds, or a negative value when it did not run.
double xmllintSeconds(const std::string& path) {
  const auto start = std::chrono::steady_clock::now();
  std::string program = "xmllint";
  std::string option = "--noout";
  std::string file = path;
  char* arguments[] = {program.data(), option.data(), file.data(), nullptr};
  pid_t child = 0;
  if (posix_spawnp(&child, "xmllint", nullptr, nullptr, arguments, environ) != 0) return -1;
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The median of a few runs, for a ratio measured beside the road itself.
double xmllintMedian(const std::string& path) {
  std::vector<double> runs;
  for (int run = 0; run < 5; ++run) runs.push_back(xmllintSeconds(path));
  std::sort(runs.begin(), runs.end());
  return runs[runs.size() / 2];
}

void RequestBuilding(benchmark::State& state) {
  const Reply& reply = replyFor(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(listingRequest());
  state.counters["per_property"] = benchmark::Counter(static_cast<double>(reply.properties),
                                                      benchmark::Counter::kIsIterationInvariantRate |
                                                          benchmark::Counter::kInvert);
}

void ReplyReading(benchmark::State& state) {
  const Reply& reply = replyFor(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(vesk::core::XmlConverter::toXml(reply.text));
  report(state, reply);
}

void Conversion(benchmark::State& state) {
  const Reply& reply = replyFor(static_cast<std::size_t>(state.range(0)));
  const auto root = vesk::core::XmlConverter::toXml(reply.text);
  for (auto _ : state) benchmark::DoNotOptimize(cli::ReplyConverter::objectToResult(outputOf(*root)));
  report(state, reply);
}

void TextRendering(benchmark::State& state) {
  const Reply& reply = replyFor(static_cast<std::size_t>(state.range(0)));
  const auto result = cli::ReplyConverter::toResult(hiddenProperties, reply.text);
  for (auto _ : state) benchmark::DoNotOptimize(result->outputText());
  report(state, reply);
}

void JsonRendering(benchmark::State& state) {
  const Reply& reply = replyFor(static_cast<std::size_t>(state.range(0)));
  const auto result = cli::ReplyConverter::toResult(hiddenProperties, reply.text);
  for (auto _ : state) benchmark::DoNotOptimize(result->outputJson());
  report(state, reply);
}

// Everything the program does with the reply: the request, the status read of the features-library
// interface, the conversion and the output in the format of the second argument (0 text, 1 JSON).
void WholeRoad(benchmark::State& state) {
  const Reply& reply = replyFor(static_cast<std::size_t>(state.range(0)));
  const bool json = state.range(1) == 1;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    benchmark::DoNotOptimize(listingRequest());
    vesk::core::Status status;
    const auto parsed = vesk::core::XmlConverter::toXml(reply.text, cli::replyStatusDepth);
    benchmark::DoNotOptimize(cli::readReplyStatus(*parsed, status));
    const auto result = cli::ReplyConverter::toResult(hiddenProperties, reply.text);
    benchmark::DoNotOptimize(json ? result->outputJson() : result->outputText());
  }
  const double road = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                      static_cast<double>(state.iterations());
  report(state, reply);
  const double xmllint = xmllintMedian(reply.path);
  if (xmllint <= 0) {
    state.SkipWithError("xmllint did not run");
    return;
  }
  state.counters["xmllint_ms"] = xmllint * 1e3;
  state.counters["vs_xmllint"] = road / xmllint;  // goal: at most 1.5
}

void XmllintNoout(benchmark::State& state) {
  const Reply& reply = replyFor(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    if (xmllintSeconds(reply.path) < 0) {
      state.SkipWithError("xmllint did not run");
      break;
    }
  }
  report(state, reply);
}

BENCHMARK(RequestBuilding)->Arg(32)->Arg(256)->Unit(benchmark::kMicrosecond);
BENCHMARK(ReplyReading)->Arg(32)->Arg(256)->Unit(benchmark::kMillisecond);
BENCHMARK(Conversion)->Arg(32)->Arg(256)->Unit(benchmark::kMillisecond);
BENCHMARK(TextRendering)->Arg(32)->Arg(256)->Unit(benchmark::kMillisecond);
BENCHMARK(JsonRendering)->Arg(32)->Arg(256)->Unit(benchmark::kMillisecond);
BENCHMARK(WholeRoad)->Args({32, 0})->Args({256, 0})->Args({256, 1})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(XmllintNoout)->Arg(32)->Arg(256)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
