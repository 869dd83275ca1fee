#ifndef QUILLON_SIMULATOR_LIBRARY_SIMULATORCOREAPI_H
#define QUILLON_SIMULATOR_LIBRARY_SIMULATORCOREAPI_H

/* The C interface of the simulator core, the shared library that the stand-in's entry library
   opens on first use. The two libraries may carry different copies of the C++ runtime, so only C
   types cross; statuses are those of the entry points (7 for a failure inside the core). Each
   function has the signature of the entry point of the same name, so the entry library holds
   them with the entry points' own function types (CLI/FeaturesLibraryApi.h). */

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

int32_t QuillonSimulatorRegisterDeviceManager(void* deviceManager);
int32_t QuillonSimulatorLoad(int32_t mode);
int32_t QuillonSimulatorSend(const char* request, uint64_t length, uint64_t* jobId);
int32_t QuillonSimulatorReceive(uint64_t jobId, uint8_t* buffer, uint64_t* size);
int32_t QuillonSimulatorEnableLogger(const char* path, uint64_t length, int32_t reserved, int32_t suppress);
int32_t QuillonSimulatorSetLsiPath(const char* path, uint64_t length);
int32_t QuillonSimulatorUnload(void);

#ifdef __cplusplus
}
#endif

#endif
