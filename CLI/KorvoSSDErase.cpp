#include "CLI/KorvoSSDFeature.h"

namespace cli::korvossd {

Result KorvoSSDFeature::eraseDevice(const std::string&, const ParsedCommand&) const { return notBuiltYet(); }

}  // namespace cli::korvossd
