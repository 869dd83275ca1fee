#include "CLI/KorvoSSDFeature.h"

namespace cli::korvossd {

Result KorvoSSDFeature::parsePersistentEventLog(const ParsedCommand&) const { return notBuiltYet(); }

Result KorvoSSDFeature::parseTelemetryLog(const std::string&, const ParsedCommand&) const { return notBuiltYet(); }

Result KorvoSSDFeature::parseNlog(const std::string&, const ParsedCommand&) const { return notBuiltYet(); }

}  // namespace cli::korvossd
