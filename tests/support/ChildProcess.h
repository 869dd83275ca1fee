#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>

namespace quillon::test {

// Runs body in a forked child and gives the child's wait status as waitpid reports it (its exit
// code, or the signal that ended it), or -1 when there is none.
inline int childWaitStatus(const std::function<int()>& body) {
  const pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) std::_Exit(body());
  int status = 0;
  return waitpid(child, &status, 0) == child ? status : -1;
}

// Runs body in a forked child and returns its result as the child's exit code (0 to 255), or -1
// when the child did not exit normally. For what a test must not do to its own process, such
// as giving up its user id or its limits.
inline int runInChild(const std::function<int()>& body) {
  const int status = childWaitStatus(body);
  return status >= 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace quillon::test
