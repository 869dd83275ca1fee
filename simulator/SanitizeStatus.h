#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "simulator/DriveModel.h"

// The values of a drive's sanitize status log, which a sanitize reports in its answer and the
// NVMe log offers as a page of its own.
namespace quillon::simulator {

// The progress of a sanitize that is not running.
constexpr std::uint16_t sanitizeNotRunning = 0xFFFF;

// The definitions of the values that the feature reports, in the log's order: Status, Progress,
// Passes, GlobalDataErased.
std::vector<const PropertyDefinition*> sanitizeStatusDefinitions(const DriveModel& model, const std::string& feature);

}  // namespace quillon::simulator
