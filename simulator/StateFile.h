#pragma once

#include <string>

#include "simulator/DriveModel.h"

namespace quillon::simulator {

// The drive state that commands change, kept between processes in the file named by
// QUILLON_SIM_STATE: {"drives": [drive, ...]}, each drive in the form of the default drives,
// matched to the model's drives by serial number (drives of one serial number in their order).

// Applies a saved state to the model. An absent or empty file is no state; false with a reason
// when the file cannot be read or parsed, or is no regular file (a link, a fifo), and the model is
// left as it was.
bool loadState(const std::string& path, DriveModel& model, std::string& error);

// Writes every drive's state; the old file is replaced only once the new one is complete. False
// with a reason when the file cannot be written, or when it would not read back (a text of the
// drives that is not UTF-8), and the old file stays.
bool saveState(const std::string& path, const DriveModel& model, std::string& error);

}  // namespace quillon::simulator
