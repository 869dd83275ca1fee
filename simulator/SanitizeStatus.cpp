/*
 * Looks up a feature's definitions for a fixed list of value names, in the order of that list; a
 * name the model does not define is skipped, so the result may be shorter.
 */
#include "simulator/SanitizeStatus.h"

namespace quillon::simulator {

namespace {

constexpr const char* sanitizeStatusNames[] = {"Status", "Progress", "Passes", "GlobalDataErased"};

}  // namespace

std::vector<const PropertyDefinition*> sanitizeStatusDefinitions(const DriveModel& model, const std::string& feature) {
  std::vector<const PropertyDefinition*> definitions;
  for (const char* name : sanitizeStatusNames) {
    if (const PropertyDefinition* definition = model.definition(feature, name)) definitions.push_back(definition);
  }
  return definitions;
}

}  // namespace quillon::simulator
