// Any request text, under any scenario, gets a reply that the tool's reader accepts, with exactly
// one status object at its top; a request that changes the drives leaves a state that the
// stand-in writes and reads back as the same drives; and nothing is written outside the work
// folder the stand-in runs in. The input is the request text, then optionally a zero byte and the
// scenario's bytes.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include <boost/filesystem.hpp>

#include "fuzz/FuzzScenario.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/StandInChecks.h"
#include "simulator/RequestHandler.h"

namespace {

namespace fs = boost::filesystem;

// The process's scratch folder: the stand-in runs in "work", where requests name its files, and
// the state it writes lies beside it.
struct Scratch {
  Scratch()
      : root(quillon::fuzz::scratchFolder("simulator_request_fuzzer")),
        work(root / "work"),
        state(root / "state.json") {
    fs::create_directory(work);
  }
  fs::path root;
  fs::path work;
  fs::path state;
};

const Scratch& scratch() {
  static const Scratch folder;
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quillon::simulator;
  quillon::fuzz::prepareLogging();
  const Scratch& at = scratch();
  quillon::fuzz::empty(at.work);
  fs::current_path(at.work);
  const auto* end = static_cast<const std::uint8_t*>(std::memchr(data, 0, size));
  const std::size_t requestSize = end == nullptr ? size : static_cast<std::size_t>(end - data);
  FuzzedDataProvider rest(data + requestSize, size - requestSize);
  const Scenario scenario = end == nullptr ? Scenario() : quillon::fuzz::takeScenario(rest);
  DriveModel model = quillon::fuzz::modelOf(scenario);
  const Reply reply =
      RequestHandler(model, scenario).handle(std::string(reinterpret_cast<const char*>(data), requestSize));
  // A text that is no document is a receive fault the scenario asked for.
  if (reply.receive != ReceiveFault::unparsable) quillon::fuzz::checkReplyReadable(reply.text);
  if (reply.changedDrives) quillon::fuzz::checkStateKept(model, quillon::fuzz::modelOf(scenario), at.state);
  // Back where libFuzzer reads its inputs.
  fs::current_path(at.root.parent_path());
  quillon::fuzz::checkHoldsOnly(at.root, {"work", "state.json"});
  quillon::fuzz::checkHoldsFilesOnly(at.work);
  return 0;
}
