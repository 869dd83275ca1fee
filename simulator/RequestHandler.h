#pragma once

#include <string>
#include <vector>

#include "simulator/DriveModel.h"
#include "simulator/GeneratedPayload.h"
#include "simulator/Scenario.h"
#include "vesk/core/Status.h"

namespace quillon::simulator {

struct Reply {
  std::string text;
  std::vector<GeneratedText> generated;  // made into the text as it is received
  ReceiveFault receive = ReceiveFault::none;
  std::int32_t receiveStatus = 0;
  bool changedDrives = false;  // the state file must be written
};

// Answers one request document from the drive model, then applies the scenario's faults for the
// request's feature name. Every request gets a reply: a malformed one gets a failed status.
// A reply holding nothing but the status.
std::string statusReply(const vesk::core::Status& status);

class RequestHandler {
 public:
  RequestHandler(DriveModel& model, const Scenario& scenario) : model(model), scenario(scenario) {}

  Reply handle(const std::string& requestText);

 private:
  DriveModel& model;
  const Scenario& scenario;
};

}  // namespace quillon::simulator
