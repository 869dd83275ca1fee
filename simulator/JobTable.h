#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "simulator/GeneratedPayload.h"
#include "simulator/Scenario.h"

namespace quillon::simulator {

// Replies waiting for ReceiveXMLMessage, under the job identifiers SendXMLMessage handed out.
class JobTable {
 public:
  // The reply is the text with the generated payloads' texts in it.
  std::uint64_t add(std::string reply, ReceiveFault fault = ReceiveFault::none, std::int32_t faultStatus = 0,
                    std::vector<GeneratedText> generated = {});

  // The two-call protocol: without a buffer, or with one smaller than the reply, the size needed
  // and 8; with a buffer large enough, the reply bytes, their count and 0, and the job is done.
  // An unknown job answers 4 and a missing size pointer 6; nothing is written then.
  std::int32_t receive(std::uint64_t jobId, std::uint8_t* buffer, std::uint64_t* size);

  std::size_t pending() const { return jobs.size(); }
  void clear() { jobs.clear(); }

 private:
  struct Job {
    std::string reply;
    std::vector<GeneratedText> generated;
    ReceiveFault fault;
    std::int32_t faultStatus;
  };

  std::uint64_t nextId = 1;
  std::map<std::uint64_t, Job> jobs;
};

}  // namespace quillon::simulator
