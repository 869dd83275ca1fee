#pragma once

#include <cstdint>
#include <deque>
#include <memory>

#include <boost/thread/mutex.hpp>

#include "vesk/core/CommandResult.h"

namespace vesk::core {

// A bounded first-in first-out store of command results, oldest at the front; a full history
// drops its oldest result for a new one. Results are copied in and out and are never changed
// while stored. The locking operations may be called from any thread; no copy, clone or
// destruction of a result (which may stop an engine) happens while the mutex is held.
class CommandHistory {
 public:
  using Entries = std::deque<std::shared_ptr<const CommandResult>>;

  // Keeps one result.
  CommandHistory();
  // The other's bound and deep copies of its results, read without its lock.
  CommandHistory(const CommandHistory& other);
  CommandHistory& operator=(const CommandHistory& other);
  ~CommandHistory();

  // A bound of 0 stores nothing.
  void add(const CommandResult& result);
  // Drops the oldest results beyond the new bound.
  void setMaxSize(std::uint32_t count);
  // Copies; an empty history throws KitStatus::devicesCommandHistoryIsEmpty().
  CommandResult getOldest() const;
  CommandResult getNewest() const;
  void removeOldest();
  void clear();

  // Not locked: for an owner that knows no other thread changes the history.
  std::size_t size() const { return entries.size(); }
  std::uint32_t getMaxSize() const { return maxSize; }
  const Entries& getEntries() const { return entries; }

 private:
  CommandResult copyOf(const std::shared_ptr<const CommandResult>& entry) const;

  std::uint32_t maxSize = 0;
  Entries entries;
  mutable boost::mutex mutex;
};

}  // namespace vesk::core
