#pragma once

// The process's one connection to the features library: finding, opening, version-checking and
// binding it, pointing its logger at the debug log, and carrying every request and its reply.
// Nothing that goes wrong while loading stops the tool: it becomes the pending load error, which
// the first device command hands out.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "CLI/FeaturesLibraryApi.h"
#include "vesk/connections/linux/connection_dll_linux/Connection_DLL_Linux.h"
#include "vesk/core/Status.h"
#include "vesk/core/XmlObject.h"
#include "vesk/interfaces/cli/cliframework/ResultBase.h"

namespace cli {

constexpr char featuresLibraryFileName[] = "Korvo.SSDFeatures.so.3.0.0";
constexpr char lsiLibraryPath[] = "/usr/lib/quillon/storelib.so";

class FeaturesInterface {
 public:
  // Made on the first call from the configuration's library candidates.
  static FeaturesInterface& getInstance();
  // The library candidates of the configuration: the configured path when there is one, then the
  // library beside the executable, then the one in the installation; none when the configuration
  // cannot be read or has no KorvoSSDFeaturesPath.
  static std::vector<std::string> configuredCandidates();

  // Loads the first of the candidates that opens; the process uses getInstance.
  explicit FeaturesInterface(std::vector<std::string> libraryCandidates);
  // Unloads and closes a library that is still open.
  ~FeaturesInterface();
  FeaturesInterface(const FeaturesInterface&) = delete;
  FeaturesInterface& operator=(const FeaturesInterface&) = delete;

  // The pending error of loading; a caller may take it out.
  std::unique_ptr<framework::ResultBase>& getLoadError() { return loadError; }
  // Switches the library's own log off when the configuration leaves logging off.
  void suppressLibraryLog();
  bool isLSIAdapterEnabled() const;

  // Writes the request, hands it to the library and fetches its reply into replyText. Null when
  // the reply came and its status is success; otherwise the error result (1 not loaded, 2 the
  // reply could not be fetched, 3 a failed status or an unreadable reply).
  std::unique_ptr<framework::ResultBase> send(const vesk::core::xml::XmlObject& request, std::string& replyText,
                                              vesk::core::Status& replyStatus);
  std::unique_ptr<framework::ResultBase> receive(std::uint64_t jobId, std::string& replyText,
                                                 vesk::core::Status& replyStatus);

 private:
  std::unique_ptr<framework::ResultBase> loadLibrary();
  std::unique_ptr<framework::ResultBase> configureLibraryLogger();
  std::unique_ptr<framework::ResultBase> closeWithError(const std::string& message);

  void* deviceManager = nullptr;  // the tool registers none of its own
  std::vector<std::string> libraryCandidates;
  std::vector<std::string> lsiLibraryCandidates;
  std::unique_ptr<vesk::connections::dll::Connection> connection;
  std::unique_ptr<framework::ResultBase> loadError;
  SendXMLMessageFunction sendXmlMessage = nullptr;
  ReceiveXMLMessageFunction receiveXmlMessage = nullptr;
  EnableLoggerFunction enableLogger = nullptr;
};

}  // namespace cli
