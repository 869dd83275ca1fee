#pragma once

// Tests of code that must not wait on a fifo.

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <future>
#include <string>

namespace quillon::test {

// Whether `call`, which meets the fifo at `path`, returns within ten seconds. When it does not,
// the fifo is given the other end it waits for (`side`: O_WRONLY for a reader, O_RDONLY for a
// writer) until it returns, so that a failing test still ends.
inline bool returnsAtOnce(const std::string& path, int side, const std::function<void()>& call) {
  auto pending = std::async(std::launch::async, call);
  if (pending.wait_for(std::chrono::seconds(10)) == std::future_status::ready) return true;
  int other = -1;
  do {
    if (other < 0) other = ::open(path.c_str(), side | O_NONBLOCK);
    // A writer that comes and goes ends a reader's wait with the end of the file.
    if (side == O_WRONLY && other >= 0) {
      ::close(other);
      other = -1;
    }
  } while (pending.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready);
  if (other >= 0) ::close(other);
  return false;
}

}  // namespace quillon::test
