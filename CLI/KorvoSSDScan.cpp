#include "CLI/KorvoSSDFeature.h"

namespace cli::korvossd {

Result KorvoSSDFeature::startScan(const ParsedCommand&) const { return notBuiltYet(); }

}  // namespace cli::korvossd
