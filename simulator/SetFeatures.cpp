#include "simulator/Exchange.h"

namespace quillon::simulator {

void addSetFeatures(FeatureHandlers&) {}

}  // namespace quillon::simulator
