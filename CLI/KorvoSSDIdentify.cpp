#include "CLI/KorvoSSDFeature.h"

namespace cli::korvossd {

Result KorvoSSDFeature::showIdentify(bool, const ParsedCommand&) const { return notBuiltYet(); }

}  // namespace cli::korvossd
