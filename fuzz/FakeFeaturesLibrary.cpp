/*
 * Implements the features library's C entry points: sends and receives go to one process-wide
 * responder, while loading, registration, logging and path calls just return 0.
 */
#include "fuzz/FakeFeaturesLibrary.h"

namespace {

constexpr int32_t noResponderCode = 7;

// Only the pointer is kept, so the responder must outlive every send and receive made while it is
// set.
const QuillonFuzzResponder* current = nullptr;

}  // namespace

extern "C" {

void QuillonFuzzSetResponder(const QuillonFuzzResponder* responder) { current = responder; }

int64_t GetVer(void) { return QUILLON_FEATURES_INTERFACE_VERSION; }
int32_t RegisterDeviceManager(void*) { return 0; }
int32_t Load(int32_t) { return 0; }
int32_t EnableLogger(const char*, uint64_t, int32_t, int32_t) { return 0; }
int32_t SetLSIPath(const char*, uint64_t) { return 0; }
int32_t Unload(void) { return 0; }

int32_t SendXMLMessage(const char* request, uint64_t length, uint64_t* jobId) {
  if (current == nullptr) return noResponderCode;
  return current->send(request, length, jobId);
}

int32_t ReceiveXMLMessage(uint64_t jobId, uint8_t* buffer, uint64_t* size) {
  if (current == nullptr) return noResponderCode;
  return current->receive(jobId, buffer, size);
}

}  // extern "C"
