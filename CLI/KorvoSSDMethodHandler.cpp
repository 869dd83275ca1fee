#include "CLI/KorvoSSDFeature.h"

namespace cli::korvossd {

Result KorvoSSDFeature::runFeatureCommand(const std::string&, const ParsedCommand&) const { return notBuiltYet(); }

Result KorvoSSDFeature::convertMultiComponentDevice(XmlObject&, const ParsedCommand&) const { return notBuiltYet(); }

}  // namespace cli::korvossd
