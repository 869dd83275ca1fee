#include "simulator/Exchange.h"

namespace quillon::simulator {

void addLogFeatures(FeatureHandlers&) {}

}  // namespace quillon::simulator
