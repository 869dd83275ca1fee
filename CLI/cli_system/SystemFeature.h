#pragma once

// The commands on the target -system: show the tool's configuration and set one key of it. The
// feature owns the configuration as loaded, in one fixed order: the five keys, then any other
// entries of the file in the file's order.

#include <memory>
#include <string>
#include <vector>

#include "CLI/cli_system/Configuration.h"
#include "vesk/core/Attribute.h"
#include "vesk/core/AttributeMap.h"
#include "vesk/interfaces/cli/cliframework/CommandSpec.h"
#include "vesk/interfaces/cli/cliframework/FeatureBase.h"
#include "vesk/interfaces/cli/cliframework/ParsedCommand.h"
#include "vesk/interfaces/cli/cliframework/ResultBase.h"

namespace cli::system {

// The target of every command of the feature.
const cli::framework::CommandPart& systemTarget();
// The keys that show lists without -display.
const std::vector<std::string>& defaultShowKeys();

constexpr char systemFeatureName[] = "System";

class SystemFeature : public cli::framework::FeatureBase {
 public:
  // Holds the default configuration.
  explicit SystemFeature(const std::string& name);

  // The feature registered with the framework under "System".
  static SystemFeature& getInstance();

  std::unique_ptr<cli::framework::ResultBase> run(const cli::framework::CommandSpec& spec,
                                                  const cli::framework::ParsedCommand& parsed) override;
  void getPaths(std::vector<cli::framework::CommandSpec>& paths) override;

  // Fills the configuration from the file at path, or, under the configuration's lock, writes the
  // defaults there when it is still missing or empty. Null on success; on failure the
  // configuration keeps the defaults.
  std::unique_ptr<cli::framework::ErrorResult> loadConfiguration(std::string& path);
  // Stores a key's new value in the configuration as the file holds it now and writes the whole
  // configuration to the configuration path, all under the configuration's lock.
  std::unique_ptr<cli::framework::ResultBase> writeConfiguration(const vesk::core::Attribute& property);
  // Checks the command's value of the key and stores it: a value is refused when the file cannot
  // carry its characters, a path as it was typed. A relative path of the three path keys is
  // stored made absolute against the current folder.
  std::unique_ptr<cli::framework::ResultBase> setProperty(vesk::core::Attribute definition,
                                                          const cli::framework::ParsedCommand& parsed);
  // The default keys, or those named with -display, as one item of an object list.
  std::unique_ptr<cli::framework::ResultBase> showSystem(const cli::framework::ParsedCommand& parsed);

  const std::string& getName() const { return name; }
  const vesk::core::AttributeMap& getConfiguration() const { return *configuration; }
  // The exact names of the entries in the configuration's order.
  const std::vector<std::string>& getOrder() const { return order; }

 private:
  friend void testing::setInstallationDirectory(const std::string& directory);
  void restoreDefaults();
  // Takes the configuration from a file's text; the corruption error when the text breaks a rule.
  std::unique_ptr<cli::framework::ErrorResult> adopt(const std::string& text, const std::string& path);
  // Takes the configuration from the file as it is now; a missing or empty file leaves it as it is.
  std::unique_ptr<cli::framework::ErrorResult> reload(const std::string& path);
  // Replaces the entry of a key, whatever the case of its stored name.
  void replaceEntry(const vesk::core::Attribute& property);

  std::string name;
  std::unique_ptr<vesk::core::AttributeMap> configuration;
  std::vector<std::string> order;
};

// Whether a name in names equals name, ASCII letters compared ignoring case.
bool listContainsIgnoreCase(const std::vector<std::string>& names, const std::string& name);

}  // namespace cli::system
