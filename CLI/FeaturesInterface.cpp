/*
 * Opens a shared library at run time, binds its C entry points and exchanges XML text with it.
 * Construction runs loadLibrary, which tries the candidates in turn, checks the version, binds the
 * functions and sets up logging; its error is kept in loadError rather than thrown. Later, send
 * turns a request into text and obtains a job number, and receive uses that number to fetch the
 * reply and read its status. The stored function pointers are the shared state: they are null
 * until bound and again after closeWithError, so calls through them depend on an earlier null
 * check.
 */
#include "CLI/FeaturesInterface.h"

#include <limits>
#include <new>
#include <utility>

#include "CLI/cli_system/Configuration.h"
#include "CLI/reply_converter/ReplyConverter.h"
#include "vesk/core/File.h"
#include "vesk/core/Globals.linux.h"
#include "vesk/core/KitStatus.h"
#include "vesk/core/Strings.h"
#include "vesk/core/XmlConverter.h"
#include "vesk/interfaces/cli/cliframework/ErrorResult.h"
#include "vesk/interfaces/veski/interface/JobStatus.h"

namespace cli {

namespace {

namespace JobStatus = vesk::interfaces::veski::JobStatus;
namespace keys = cli::system::attributes;
using framework::ErrorResult;
using framework::ResultBase;

constexpr char notLoadedMessage[] = "VESK Interface not loaded";
constexpr char receiveFailureMessage[] = "VESK Interface failure receiving XML Response. VESK Interface error code = ";
constexpr char notFoundMessage[] = "Failed to find or load valid library: ";
constexpr char notFoundSuffix[] = "--------";
constexpr char versionMessage[] = "Invalid VESK Interface version.";
constexpr char functionsMessage[] = "Failed to load VESK Interface functions.";
constexpr char corruptedConfigurationMessage[] = "Invalid or corrupted configuration file. Please fix or delete: ";
constexpr char symlinkLogMessage[] =
    "Debug LogFile given is a symlink. Please resolve by deleting or removing symlink: ";
constexpr char refusedLogMessage[] = "Invalid debug log file given: ";
constexpr char refusedLogAdvice[] = "\nPlease use show -system and set -system to correct log file path.";
constexpr std::int32_t configurationErrorCode = 4;
constexpr std::int32_t symlinkErrorCode = 11;
constexpr std::int32_t loadModeAll = 1;

std::unique_ptr<ResultBase> error(std::int32_t code, const std::string& message,
                                  framework::TextLayout layout = framework::TextLayout::oneLine) {
  return std::make_unique<ErrorResult>(code, message, "", layout);
}

// A zero-filled buffer of the size; false when there is no memory for it.
bool allocate(std::string& buffer, std::uint64_t size) {
  // Running out of memory becomes a return value, so that receive can answer with an error result
  // instead of letting the exception escape.
  try {
    buffer.resize(size);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

// Nothing checks that the symbol has the type asked for, so Function must be the typedef in
// FeaturesLibraryApi.h that belongs to the name. The result can be null and has to be tested
// before it is called.
template <class Function>
Function bind(vesk::connections::dll::Connection& connection, const char* name) {
  return reinterpret_cast<Function>(connection.loadFunction(name));
}

// A setting that is neither "true" nor "false" fails both tests: with such an EnableLog value,
// configureLibraryLogger returns early and suppressLibraryLog changes nothing.
bool isSet(const vesk::core::AttributeMap& configuration, const vesk::core::Attribute& key, const char* word) {
  return vesk::core::equals(system::getConfigurationValue(configuration, key.getName()), word, true);
}

}  // namespace

std::vector<std::string> FeaturesInterface::configuredCandidates() {
  std::vector<std::string> candidates;
  const auto configuration = system::readConfiguration();
  if (!configuration || !configuration->hasAttribute(keys::KorvoSSDFeaturesPath())) return candidates;
  const std::string configured = system::getConfiguredPath(*configuration, keys::KorvoSSDFeaturesPath());
  if (!configured.empty()) candidates.push_back(configured);
  // The file name is appended without a separator, so both directories have to end with one.
  candidates.push_back(vesk::core::getExecutableDirectory() + featuresLibraryFileName);
  candidates.push_back(system::getInstallationDirectory() + featuresLibraryFileName);
  return candidates;
}

FeaturesInterface& FeaturesInterface::getInstance() {
  // A function-local static is constructed once, even when several threads arrive together; the
  // first caller waits while the library is loaded.
  static FeaturesInterface instance(configuredCandidates());
  return instance;
}

FeaturesInterface::FeaturesInterface(std::vector<std::string> candidates)
    : libraryCandidates(std::move(candidates)), lsiLibraryCandidates{lsiLibraryPath} {
  // Loading runs in the body, after the member initializers. Started from the initializer of
  // loadError, its function pointers would be reset to null afterwards, because those members are
  // declared later.
  loadError = loadLibrary();
}

FeaturesInterface::~FeaturesInterface() {
  if (connection && connection->isOpen()) {
    // Unload is code inside the library, so it has to run before close can unmap it.
    if (const auto unload = bind<UnloadFunction>(*connection, "Unload")) {
      unload();
      connection->close();
    }
  }
}

// Needs an existing connection, so loadLibrary uses it only once a candidate has opened. The
// Connection object stays, but closed, which makes the destructor skip Unload.
std::unique_ptr<ResultBase> FeaturesInterface::closeWithError(const std::string& message) {
  connection->close();
  // The library may be unmapped now: nothing may call into it any more.
  sendXmlMessage = nullptr;
  receiveXmlMessage = nullptr;
  enableLogger = nullptr;
  return error(framework::ErrorCode::genericError, message);
}

// The errors before Load leave no usable library. An error from the logger setup is different: the
// library stays open and bound, so requests can still be sent once that error has been taken out.
std::unique_ptr<ResultBase> FeaturesInterface::loadLibrary() {
  for (const auto& candidate : libraryCandidates) {
    if (!system::isReadableFile(candidate)) continue;
    connection = std::make_unique<vesk::connections::dll::Connection>(candidate);
    if (connection->open() == vesk::core::KitStatus::completedSuccessfully()) break;
    connection->close();
    // Dropping the failed connection lets the test after the loop see that no candidate opened;
    // otherwise a failed last candidate would pass for a loaded library.
    connection.reset();
  }
  if (!connection) {
    return error(framework::ErrorCode::genericError, std::string(notFoundMessage) + featuresLibraryFileName + notFoundSuffix);
  }

  const auto getVersion = bind<GetVerFunction>(*connection, "GetVer");
  // The version is compared before any other function is bound or called, since another interface
  // version could expect different arguments.
  if (getVersion == nullptr || getVersion() != QUILLON_FEATURES_INTERFACE_VERSION) return closeWithError(versionMessage);

  const auto registerDeviceManager = bind<RegisterDeviceManagerFunction>(*connection, "RegisterDeviceManager");
  const auto load = bind<LoadFunction>(*connection, "Load");
  sendXmlMessage = bind<SendXMLMessageFunction>(*connection, "SendXMLMessage");
  receiveXmlMessage = bind<ReceiveXMLMessageFunction>(*connection, "ReceiveXMLMessage");
  enableLogger = bind<EnableLoggerFunction>(*connection, "EnableLogger");
  const auto setLsiPath = bind<SetLSIPathFunction>(*connection, "SetLSIPath");
  // EnableLogger and SetLSIPath are left out of this test because they are optional: when one is
  // absent, only its own step is skipped.
  if (load == nullptr || registerDeviceManager == nullptr || sendXmlMessage == nullptr || receiveXmlMessage == nullptr) {
    return closeWithError(functionsMessage);
  }

  registerDeviceManager(deviceManager);
  load(loadModeAll);
  std::unique_ptr<ResultBase> pending;
  if (enableLogger != nullptr) pending = configureLibraryLogger();
  // The storelib path is handed over whether or not the logger could be configured.
  if (setLsiPath != nullptr && isLSIAdapterEnabled()) {
    for (const auto& path : lsiLibraryCandidates) setLsiPath(path.c_str(), path.size());
  }
  return pending;
}

// Calls through enableLogger without a test, so the caller must have made it. The library sees the
// path only after the lookup and symlink checks have passed. Null means that logging is not
// switched on or that the library did not answer with invalidInput; other statuses are not treated
// as errors.
std::unique_ptr<ResultBase> FeaturesInterface::configureLibraryLogger() {
  const auto configuration = system::readConfiguration();
  if (!configuration) {
    return error(configurationErrorCode, corruptedConfigurationMessage + system::getConfigurationPath());
  }
  if (!isSet(*configuration, keys::EnableLog(), "true")) return nullptr;
  const std::string logFile = system::getConfiguredPath(*configuration, keys::LogFile());
  // A path that cannot even be looked up is no symbolic link: the reason is said instead.
  const std::string failure = system::pathLookupFailure(logFile);
  if (!failure.empty()) {
    return error(configurationErrorCode, refusedLogMessage + logFile + ": " + failure + refusedLogAdvice);
  }
  if (vesk::core::File::isSymlink(logFile)) return error(symlinkErrorCode, symlinkLogMessage + logFile);
  if (enableLogger(logFile.c_str(), logFile.size(), 0, 0) == JobStatus::invalidInput().getCode()) {
    // The advice stands on a line of its own.
    return error(configurationErrorCode, refusedLogMessage + logFile + refusedLogAdvice, framework::TextLayout::own);
  }
  return nullptr;
}

void FeaturesInterface::suppressLibraryLog() {
  const auto configuration = system::readConfiguration();
  if (!configuration || enableLogger == nullptr) return;
  // The final 1 is the suppress argument, which configureLibraryLogger passes as 0.
  if (isSet(*configuration, keys::EnableLog(), "false")) enableLogger("", 0, 0, 1);
}

bool FeaturesInterface::isLSIAdapterEnabled() const {
  const auto configuration = system::readConfiguration();
  // An unreadable configuration counts as not enabled.
  return configuration && isSet(*configuration, keys::EnableLSIAdapter(), "true");
}

std::unique_ptr<ResultBase> FeaturesInterface::send(const vesk::core::xml::XmlObject& request, std::string& replyText,
                                                    vesk::core::Status& replyStatus) {
  const std::string requestText = vesk::core::toXmlString(request);
  if (sendXmlMessage == nullptr) return error(framework::ErrorCode::genericError, notLoadedMessage);
  std::uint64_t jobId = 0;
  sendXmlMessage(requestText.data(), requestText.size(), &jobId);
  return receive(jobId, replyText, replyStatus);
}

// Works in two calls: one with a null buffer to learn the size, one to fill a buffer of that size.
// If the first reports too small a buffer and size 5000, 5000 zero bytes are allocated; if the
// second sets size to 4990, the text is cut to 4990. The caller's replyText is untouched until the
// fetch succeeds, but it already holds the text when an unreadable reply is reported.
std::unique_ptr<ResultBase> FeaturesInterface::receive(std::uint64_t jobId, std::string& replyText,
                                                       vesk::core::Status& replyStatus) {
  if (receiveXmlMessage == nullptr) return error(framework::ErrorCode::genericError, notLoadedMessage);
  const std::int32_t bufferTooSmall = JobStatus::invalidBufferSize().getCode();
  // The library writes the reply straight into the text that holds it from then on.
  std::string buffer;
  bool allocated = false;
  std::uint64_t size = 0;
  std::int32_t status = receiveXmlMessage(jobId, nullptr, &size);
  if (status == bufferTooSmall) {
    // A reply beyond what one buffer holds is refused whole, never cut short.
    if (size > std::numeric_limits<std::uint32_t>::max()) {
      return error(framework::ErrorCode::outOfMemory, receiveFailureMessage + vesk::core::toString(status));
    }
    allocated = allocate(buffer, size);
    status = allocated ? receiveXmlMessage(jobId, reinterpret_cast<std::uint8_t*>(buffer.data()), &size) : status;
  }
  // If the first call returns anything but the too-small code, even 0, allocated is still false
  // and the fetch counts as failed. After a failed allocation, status still holds the too-small
  // code, which then ends the message.
  if (status != 0 || !allocated) {
    return error(framework::ErrorCode::outOfMemory, receiveFailureMessage + vesk::core::toString(status));
  }
  // Taking the minimum keeps a reported size above the buffer's from padding the text with bytes
  // that were never received.
  buffer.resize(std::min<std::uint64_t>(size, buffer.size()));
  replyText = std::move(buffer);
  // Read whole, built only as deep as the status lies: the converter reads the reply again.
  const auto reply = vesk::core::XmlConverter::toXml(replyText, replyStatusDepth);
  if (!reply) return error(framework::ErrorCode::notSupported, unreadableReplyMessage);
  return readReplyStatus(*reply, replyStatus);
}

}  // namespace cli
