#ifndef QUILLON_FUZZ_FAKEFEATURESLIBRARY_H
#define QUILLON_FUZZ_FAKEFEATURESLIBRARY_H

/* A features library for the fuzz targets that run the program's own road: the tool loads it
   through its configured path as it loads the real one, and every request and reply goes through
   the responder the target sets, so the target's input decides each reply. The target links the
   library too: the tool's load then finds the copy already in the process. */

#include "CLI/FeaturesLibraryApi.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct QuillonFuzzResponder {
  SendXMLMessageFunction send;
  ReceiveXMLMessageFunction receive;
} QuillonFuzzResponder;

/* The responder of every later call, or none (null): without one, sends and receives fail with 7. */
void QuillonFuzzSetResponder(const QuillonFuzzResponder* responder);

#ifdef __cplusplus
}
#endif

#endif
