// The stand-in's entry library on its own: what it links, when it opens the simulator core, and
// how it answers when the core is missing.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "CLI/FeaturesLibraryApi.h"
#include "support/DynamicDependencies.h"
#include "support/ScopedEnvironment.h"
#include "support/SharedLibrary.h"
#include "support/TempDir.h"
#include "vesk/core/File.h"

namespace quillon::test {
namespace {

// One built variant of the entry library. The name becomes part of the test's name and the path is
// the file to inspect.
struct Build {
  const char* name;
  const char* path;
};

// Names the case in test listings.
void PrintTo(const Build& build, std::ostream* out) { *out << build.name; }

class EntryLibraryLinks : public testing::TestWithParam<Build> {};

// The tool loads the entry library on every run: with the runtime linked in, the loader binds
// nothing but the C library's symbols.
TEST_P(EntryLibraryLinks, OnlyTheCLibrary) {
  if (!QUILLON_STATIC_RUNTIME) GTEST_SKIP() << "the build links the shared C++ runtime";
  const std::vector<std::string> needed = neededLibraries(GetParam().path);
  // Requiring the C library first keeps an empty list from passing, since the loop below would
  // then check nothing.
  EXPECT_NE(std::find(needed.begin(), needed.end(), "libc.so.6"), needed.end());
  for (const std::string& library : needed) {
    bool allowed = false;
    // A match counts only at position 0, so the prefixes leave the version open: libm.so.6 passes,
    // libstdc++.so.6 does not. The loader's prefix stops before the architecture in its name.
    for (const char* prefix : {"libc.so.", "ld-linux", "libm.so.", "libdl.so.", "libpthread.so."}) {
      allowed = allowed || library.rfind(prefix, 0) == 0;
    }
    EXPECT_TRUE(allowed) << library;
  }
}

// The lambda turns the variant's name into the test suffix. GoogleTest needs these suffixes to be
// unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Builds, EntryLibraryLinks,
                         testing::Values(Build{"Complete", QUILLON_FEATURES_LIBRARY},
                                         Build{"WrongVersion", QUILLON_FEATURES_WRONG_VERSION},
                                         Build{"WithoutLoad", QUILLON_FEATURES_WITHOUT_LOAD},
                                         Build{"WithoutOptional", QUILLON_FEATURES_WITHOUT_OPTIONAL}),
                         [](const testing::TestParamInfo<Build>& info) { return std::string(info.param.name); });

// RTLD_NOLOAD yields a handle only if the library is already in the process, so asking does not
// open it. A successful dlopen still adds a reference, which dlclose gives back; without that the
// core would stay loaded because of the check.
bool coreIsOpen() {
  void* handle = dlopen(QUILLON_SIMULATOR_CORE, RTLD_LAZY | RTLD_NOLOAD);
  if (handle != nullptr) dlclose(handle);
  return handle != nullptr;
}

// The calls made before any request: version, device manager, Load. Their results are not checked
// here, because only their effect on the core matters.
void startUp(const SharedLibrary& library) {
  library.get<GetVerFunction>("GetVer")();
  library.get<RegisterDeviceManagerFunction>("RegisterDeviceManager")(nullptr);
  library.get<LoadFunction>("Load")(1);
}

// Each case in a fresh process: the test program may have opened the core already.
TEST(EntryLibrary, OpensTheCoreOnlyForACallThatNeedsTheModel) {
  // The threadsafe style starts the test program anew for each death test instead of only forking,
  // so the child does not inherit a core that an earlier test opened.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The lambdas capture nothing, so they convert to plain function pointers. Their statuses are
  // ignored below; each has only to make a call that needs the model.
  const std::vector<std::pair<const char*, int32_t (*)(const SharedLibrary&)>> calls{
      {"SendXMLMessage",
       [](const SharedLibrary& library) {
         std::uint64_t job = 0;
         return library.get<SendXMLMessageFunction>("SendXMLMessage")("", 0, &job);
       }},
      {"ReceiveXMLMessage",
       [](const SharedLibrary& library) {
         std::uint64_t size = 0;
         return library.get<ReceiveXMLMessageFunction>("ReceiveXMLMessage")(1, nullptr, &size);
       }},
      {"EnableLogger",
       [](const SharedLibrary& library) { return library.get<EnableLoggerFunction>("EnableLogger")("", 0, 0, 1); }},
      {"SetLSIPath",
       [](const SharedLibrary& library) { return library.get<SetLSIPathFunction>("SetLSIPath")("", 0); }},
  };
  for (const auto& [name, call] : calls) {
    // The block runs in the child. Start-up runs twice with an Unload between, so neither a reload
    // nor an unload may open the core. Exit code 1 means it opened too early, 2 that the call did
    // not open it, and 0 is the pass. The empty pattern accepts whatever the child prints.
    EXPECT_EXIT(
        {
          const SharedLibrary library(QUILLON_FEATURES_LIBRARY);
          startUp(library);
          library.get<UnloadFunction>("Unload")();
          startUp(library);
          if (coreIsOpen()) {
            std::fputs("the start-up calls opened the core\n", stderr);
            std::exit(1);
          }
          call(library);
          if (!coreIsOpen()) {
            std::fputs("the call left the core closed\n", stderr);
            std::exit(2);
          }
          std::exit(0);
        },
        testing::ExitedWithCode(0), "")
        << name;
  }
}

// A copy of the entry library in a folder without the core.
TEST(EntryLibrary, FailsEveryCallThatNeedsTheModelWhenTheCoreIsMissing) {
  // Declared first and so destroyed last: the folder outlasts the library and the call log inside
  // it.
  const TempDir folder;
  const std::string copy = folder.file(boost::filesystem::path(QUILLON_FEATURES_LIBRARY).filename().string());
  boost::filesystem::copy_file(QUILLON_FEATURES_LIBRARY, copy);
  // Set before the library is loaded, so that the very first call, GetVer, is in the log.
  const ScopedEnvironment callLog("QUILLON_SIM_CALL_LOG", folder.file("calls.log"));
  const SharedLibrary library(copy);
  EXPECT_EQ(library.get<GetVerFunction>("GetVer")(), QUILLON_FEATURES_INTERFACE_VERSION);
  EXPECT_EQ(library.get<RegisterDeviceManagerFunction>("RegisterDeviceManager")(nullptr), 0);
  EXPECT_EQ(library.get<LoadFunction>("Load")(1), 0);

  // Starts at a value other than 0, so the check below proves that the failed call wrote the 0.
  std::uint64_t job = 99;
  EXPECT_EQ(library.get<SendXMLMessageFunction>("SendXMLMessage")("<a/>", 4, &job), 7);
  EXPECT_EQ(job, 0u);
  // The job pointer may be null as well; the answer is still 7 and nothing is written through it.
  EXPECT_EQ(library.get<SendXMLMessageFunction>("SendXMLMessage")("<a/>", 4, nullptr), 7);
  std::uint64_t size = 99;
  std::uint8_t buffer[4] = {1, 2, 3, 4};
  EXPECT_EQ(library.get<ReceiveXMLMessageFunction>("ReceiveXMLMessage")(1, buffer, &size), 7);
  EXPECT_EQ(size, 0u);
  EXPECT_EQ(buffer[0], 1) << "nothing is written into the buffer";
  EXPECT_EQ(library.get<ReceiveXMLMessageFunction>("ReceiveXMLMessage")(1, nullptr, nullptr), 7);
  EXPECT_EQ(library.get<EnableLoggerFunction>("EnableLogger")("", 0, 0, 1), 7);
  EXPECT_EQ(library.get<SetLSIPathFunction>("SetLSIPath")("", 0), 7);
  EXPECT_EQ(library.get<UnloadFunction>("Unload")(), 0) << "there is nothing to unload";

  // The log holds the arguments as the caller passed them: the first receive shows size 99
  // although the call then sets it to 0. Calls that fail for want of the core are logged like the
  // others, in call order.
  EXPECT_EQ(vesk::core::File::readText(folder.file("calls.log")),
            "GetVer\nRegisterDeviceManager null\nLoad 1\nSendXMLMessage 4\nSendXMLMessage 4\n"
            "ReceiveXMLMessage 1 buffer 99\nReceiveXMLMessage 1 null null\nEnableLogger \"\" 0 0 1\n"
            "SetLSIPath \"\" 0\nUnload\n");
}

}  // namespace
}  // namespace quillon::test
