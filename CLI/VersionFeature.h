#pragma once

// The command version: the tool's name, version and description, and on request its licence.

#include <memory>
#include <string>
#include <vector>

#include "vesk/interfaces/cli/cliframework/CommandSpec.h"
#include "vesk/interfaces/cli/cliframework/FeatureBase.h"
#include "vesk/interfaces/cli/cliframework/ParsedCommand.h"
#include "vesk/interfaces/cli/cliframework/ResultBase.h"

namespace cli::version {

// The tool's version, also written to the debug log at start-up.
extern const std::string toolVersion;
// The rights notice line and the agreement's title line, each ending in a line break.
extern const std::string licenseNotice;
extern const std::string licenseText;

class VersionFeature : public cli::framework::FeatureBase {
 public:
  VersionFeature();

  std::unique_ptr<cli::framework::ResultBase> run(const cli::framework::CommandSpec& spec,
                                                  const cli::framework::ParsedCommand& parsed) override;
  void getPaths(std::vector<cli::framework::CommandSpec>& paths) override;

  // The "Version Information" item: Name, Version and Description, with -all the License as
  // well, with -display license the License alone; any other -display value is error 8.
  std::unique_ptr<cli::framework::ResultBase> showVersion(const cli::framework::ParsedCommand& parsed) const;

  const std::string& getName() const { return name; }

 private:
  std::string name;
};

}  // namespace cli::version
