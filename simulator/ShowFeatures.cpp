#include "simulator/Exchange.h"

namespace quillon::simulator {

void addShowFeatures(FeatureHandlers&) {}

}  // namespace quillon::simulator
