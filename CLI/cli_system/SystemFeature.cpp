#include "CLI/cli_system/SystemFeature.h"

#include <algorithm>
#include <cerrno>
#include <optional>
#include <unordered_set>

#include <boost/filesystem.hpp>

#include "vesk/core/File.h"
#include "vesk/core/KitStatus.h"
#include "vesk/core/StatusCatalogue.h"
#include "vesk/core/Strings.h"
#include "vesk/interfaces/cli/cliframework/Framework.h"
#include "vesk/interfaces/cli/cliframework/FrameworkLog.h"
#include "vesk/interfaces/cli/cliframework/HeaderConstants.h"
#include "vesk/interfaces/cli/cliframework/NotImplementedErrorResult.h"
#include "vesk/interfaces/cli/cliframework/ObjectListResult.h"
#include "vesk/interfaces/cli/cliframework/OutputXml.h"
#include "vesk/interfaces/cli/cliframework/PropertyListResult.h"

namespace cli::system {

namespace fw = cli::framework;
using vesk::core::Attribute;
using vesk::core::File;

const fw::CommandPart& systemTarget() {
  // A value given to the target is refused.
  static const fw::CommandPart target("-system", true, "", false, "System target is required.", "", true);
  return target;
}

const std::vector<std::string>& defaultShowKeys() {
  static const std::vector<std::string> keys = {attributes::EnableLog().getName(), attributes::LogFile().getName()};
  return keys;
}

namespace {

constexpr char symlinkMessage[] =
    "Configuration file given is a symlink. Please resolve by deleting or removing symlink: ";
constexpr char createFailedMessage[] = "Failed to create configuration file: ";
constexpr char corruptedMessage[] =
    "Configuration file given is corrupted. Please resolve by deleting or manually editing: ";
constexpr char writeFailedMessage[] = "Failed to write Korvo Quillon configuration file. ";
constexpr char lockTimeoutMessage[] = "Configuration file is being changed by another run. Please try again: ";
constexpr char propertyDoesNotExist[] = "Property does not exist.";

// Identifiers of the feature's commands.
namespace CommandId {
constexpr std::uint32_t setEnableLog = 0;
constexpr std::uint32_t setLogFile = 1;
constexpr std::uint32_t showSystem = 2;
constexpr std::uint32_t setEnableLSIAdapter = 3;
constexpr std::uint32_t setAdditionalFWModDir = 4;
constexpr std::uint32_t setKorvoSSDFeaturesPath = 5;
}  // namespace CommandId

// Registration from a static object: the feature exists for every program that links this unit.
[[maybe_unused]] const bool registered = fw::Framework::getInstance()->addFeature(systemFeatureName, &SystemFeature::getInstance());

bool isKey(const std::string& name, const Attribute& key) { return vesk::core::equals(name, key.getName(), true); }

// Defaults are written only where nothing would be lost: no file, or an empty regular one. A file
// with content that could not be read is left alone.
bool mayWriteDefaults(const std::string& path) {
  boost::system::error_code error;
  const auto status = boost::filesystem::status(path, error);
  if (status.type() == boost::filesystem::file_not_found) return true;
  if (!boost::filesystem::is_regular_file(status)) return false;
  return boost::filesystem::file_size(path, error) == 0 && !error;
}

std::unique_ptr<fw::ResultBase> copyOf(const fw::ErrorResult& error) { return std::make_unique<fw::ErrorResult>(error); }

// What stands at path now: a symbolic link is an error; otherwise the text of a regular file, ""
// for none or for anything else (opening a fifo would wait for a writer).
std::unique_ptr<fw::ErrorResult> readCurrentText(const std::string& path, std::string& text) {
  if (File::isSymlink(path)) return makeErrorResult(ConfigurationError::symlink, symlinkMessage + path);
  boost::system::error_code error;
  const bool regular = boost::filesystem::is_regular_file(boost::filesystem::status(path, error));
  text = regular ? File::readText(path) : std::string();
  return nullptr;
}

// A change that did not get the lock changes nothing: the file cannot be written now. Another
// run that kept the lock for the whole wait is said so; any other cause is the change's own
// write failure.
std::unique_ptr<fw::ErrorResult> lockFailure(const vesk::core::FileLock& lock, const char* writeFailure,
                                             const std::string& path) {
  const bool busy = lock.getStatus() == vesk::core::makeSystemStatus(EWOULDBLOCK);
  return makeErrorResult(ConfigurationError::cannotWrite, (busy ? lockTimeoutMessage : writeFailure) + path);
}

bool isPathKey(const std::string& name) {
  return isKey(name, attributes::LogFile()) || isKey(name, attributes::AdditionalFWModDir()) ||
         isKey(name, attributes::KorvoSSDFeaturesPath());
}

bool isFileKey(const std::string& name) {
  return isKey(name, attributes::LogFile()) || isKey(name, attributes::KorvoSSDFeaturesPath());
}

// A configured path is kept absolute: later runs, as root, start in any folder, and a relative
// library path would load whatever lies under that name there. The value is joined to the
// current folder (joinedPath); none when the current folder cannot be read.
std::optional<std::string> absolutePath(const std::string& value) {
  boost::system::error_code error;
  const boost::filesystem::path here = boost::filesystem::current_path(error);
  if (error) return std::nullopt;
  return joinedPath(here.string(), value);
}

// Whether the path as typed can only name a folder: it ends in "/" or in a part "." or "..".
// Joined, such a path would lose that ending and name a file ("regfile/" would become "regfile").
bool namesOnlyAFolder(const std::string& typed) {
  if (!typed.empty() && typed.back() == '/') return true;
  const std::string last = typed.substr(typed.rfind('/') + 1);  // the whole text when it has no "/"
  return last == "." || last == "..";
}

// The refusal of a path key's value; reason, when there is one, is why the system cannot use it.
std::unique_ptr<fw::ErrorResult> pathRefusal(const std::string& key, const std::string& typed,
                                             const std::string& reason = "") {
  if (isKey(key, attributes::LogFile())) {
    return makeErrorResult(ConfigurationError::invalidFileName,
                           "Invalid file name - " + typed + (reason.empty() ? "" : ": " + reason));
  }
  const bool folder = isKey(key, attributes::AdditionalFWModDir());
  const std::string given = folder ? "Invalid directory given for " : "Invalid path given for ";
  const std::string rule = reason.empty() ? (folder ? "Directory must exist." : "File must exist.")
                                          : "The path cannot be used: " + reason + ".";
  return makeErrorResult(ConfigurationError::pathMissing, given + key + " property. " + rule);
}

// Whether what stands at the path now is what the path key names.
bool fitsKey(const std::string& key, const std::string& path) {
  if (isKey(key, attributes::AdditionalFWModDir())) return File::exists(path);
  // A directory opens for reading too, but is no library.
  if (isKey(key, attributes::KorvoSSDFeaturesPath())) return isReadableFile(path);
  return !File::exists(path);  // the log file need not exist, but must be no folder
}

// The value of a path key as it is stored (absolute), or its refusal.
std::unique_ptr<fw::ErrorResult> checkPath(const std::string& key, const std::string& typed, std::string& value) {
  if (isFileKey(key) && namesOnlyAFolder(typed)) return pathRefusal(key, typed);
  const std::optional<std::string> resolved = absolutePath(typed);
  if (!resolved) return pathRefusal(key, typed);
  const std::string failure = pathLookupFailure(*resolved);
  if (!failure.empty()) return pathRefusal(key, typed, failure);
  if (!fitsKey(key, *resolved)) return pathRefusal(key, typed);
  value = *resolved;
  return nullptr;
}

fw::CommandSpec setCommand(std::uint32_t id, const Attribute& key, const std::string& description,
                           const std::string& valueRule, const std::string& propertyDescription, bool acceptsHelp) {
  fw::CommandSpec spec(id, key.getName(), fw::VERB_SET, description);
  if (acceptsHelp) spec.addOption(fw::HELP_OPTION);
  spec.addTarget(systemTarget());
  spec.addProperty(key.getName(), true, valueRule, true, propertyDescription);
  return spec;
}

}  // namespace

SystemFeature::SystemFeature(const std::string& name) : name(name) { restoreDefaults(); }

SystemFeature& SystemFeature::getInstance() {
  static SystemFeature feature(systemFeatureName);
  return feature;
}

void SystemFeature::restoreDefaults() {
  configuration = std::make_unique<vesk::core::AttributeMap>();
  order.clear();
  for (const auto& key : defaultConfiguration()) {
    configuration->setAttribute(key);
    order.push_back(key.getName());
  }
}

std::unique_ptr<fw::ResultBase> SystemFeature::run(const fw::CommandSpec& spec, const fw::ParsedCommand& parsed) {
  CLI_TRACE_SCOPE();
  switch (spec.id) {
    case CommandId::setEnableLog: return setProperty(attributes::EnableLog(), parsed);
    case CommandId::setLogFile: return setProperty(attributes::LogFile(), parsed);
    case CommandId::showSystem: return showSystem(parsed);
    case CommandId::setEnableLSIAdapter: return setProperty(attributes::EnableLSIAdapter(), parsed);
    case CommandId::setAdditionalFWModDir: return setProperty(attributes::AdditionalFWModDir(), parsed);
    case CommandId::setKorvoSSDFeaturesPath: return setProperty(attributes::KorvoSSDFeaturesPath(), parsed);
    default: return std::make_unique<fw::NotImplementedErrorResult>(spec.id, systemFeatureName);
  }
}

void SystemFeature::getPaths(std::vector<fw::CommandSpec>& paths) {
  paths.push_back(setCommand(CommandId::setEnableLog, attributes::EnableLog(),
                             "Enable/Disable Korvo Quillon debug log.", "'true'|'false'",
                             "true = enable Korvo Quillon logging. false = disable Korvo Quillon logging.", true));
  paths.push_back(setCommand(CommandId::setLogFile, attributes::LogFile(),
                             "Set the path and filename of the Korvo Quillon log file.", "file name",
                             "Valid directory path and file name", true));
  fw::CommandSpec show(CommandId::showSystem, "System", fw::VERB_SHOW, "Show Korvo Quillon's configuration settings.");
  show.addOption(fw::HELP_OPTION);
  show.addOption(fw::DISPLAY_OPTION);
  show.addTarget(systemTarget());
  paths.push_back(show);
  paths.push_back(setCommand(CommandId::setAdditionalFWModDir, attributes::AdditionalFWModDir(),
                             "Add an additional firmware module directory.", "directory path",
                             "Valid path to directory containing firmware module(s).", false));
  paths.push_back(setCommand(CommandId::setKorvoSSDFeaturesPath, attributes::KorvoSSDFeaturesPath(),
                             "Set the path to the Korvo SSD Features library.", "library path",
                             "Valid path to Korvo SSD Features library.", false));
}

std::unique_ptr<fw::ErrorResult> SystemFeature::loadConfiguration(std::string& path) {
  std::string text;
  if (auto error = readCurrentText(path, text)) return error;
  if (text.empty()) {
    // The defaults go in under the lock and only when no other run has written the file
    // meanwhile, so they never replace that run's change.
    const auto lock = lockConfiguration();
    if (!lock.isHeld()) return lockFailure(lock, createFailedMessage, path);
    if (auto error = readCurrentText(path, text)) return error;
    if (text.empty()) {
      if (!mayWriteDefaults(path) || File::writeSafely(path, configurationText(*configuration, order)) !=
                                          vesk::core::KitStatus::completedSuccessfully()) {
        return makeErrorResult(ConfigurationError::cannotWrite, createFailedMessage + path);
      }
      return nullptr;
    }
  }
  return adopt(text, path);
}

std::unique_ptr<fw::ErrorResult> SystemFeature::adopt(const std::string& text, const std::string& path) {
  const auto document = sharedConfiguration(text);
  if (!document || !isValidConfiguration(*document)) {
    return makeErrorResult(ConfigurationError::corrupted, corruptedMessage + path);
  }
  configuration->clear();
  configuration->addAttributes(*document->entries);
  order.clear();
  std::unordered_set<std::string> ordered;
  for (const auto& key : defaultConfiguration()) {
    order.push_back(configuration->findAttribute(key.getName())->first);
    ordered.insert(order.back());
  }
  for (const auto& entryName : document->order) {
    if (ordered.insert(entryName).second) order.push_back(entryName);
  }
  return nullptr;
}

std::unique_ptr<fw::ErrorResult> SystemFeature::reload(const std::string& path) {
  std::string text;
  if (auto error = readCurrentText(path, text)) return error;
  return text.empty() ? nullptr : adopt(text, path);
}

void SystemFeature::replaceEntry(const Attribute& property) {
  // The key keeps one entry, under its own name, where the first of its spellings stood: a
  // hand-edited file may hold it twice in other cases, and a spelling left over would be read in
  // place of the value set.
  const std::string& name = property.getName();
  const auto sameKey = [&name](const std::string& entry) { return vesk::core::equals(entry, name, true); };
  while (configuration->findAttribute(name) != nullptr) configuration->eraseAttribute(property);
  const auto first = std::find_if(order.begin(), order.end(), sameKey);
  if (first == order.end()) {
    order.push_back(name);
  } else {
    *first = name;
    order.erase(std::remove_if(std::next(first), order.end(), sameKey), order.end());
  }
  configuration->setAttribute(property);
}

std::unique_ptr<fw::ResultBase> SystemFeature::writeConfiguration(const Attribute& property) {
  const std::string& path = getConfigurationPath();
  // A configuration that failed to load is never overwritten.
  if (const auto* failure = getConfigurationError()) return copyOf(*failure);
  // Other runs may have changed the file since this one loaded it: under the lock it is read
  // again and only this key changes, so no run's change is lost.
  const auto lock = lockConfiguration();
  auto error = lock.isHeld() ? reload(path) : lockFailure(lock, writeFailedMessage, path);
  const auto keys = defaultConfiguration();
  if (std::find(keys.begin(), keys.end(), property) != keys.end()) replaceEntry(property);
  if (error) return error;
  if (File::writeSafely(path, configurationText(*configuration, order)) !=
      vesk::core::KitStatus::completedSuccessfully()) {
    return makeErrorResult(ConfigurationError::cannotWrite, writeFailedMessage + path);
  }
  return std::make_unique<fw::SimpleResult>("Set " + property.getName() + " successful.");
}

std::unique_ptr<fw::ResultBase> SystemFeature::setProperty(Attribute definition, const fw::ParsedCommand& parsed) {
  const std::string key = definition.getName();
  bool present = false;
  const std::string typed = parsed.getPropertyValue(key, &present);
  if (!present) return makeErrorResult(ConfigurationError::invalidProperty, "Could not find property for: " + key);
  // Stored, such a character would leave a file that XML readers refuse, or read each in its own way.
  if (!fw::isXmlText(typed)) {
    return makeErrorResult(ConfigurationError::unwritableValue,
                           "Invalid value for " + key + " property. It holds a character that the configuration file "
                           "cannot carry (a control character other than tab, line feed and carriage return, or "
                           "bytes that are not UTF-8).");
  }
  std::string value = typed;
  if (isKey(key, attributes::EnableLog()) || isKey(key, attributes::EnableLSIAdapter())) {
    if (!isBooleanValue(value)) {
      return makeErrorResult(ConfigurationError::notBoolean,
                             "Invalid value for " + key + " property. Supported values are 'true' and 'false'.");
    }
  } else if (!isPathKey(key)) {
    return makeErrorResult(ConfigurationError::invalidProperty, "Invalid property");
  } else if (auto refusal = checkPath(key, typed, value)) {
    return refusal;
  }
  definition.setValue(value);
  return writeConfiguration(definition);
}

std::unique_ptr<fw::ResultBase> SystemFeature::showSystem(const fw::ParsedCommand& parsed) {
  readConfiguration();
  if (const auto* failure = getConfigurationError()) return copyOf(*failure);
  bool display = false;
  const std::string displayValue = parsed.getOptionValue(fw::DISPLAY_OPTION.name, &display);
  const std::vector<std::string> names = display ? vesk::core::splitString(displayValue, ",") : defaultShowKeys();
  fw::PropertyListResult properties;
  for (const auto& entryName : order) {
    const auto* entry = findEntry(*configuration, entryName);
    if (entry == nullptr || !listContainsIgnoreCase(names, entryName)) continue;
    // A path is shown as it is used.
    const std::string value = entry->getValueAsString();
    properties.insert(entryName, isPathKey(entryName) ? configuredPath(value) : value);
  }
  if (display) {
    for (const auto& requested : names) {
      if (!properties.contains(requested)) properties.insert(requested, propertyDoesNotExist);
    }
  }
  auto result = std::make_unique<fw::ObjectListResult>();
  result->insert(configurationRootName, properties);
  return result;
}

bool listContainsIgnoreCase(const std::vector<std::string>& names, const std::string& name) {
  return std::any_of(names.begin(), names.end(),
                     [&name](const std::string& candidate) { return vesk::core::equals(candidate, name, true); });
}

}  // namespace cli::system
