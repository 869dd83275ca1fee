/*
 * Keeps each reply in a map until a receive call collects it. The ids count up from 1 and are not
 * used again after clear, which leaves nextId alone.
 */
#include "simulator/JobTable.h"

#include "simulator/Statuses.h"

namespace quillon::simulator {

std::uint64_t JobTable::add(std::string reply, ReceiveFault fault, std::int32_t faultStatus,
                            std::vector<GeneratedText> generated) {
  const std::uint64_t id = nextId++;
  jobs.emplace(id, Job{std::move(reply), std::move(generated), fault, faultStatus});
  return id;
}

std::int32_t JobTable::receive(std::uint64_t jobId, std::uint8_t* buffer, std::uint64_t* size) {
  if (size == nullptr) return statuses::refusedCode;
  const auto found = jobs.find(jobId);
  if (found == jobs.end()) return statuses::jobNotFoundCode;
  const Job& job = found->second;
  const std::uint64_t length = replyLength(job.reply, job.generated);

  switch (job.fault) {
    case ReceiveFault::zeroWithoutBuffer:
      *size = length;
      jobs.erase(found);
      return 0;
    case ReceiveFault::tooSmallTwice:
      *size = length;
      // A sizing call without a buffer keeps the job, so the call with one meets the same refusal
      // and only then ends it.
      if (buffer != nullptr) jobs.erase(found);
      return statuses::bufferTooSmallCode;
    case ReceiveFault::status: {
      // Copied first, because job refers into the map entry that erase destroys.
      const std::int32_t status = job.faultStatus;
      jobs.erase(found);
      return status;
    }
    default:
      break;
  }

  if (buffer == nullptr || *size < length) {
    *size = length;
    return statuses::bufferTooSmallCode;
  }
  writeReply(job.reply, job.generated, buffer);
  *size = length;
  jobs.erase(found);
  return 0;
}

}  // namespace quillon::simulator
