#include "simulator/Exchange.h"

namespace quillon::simulator {

void addEraseFeatures(FeatureHandlers&) {}

}  // namespace quillon::simulator
