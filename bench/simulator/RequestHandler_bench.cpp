// Replies at the benchmark scale: 256 drives of 300 properties each.
#include <benchmark/benchmark.h>

#include "simulator/Document.h"
#include "simulator/RequestHandler.h"
#include "vesk/core/XmlConverter.h"

namespace {

using namespace quillon::simulator;

std::string listingRequest(bool showAll) {
  vesk::core::xml::XmlObject root;
  root.setAttribute("name", "KorvoSSD");
  root.setAttribute("type", "GetProperties");
  // Without showAll the request carries no ShowAll property at all, rather than one set to false.
  if (showAll) appendProperty(root, "ShowAll", "true");
  return vesk::core::toXmlString(root);
}

void AllDrivesAllProperties(benchmark::State& state) {
  // The model and request are made once, before the loop, so the time covers a new handler and its
  // whole reply.
  DriveModel model = DriveModel::generated(256, 300);
  const Scenario scenario;
  const std::string request = listingRequest(true);
  std::size_t bytes = 0;
  for (auto _ : state) {
    const Reply reply = RequestHandler(model, scenario).handle(request);
    // Each pass overwrites the size, so the counter reports one reply's bytes, not a sum over the
    // iterations.
    bytes = reply.text.size();
    benchmark::DoNotOptimize(reply.text.data());
  }
  state.counters["reply_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(AllDrivesAllProperties)->Unit(benchmark::kMillisecond);

void AllDrivesKeyProperties(benchmark::State& state) {
  DriveModel model = DriveModel::generated(256, 300);
  const Scenario scenario;
  const std::string request = listingRequest(false);
  // The temporary reply lives until the full expression ends, so the pointer is still valid inside
  // DoNotOptimize.
  for (auto _ : state) benchmark::DoNotOptimize(RequestHandler(model, scenario).handle(request).text.data());
}
BENCHMARK(AllDrivesKeyProperties)->Unit(benchmark::kMillisecond);

}  // namespace
