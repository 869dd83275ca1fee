#include "CLI/KorvoSSDFeature.h"

namespace cli::korvossd {

Result KorvoSSDFeature::manageNamespace(const std::string&, const ParsedCommand&) const { return notBuiltYet(); }

}  // namespace cli::korvossd
