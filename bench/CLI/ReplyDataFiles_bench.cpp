// The data files of a dump reply whose data objects all have one default name (drives that report
// one serial number): the reply read, each object named ("-1", "-2", ...) and its one-byte file
// written safely. Run at 3,000 and 30,000 objects, the cost per object shows whether naming grows
// with the reply (about ten times the time for ten times the objects) or with its square. The
// files go to a memory file system (/dev/shm) when there is one, so that the disk's flushes do not
// hide the naming.

#include <benchmark/benchmark.h>

#include <string>

#include <boost/filesystem.hpp>

#include "CLI/reply_converter/ReplyConverter.h"

namespace {

namespace fs = boost::filesystem;

std::string sameNamedReply(std::size_t objects) {
  std::string text = R"(<?xml version="1.0" encoding="utf-8"?><Object name="Nlog" type="Method"><Object category="Output">)";
  for (std::size_t index = 0; index < objects; ++index) {
    text += R"(<Object name="nlog" key="SAME"><Property category="payload" name="payload" value="4E"/></Object>)";
  }
  return text + "</Object></Object>";
}

// A scratch folder that is the current one while this lives.
class ScratchFolder {
 public:
  ScratchFolder() {
    const fs::path memory("/dev/shm");
    boost::system::error_code error;
    const fs::path parent = fs::is_directory(memory, error) ? memory : fs::temp_directory_path();
    path = parent / fs::unique_path("quillon-names-%%%%-%%%%");
    fs::create_directories(path);
    fs::current_path(path);
  }
  ~ScratchFolder() {
    boost::system::error_code ignored;
    fs::current_path(previous, ignored);
    fs::remove_all(path, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

 private:
  const fs::path previous = fs::current_path();
  fs::path path;
};

void SameNamedDataObjects(benchmark::State& state) {
  const auto objects = static_cast<std::size_t>(state.range(0));
  const std::string reply = sameNamedReply(objects);
  const ScratchFolder scratch;
  for (auto _ : state) {
    std::string destination;
    const auto result = cli::ReplyConverter::writePayloadData({}, reply, destination);
    if (result->getErrorCode() != 0) {
      state.SkipWithError("a data file was not written");
      break;
    }
  }
  state.counters["per_object"] = benchmark::Counter(static_cast<double>(objects),
                                                    benchmark::Counter::kIsIterationInvariantRate |
                                                        benchmark::Counter::kInvert);
}

BENCHMARK(SameNamedDataObjects)->Arg(3000)->Arg(30000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
