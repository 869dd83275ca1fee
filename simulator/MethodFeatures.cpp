#include "simulator/Exchange.h"

namespace quillon::simulator {

void addMethodFeatures(FeatureHandlers&) {}

}  // namespace quillon::simulator
