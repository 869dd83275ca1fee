#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "vesk/interfaces/cli/cliframework/FeatureBase.h"
#include "vesk/interfaces/cli/cliframework/Framework.h"
#include "vesk/interfaces/cli/cliframework/SimpleResult.h"

namespace quillon::test {

// A feature that offers the given commands; running one answers with the command's name.
class FakeFeature : public cli::framework::FeatureBase {
 public:
  explicit FakeFeature(std::vector<cli::framework::CommandSpec> commands) : commands(std::move(commands)) {}

  std::unique_ptr<cli::framework::ResultBase> run(const cli::framework::CommandSpec& spec,
                                                  const cli::framework::ParsedCommand&) override {
    return std::make_unique<cli::framework::SimpleResult>(spec.name);
  }
  void getPaths(std::vector<cli::framework::CommandSpec>& paths) override {
    paths.insert(paths.end(), commands.begin(), commands.end());
  }

 private:
  std::vector<cli::framework::CommandSpec> commands;
};

// Registers a feature with a framework (the process-wide one unless given another) for the
// lifetime of the object, so a test leaves no registration behind.
class ScopedFeature {
 public:
  ScopedFeature(const std::string& name, cli::framework::FeatureBase& feature,
                cli::framework::Framework& framework = *cli::framework::Framework::getInstance())
      : name(name), framework(framework), registered(framework.addFeature(name, &feature)) {}
  ~ScopedFeature() {
    if (registered) framework.removeFeature(name);
  }
  ScopedFeature(const ScopedFeature&) = delete;
  ScopedFeature& operator=(const ScopedFeature&) = delete;

  bool isRegistered() const { return registered; }

 private:
  std::string name;
  cli::framework::Framework& framework;
  bool registered;
};

}  // namespace quillon::test
