#include "CLI/KorvoSSDFeature.h"

namespace cli::korvossd {

Result KorvoSSDFeature::setFeatureProperty(vesk::core::Attribute, const std::string&, const ParsedCommand&) const { return notBuiltYet(); }

Result KorvoSSDFeature::setLedActivity(const ParsedCommand&) const { return notBuiltYet(); }

Result KorvoSSDFeature::setTimestamp(const ParsedCommand&) const { return notBuiltYet(); }

}  // namespace cli::korvossd
