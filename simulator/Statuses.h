#pragma once

#include <string>

#include "vesk/core/FeatureStatus.h"
#include "vesk/core/Status.h"
#include "vesk/interfaces/veski/interface/JobStatus.h"

// The statuses the stand-in answers with, from the kit's job and feature catalogues.
namespace quillon::simulator::statuses {

using vesk::core::Status;

inline Status withDetail(Status status, const std::string& detail) {
  status.setMessage(status.getMessage() + ": " + detail);
  return status;
}

// Codes the entry points return.
inline const int refusedCode = vesk::interfaces::veski::JobStatus::invalidInput().getCode();
inline const int bufferTooSmallCode = vesk::interfaces::veski::JobStatus::invalidBufferSize().getCode();
inline const int jobNotFoundCode = vesk::interfaces::veski::JobStatus::jobNotFound().getCode();

}  // namespace quillon::simulator::statuses
