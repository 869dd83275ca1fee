/*
 * Supplies the base connection's fallbacks: a no-partitions answer and an empty copy.
 */
#include "vesk/core/Connection.h"

#include "vesk/core/KitStatus.h"

namespace vesk::core {

Status Connection::checkPartitions() { return KitStatus::deviceHasNoPartitions(); }

void Connection::copy(const Connection&) {}

}  // namespace vesk::core
