/*
 * Holds recent command results in a deque of shared pointers guarded by one mutex. Readers take a
 * pointer under the lock and copy the result after releasing it; the pointer keeps the result
 * alive if another thread drops it meanwhile. Operations that remove results move them into a
 * local declared outside the locked block, so they are destroyed after the unlock.
 */
#include "vesk/core/CommandHistory.h"

#include <utility>

#include <boost/thread/lock_guard.hpp>

#include "vesk/core/KitStatus.h"

namespace vesk::core {

CommandHistory::CommandHistory() { setMaxSize(1); }

CommandHistory::CommandHistory(const CommandHistory& other) { *this = other; }

CommandHistory& CommandHistory::operator=(const CommandHistory& other) {
  if (&other == this) return *this;
  // The copies are complete before any member changes, so a copy that throws leaves this history
  // as it was.
  Entries copies;
  for (const auto& entry : other.entries) copies.push_back(std::make_shared<const CommandResult>(*entry));
  maxSize = other.maxSize;
  entries.swap(copies);
  return *this;
}

CommandHistory::~CommandHistory() = default;

void CommandHistory::add(const CommandResult& result) {
  auto copy = std::make_shared<const CommandResult>(result);
  std::shared_ptr<const CommandResult> dropped;
  {
    boost::lock_guard<boost::mutex> lock(mutex);
    if (maxSize == 0) return;
    // Dropping one result is enough because the size never exceeds the bound. With a bound of 3
    // and A, B, C stored, adding D leaves B, C, D.
    if (entries.size() >= maxSize) {
      dropped = std::move(entries.front());
      entries.pop_front();
    }
    entries.push_back(std::move(copy));
  }
}

void CommandHistory::setMaxSize(std::uint32_t count) {
  Entries dropped;
  {
    boost::lock_guard<boost::mutex> lock(mutex);
    maxSize = count;
    while (entries.size() > maxSize) {
      dropped.push_back(std::move(entries.front()));
      entries.pop_front();
    }
  }
}

CommandResult CommandHistory::copyOf(const std::shared_ptr<const CommandResult>& entry) const {
  // A null pointer is how getOldest and getNewest pass on that they found nothing.
  if (!entry) throw KitStatus::devicesCommandHistoryIsEmpty();
  return *entry;
}

CommandResult CommandHistory::getOldest() const {
  std::shared_ptr<const CommandResult> oldest;
  {
    boost::lock_guard<boost::mutex> lock(mutex);
    if (!entries.empty()) oldest = entries.front();
  }
  return copyOf(oldest);
}

CommandResult CommandHistory::getNewest() const {
  std::shared_ptr<const CommandResult> newest;
  {
    boost::lock_guard<boost::mutex> lock(mutex);
    if (!entries.empty()) newest = entries.back();
  }
  return copyOf(newest);
}

void CommandHistory::removeOldest() {
  std::shared_ptr<const CommandResult> dropped;
  {
    boost::lock_guard<boost::mutex> lock(mutex);
    if (entries.empty()) return;
    dropped = std::move(entries.front());
    entries.pop_front();
  }
}

void CommandHistory::clear() {
  Entries dropped;
  {
    boost::lock_guard<boost::mutex> lock(mutex);
    dropped.swap(entries);
  }
}

}  // namespace vesk::core
