#include "simulator/Exchange.h"

namespace quillon::simulator {

void addIdentifyFeatures(FeatureHandlers&) {}

}  // namespace quillon::simulator
