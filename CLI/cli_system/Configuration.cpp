/*
 * Finds, loads, parses, checks and writes the tool's XML configuration. The first call that needs
 * the path runs the process's one load through SystemFeature, and a static Location keeps the path
 * and any error for later calls. Text becomes a ConfigurationDocument, which holds the element
 * tree, the entries by name and the order of the names; the last one parsed is kept and shared
 * read-only. Code that only reads gets a copy of the entries, parseConfiguration gives a full
 * private copy that may be changed, and configurationText turns entries back into XML.
 */
#include "CLI/cli_system/Configuration.h"

#include <mutex>
#include <optional>
#include <unordered_set>

#include <boost/filesystem.hpp>

#include "CLI/cli_system/SystemFeature.h"
#include "vesk/core/File.h"
#include "vesk/core/StatusCatalogue.h"
#include "vesk/core/Strings.h"
#include "vesk/core/XmlConverter.h"

namespace cli::system {

namespace attributes {
namespace {
// All keys are typed as strings, the true/false ones included, so the type does not reject a wrong
// switch value; isValidConfiguration does that.
vesk::core::Attribute key(const std::string& name, const std::string& displayName) {
  return vesk::core::Attribute(name, displayName, vesk::core::ValueType::string());
}
}  // namespace

vesk::core::Attribute EnableLog() { return key("EnableLog", "Enable Log"); }
vesk::core::Attribute EnableLSIAdapter() { return key("EnableLSIAdapter", "Enable LSI Adapter"); }
vesk::core::Attribute LogFile() { return key("LogFile", "Log File"); }
vesk::core::Attribute AdditionalFWModDir() { return key("AdditionalFWModDir", "Additional Firmware Module Directories"); }
vesk::core::Attribute KorvoSSDFeaturesPath() { return key("KorvoSSDFeaturesPath", "Korvo SSD Features Library Path"); }
}  // namespace attributes

// Also the list of required keys: isValidConfiguration refuses a document that lacks one of these,
// so a key added here makes existing files without it invalid.
std::vector<vesk::core::Attribute> defaultConfiguration() {
  return {
      vesk::core::Attribute(attributes::EnableLog(), "false"),
      vesk::core::Attribute(attributes::EnableLSIAdapter(), "false"),
      vesk::core::Attribute(attributes::LogFile(), defaultLogFilePath),
      vesk::core::Attribute(attributes::AdditionalFWModDir(), ""),
      vesk::core::Attribute(attributes::KorvoSSDFeaturesPath(), ""),
  };
}

namespace {

// File names are appended to the result directly, hence the closing slash: "/opt/x" becomes
// "/opt/x/", "/opt/x/" stays as it is, and an empty name becomes "/".
std::string asDirectory(std::string directory) {
  if (directory.empty() || directory.back() != '/') directory += '/';
  return directory;
}

// Where the configuration lives, and the outcome of the process's one load.
struct Location {
  explicit Location(const std::string& directory)
      : installationDirectory(asDirectory(directory)),
        defaultPath(installationDirectory + configurationFileName),
        lockPath(installationDirectory + configurationLockFileName) {}

  // Must stay declared ahead of the two paths: members are initialised in declaration order, and
  // both are built from this one.
  std::string installationDirectory;
  std::string defaultPath;
  std::string lockPath;
  std::chrono::milliseconds lockWait = configurationLockWait;
  // Empty until the load has run. It is set after a failed load too, which is why a failure is not
  // tried again.
  std::optional<std::string> path;
  // Null after a successful load, but also before any load; getConfigurationError rules out the
  // second case.
  std::unique_ptr<cli::framework::ErrorResult> loadError;
};

Location& location() {
  static Location current(build::installationDirectory);
  return current;
}

}  // namespace

const std::string& getInstallationDirectory() { return location().installationDirectory; }

const std::string& getDefaultConfigurationPath() { return location().defaultPath; }

// Each call loads anew and replaces the stored error. The limit of one load lies in
// getConfigurationPath.
std::string resolveConfigurationPath() {
  std::string path = getDefaultConfigurationPath();
  location().loadError = SystemFeature::getInstance().loadConfiguration(path);
  return path;
}

const std::string& getConfigurationPath() {
  Location& current = location();
  // The path is stored only when the load returns, so nothing that runs inside the load may call
  // this function: it would start another load.
  if (!current.path) current.path = resolveConfigurationPath();
  return *current.path;
}

vesk::core::FileLock lockConfiguration() { return vesk::core::FileLock(location().lockPath, location().lockWait); }

// Runs the load first if need be. Location owns the error, so the pointer is good only until the
// next load or a change of directory.
const cli::framework::ErrorResult* getConfigurationError() {
  getConfigurationPath();
  return location().loadError.get();
}

// Null when the load failed, the text is empty or it does not parse. The map is the caller's own
// copy.
std::unique_ptr<vesk::core::AttributeMap> readConfiguration() {
  const std::string& path = getConfigurationPath();
  // A file the load refused (a symbolic link among them) is not read.
  if (getConfigurationError() != nullptr) return nullptr;
  // Readers want the entries only: the element tree is not copied for them.
  const auto document = sharedConfiguration(vesk::core::File::readText(path));
  return document ? std::make_unique<vesk::core::AttributeMap>(*document->entries) : nullptr;
}

std::string getConfigurationValue(const vesk::core::AttributeMap& configuration, const std::string& key) {
  // The key's own spelling first: of several spellings a hand-edited file may hold, the one a set
  // writes is the one read, whatever the map's order.
  const auto* entry = configuration.findExactly(key);
  if (entry == nullptr) entry = configuration.findAttribute(key);
  // A missing key and a key with an empty value both give an empty string; callers that must tell
  // them apart need findEntry or hasAttribute.
  return entry ? entry->second.getValueAsString() : std::string();
}

// Takes the exact spelling only, with no second lookup as in getConfigurationValue. The pointer
// leads into the map and lasts no longer than the entry.
const vesk::core::Attribute* findEntry(const vesk::core::AttributeMap& configuration, const std::string& name) {
  const auto* entry = configuration.findExactly(name);
  return entry ? &entry->second : nullptr;
}

// An empty value stays empty and does not turn into the installation directory.
std::string configuredPath(const std::string& value) { return joinedPath(getInstallationDirectory(), value); }

std::string getConfiguredPath(const vesk::core::AttributeMap& configuration, const vesk::core::Attribute& key) {
  return configuredPath(getConfigurationValue(configuration, key.getName()));
}

// Joins part by part to leave out "." and empty parts, one of which Boost yields for a trailing
// slash. With the folder "/opt/x/", "./logs/./a.log" gives "/opt/x/logs/a.log" and "logs/" gives
// "/opt/x/logs". A ".." is kept, and an absolute value ignores the folder.
std::string joinedPath(const std::string& folder, const std::string& value) {
  const boost::filesystem::path given(value);
  if (value.empty() || given.is_absolute()) return value;
  boost::filesystem::path path(folder);
  for (const auto& part : given) {
    if (part != "." && !part.empty()) path /= part;
  }
  return path.string();
}

// A path that does not exist is no failure here: Boost reports it as not found, not as
// status_error. Text comes back only when the lookup itself failed, for example on a folder that
// may not be searched. The last link is not followed, so a dangling link gives an empty string as
// well.
std::string pathLookupFailure(const std::string& path) {
  boost::system::error_code error;
  const auto status = boost::filesystem::symlink_status(path, error);
  if (status.type() != boost::filesystem::status_error) return std::string();
  return vesk::core::makeSystemStatusWithReason(error.value()).getMessage();
}

bool isBooleanValue(const std::string& value) {
  return vesk::core::equals(value, "true", true) || vesk::core::equals(value, "false", true);
}

// Unlike the lookup above, this follows links, so a link to a regular file counts. The error_code
// form keeps a missing path from throwing; it is simply false.
bool isReadableFile(const std::string& path) {
  boost::system::error_code error;
  return boost::filesystem::is_regular_file(boost::filesystem::status(path, error)) &&
         vesk::core::File::isReadable(path);
}

std::unique_ptr<cli::framework::ErrorResult> makeErrorResult(std::int32_t code, const std::string& message) {
  return std::make_unique<cli::framework::ErrorResult>(code, message, "");
}

namespace {

// Copies the tree, the entries and the order, so that changes to the copy cannot reach the shared
// document. The cast holds because the clone of an XmlObject is one.
std::unique_ptr<ConfigurationDocument> copyOf(const ConfigurationDocument& document) {
  auto copy = std::make_unique<ConfigurationDocument>();
  copy->root.reset(static_cast<vesk::core::xml::XmlObject*>(document.root->clone().release()));
  copy->entries = std::make_unique<vesk::core::AttributeMap>(*document.entries);
  copy->order = document.order;
  return copy;
}

std::unique_ptr<ConfigurationDocument> parseText(const std::string& text) {
  auto root = vesk::core::XmlConverter::toXml(text);
  // The type is tested while root still owns the element, so a wrong kind of root, or no XML at
  // all, is freed on return. Only then is ownership passed on.
  if (dynamic_cast<vesk::core::xml::XmlObject*>(root.get()) == nullptr) return nullptr;
  auto document = std::make_unique<ConfigurationDocument>();
  document->root.reset(static_cast<vesk::core::xml::XmlObject*>(root.release()));
  document->entries = std::make_unique<vesk::core::AttributeMap>();
  std::unordered_set<std::string> named;
  for (const auto& property : document->root->properties) {
    auto attribute = vesk::core::XmlConverter::xmlToAttribute(*property);
    // A property that does not convert is left out of entries and order but stays in the tree.
    if (!attribute) continue;
    document->entries->setAttribute(*attribute);
    // insert reports true only for a new name, so each name is listed once, at its first place: A,
    // B, A gives the order A, B.
    if (named.insert(attribute->getName()).second) document->order.push_back(attribute->getName());
  }
  return document;
}

}  // namespace

// Remembers one document, matched by its whole text, so a changed file is parsed again without any
// explicit reset. The parse runs outside the lock: two threads may both parse the same text, and
// each still gets a complete document. Text that fails to parse is not remembered and leaves the
// earlier document in place. Holders keep their document alive after it has been replaced.
std::shared_ptr<const ConfigurationDocument> sharedConfiguration(const std::string& text) {
  if (text.empty()) return nullptr;
  static std::mutex guard;
  static std::string lastText;
  static std::shared_ptr<const ConfigurationDocument> lastDocument;
  {
    std::lock_guard<std::mutex> lock(guard);
    if (lastDocument && text == lastText) return lastDocument;
  }
  std::shared_ptr<const ConfigurationDocument> document = parseText(text);
  if (document) {
    std::lock_guard<std::mutex> lock(guard);
    lastText = text;
    lastDocument = document;
  }
  return document;
}

std::unique_ptr<ConfigurationDocument> parseConfiguration(const std::string& text) {
  const auto document = sharedConfiguration(text);
  return document ? copyOf(*document) : nullptr;
}

bool isValidConfiguration(const ConfigurationDocument& document) {
  if (document.root->getAttribute(vesk::core::XmlVocabulary::name) != configurationRootName) return false;
  // Presence is tested separately because the value lookup below cannot show that a key is
  // missing. The two keys not named below may be empty, but they must be there.
  for (const auto& key : defaultConfiguration()) {
    if (!document.entries->hasAttribute(key)) return false;
  }
  const auto& entries = *document.entries;
  return isBooleanValue(getConfigurationValue(entries, attributes::EnableLSIAdapter().getName())) &&
         isBooleanValue(getConfigurationValue(entries, attributes::EnableLog().getName())) &&
         !getConfigurationValue(entries, attributes::LogFile().getName()).empty();
}

// The order decides what is written: an entry whose name is not in it is left out, and a name
// without an exactly spelled entry is skipped. Whoever adds an entry must add its name to the
// order too.
std::string configurationText(const vesk::core::AttributeMap& configuration, const std::vector<std::string>& order) {
  vesk::core::xml::XmlObject root;
  root.setAttribute(vesk::core::XmlVocabulary::category, vesk::core::XmlVocabulary::attributeList);
  root.setAttribute(vesk::core::XmlVocabulary::name, configurationRootName);
  for (const auto& name : order) {
    if (const auto* entry = findEntry(configuration, name)) {
      root.properties.push_back(vesk::core::XmlConverter::attributeToXml(*entry));
    }
  }
  return vesk::core::toXmlString(root);
}

namespace testing {
void setInstallationDirectory(const std::string& directory) {
  // Replaces the whole state: path and load error are cleared, so the next request for the path
  // loads again, and the lock wait returns to its default. setLockWait therefore has to come after
  // this call.
  location() = Location(directory);
  SystemFeature::getInstance().restoreDefaults();
}

void setLockWait(std::chrono::milliseconds wait) { location().lockWait = wait; }
}  // namespace testing

}  // namespace cli::system
