#pragma once

// The tool's own settings file: its keys with their defaults, where it lives, its document form,
// the one load of the process and fresh reads for every other reader.

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "CLI/cli_system/BuildSettings.h"
#include "vesk/core/Attribute.h"
#include "vesk/core/AttributeMap.h"
#include "vesk/core/File.h"
#include "vesk/core/XmlObject.h"
#include "vesk/interfaces/cli/cliframework/ErrorResult.h"

namespace cli::system {

// The definitions of the configuration keys: type "string", no description, no value.
namespace attributes {
vesk::core::Attribute EnableLog();
vesk::core::Attribute EnableLSIAdapter();
vesk::core::Attribute LogFile();
vesk::core::Attribute AdditionalFWModDir();
vesk::core::Attribute KorvoSSDFeaturesPath();
}  // namespace attributes

// The default of LogFile, set by the build.
constexpr const char* defaultLogFilePath = build::defaultLogFile;
constexpr char configurationFileName[] = "quillon_config.xml";
constexpr char configurationLockFileName[] = "quillon_config.xml.lock";
// How long a change of the configuration waits for the change of another run: far longer than a
// change takes, short enough that a script sees an error instead of a hang.
constexpr std::chrono::milliseconds configurationLockWait{5000};
constexpr char configurationRootName[] = "Korvo Quillon Configuration File";

// Error codes of the configuration and of the system feature.
namespace ConfigurationError {
constexpr std::int32_t cannotWrite = 5;
constexpr std::int32_t notBoolean = 6;
constexpr std::int32_t invalidProperty = 7;
constexpr std::int32_t pathMissing = 8;
// A value with characters that the file, an XML 1.0 document in UTF-8, cannot carry.
constexpr std::int32_t unwritableValue = 8;
constexpr std::int32_t invalidFileName = 9;
constexpr std::int32_t symlink = 11;
constexpr std::int32_t corrupted = 12;
}  // namespace ConfigurationError

// The five keys in the configuration's fixed order, each with its default value.
std::vector<vesk::core::Attribute> defaultConfiguration();

// The installation directory the build was configured with, ending in "/".
const std::string& getInstallationDirectory();
// The installation directory joined with the file name.
const std::string& getDefaultConfigurationPath();
// Loads the configuration into the system feature (once per process) and returns the path,
// also when the load failed: getConfigurationError then holds the failure.
std::string resolveConfigurationPath();
// Every access to the configuration goes through this; the first call loads it.
const std::string& getConfigurationPath();
// The lock every change of the configuration file is made under (its creation with the defaults
// included), on the lock file of the installation directory; readers take none.
vesk::core::FileLock lockConfiguration();
// The failure of the process's one load (codes 11, 5 or 12), or null. The program prints it as
// text and ends with its code before any command runs.
const cli::framework::ErrorResult* getConfigurationError();

// What the file holds now, keyed by the names as written; null when the load failed or the
// file is empty, does not parse or has no Object root.
std::unique_ptr<vesk::core::AttributeMap> readConfiguration();
// The value text of the entry whose name equals key ignoring case; "" when there is none.
std::string getConfigurationValue(const vesk::core::AttributeMap& configuration, const std::string& key);
// The entry stored under exactly name, or null.
const vesk::core::Attribute* findEntry(const vesk::core::AttributeMap& configuration, const std::string& name);
// The path a configured value names: a relative one is taken against the configuration file's own
// folder, never against the folder a run starts in (files written by hand or by earlier versions
// hold such paths). "" stays "".
std::string configuredPath(const std::string& value);
// The value of a path key in the configuration as it is used (configuredPath).
std::string getConfiguredPath(const vesk::core::AttributeMap& configuration, const vesk::core::Attribute& key);
// The value joined to the folder, with its "." parts left out; ".." stays, since a linked folder's
// ".." is not the folder it appears in. An absolute or empty value comes back as it is.
std::string joinedPath(const std::string& folder, const std::string& value);
// Why the system cannot look the path up, as a reason in lower case ("file name too long"); ""
// when it can, also when the path or one of its folders does not exist.
std::string pathLookupFailure(const std::string& path);
// "true" or "false", ignoring case: the values of the two switches.
bool isBooleanValue(const std::string& value);
// Whether path names a regular file, links followed, that opens for reading: what a features
// library can be. Anything else is refused before it is opened, since opening a fifo would wait.
bool isReadableFile(const std::string& path);

std::unique_ptr<cli::framework::ErrorResult> makeErrorResult(std::int32_t code, const std::string& message);

// A parsed configuration document: the convertible Properties of an Object root, and their names
// in document order (each once).
struct ConfigurationDocument {
  std::unique_ptr<vesk::core::xml::XmlObject> root;
  std::unique_ptr<vesk::core::AttributeMap> entries;
  std::vector<std::string> order;
};
// Null when the text does not parse or its root is not an Object.
std::unique_ptr<ConfigurationDocument> parseConfiguration(const std::string& text);
// The same document, shared by every caller and changed by none. One run reads the same file
// several times over and parsing dominates its start-up, so the last text that parsed is kept
// with its document; texts that fail are parsed (and logged) each time.
std::shared_ptr<const ConfigurationDocument> sharedConfiguration(const std::string& text);
// Whether the document passes the rules a loaded file must keep.
bool isValidConfiguration(const ConfigurationDocument& document);
// The document text of the entries named by order, in that order.
std::string configurationText(const vesk::core::AttributeMap& configuration, const std::vector<std::string>& order);

namespace testing {
// Points the configuration at another installation directory and forgets the process's load,
// so the next access loads again into the registered feature, which is set back to the defaults.
void setInstallationDirectory(const std::string& directory);
// How long lockConfiguration waits, until the next setInstallationDirectory.
void setLockWait(std::chrono::milliseconds wait);
}  // namespace testing

}  // namespace cli::system
