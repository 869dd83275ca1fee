#ifndef QUILLON_CLI_FEATURESLIBRARYAPI_H
#define QUILLON_CLI_FEATURESLIBRARYAPI_H

/* The C entry points of the features library, declared once for the tool that loads the library
   and for the stand-in library that provides them. Lengths, sizes and job identifiers are 64-bit;
   statuses are signed 32-bit (0 success, 6 refused log file, 8 receive buffer too small). */

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The interface version; the tool accepts only this value. */
#define QUILLON_FEATURES_INTERFACE_VERSION 30000400

int64_t GetVer(void);
int32_t RegisterDeviceManager(void* deviceManager);
int32_t Load(int32_t mode);
int32_t SendXMLMessage(const char* request, uint64_t length, uint64_t* jobId);
int32_t ReceiveXMLMessage(uint64_t jobId, uint8_t* buffer, uint64_t* size);
int32_t EnableLogger(const char* path, uint64_t length, int32_t reserved, int32_t suppress);
int32_t SetLSIPath(const char* path, uint64_t length);
int32_t Unload(void);

typedef int64_t (*GetVerFunction)(void);
typedef int32_t (*RegisterDeviceManagerFunction)(void* deviceManager);
typedef int32_t (*LoadFunction)(int32_t mode);
typedef int32_t (*SendXMLMessageFunction)(const char* request, uint64_t length, uint64_t* jobId);
typedef int32_t (*ReceiveXMLMessageFunction)(uint64_t jobId, uint8_t* buffer, uint64_t* size);
typedef int32_t (*EnableLoggerFunction)(const char* path, uint64_t length, int32_t reserved, int32_t suppress);
typedef int32_t (*SetLSIPathFunction)(const char* path, uint64_t length);
typedef int32_t (*UnloadFunction)(void);

#ifdef __cplusplus
}
#endif

#endif
