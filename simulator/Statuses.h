#pragma once

#include <string>

#include "vesk/core/Status.h"

// The statuses the stand-in answers with, by the codes of the kit's job and feature catalogues.
namespace quillon::simulator::statuses {

using vesk::core::Status;
namespace Category = vesk::core::StatusCategory;

inline Status success() { return Status(); }
inline Status noInputXml() { return {Category::job, 2, "No input XML"}; }
inline Status invalidJobName() { return {Category::job, 3, "Invalid job name"}; }
inline Status invalidMethodType() { return {Category::job, 5, "Invalid method type"}; }
inline Status invalidInput() { return {Category::job, 6, "Invalid input"}; }
inline Status invalidDriveIdentifier(const std::string& detail) {
  return {Category::job, 10, "Invalid drive identifier: " + detail};
}
inline Status driveDoesNotSupportFeature() {
  return {Category::feature, 3, "The selected drive does not support this feature."};
}
inline Status noDeviceSelected() { return {Category::feature, 5, "No device selected."}; }
inline Status multipleDevicesSelected() { return {Category::feature, 6, "Multiple devices selected."}; }
inline Status featureIsNotSupported() { return {Category::feature, 34, "Feature is not supported."}; }
inline Status tooManyProperties() {
  return {Category::feature, 37, "Too many properties specified for this feature."};
}
inline Status noProperties() { return {Category::feature, 38, "No properties specified for this feature."}; }
inline Status noValue() { return {Category::feature, 39, "No value associated with specified property."}; }

// Codes the receive and logger entry points return.
constexpr int refusedCode = 6;
constexpr int bufferTooSmallCode = 8;

}  // namespace quillon::simulator::statuses
