#include <cstdio>
#include <functional>
#include <string>

#include "simulator/Document.h"
#include "simulator/Exchange.h"
#include "simulator/LogImages.h"
#include "simulator/RegularFile.h"
#include "simulator/Statuses.h"
#include "vesk/core/FeatureStatus.h"
#include "vesk/core/KitStatus.h"
#include "vesk/core/XmlConverter.h"
#include "vesk/interfaces/veski/interface/JobStatus.h"
#include "vesk/interfaces/veski/interface/JobVocabulary.h"
#include "vesk/interfaces/veski/interface/RequestVocabulary.h"

// The drives' logs: each dump answers one data object per drive with the log's bytes as its
// payload, named as the tool names the file ("nlog" gives nlog_<serial>.bin); the parse
// features decode a log read afresh from one drive or a file saved by a dump, and the nlog
// parsers print the entries on standard output as they go, as the real parsers do.
namespace quillon::simulator {

namespace {

using vesk::core::Status;
using vesk::core::xml::XmlObject;
namespace FeatureStatus = vesk::core::FeatureStatus;
namespace JobStatus = vesk::interfaces::veski::JobStatus;
namespace features = vesk::interfaces::veski::requestFeatures;
namespace actions = vesk::interfaces::veski::vocabulary::eventLogActions;

constexpr char method[] = "Method";
constexpr std::size_t maximumLogFileSize = std::size_t(64) << 20;

// The log state a drive keeps between commands (the state file keeps the drives' values): the
// generation of the established persistent event log context (absent or "" when none), the
// generation of the last host-initiated telemetry capture, and whether controller-initiated
// telemetry data waits to be read ("0" once read without retaining the event).
constexpr char eventLogContext[] = "PersistentEventLogContext";
constexpr char hostTelemetryGeneration[] = "TelemetryHostGeneration";
constexpr char controllerTelemetryPending[] = "TelemetryControllerDataAvailable";

const Status success = vesk::core::KitStatus::completedSuccessfully();

// Whether a property is absent or "true": the tool sends HostInitiated and RetainAsynchronousEvent
// with every dump, and a drive takes their absence as true.
bool trueUnlessFalse(const Exchange& exchange, const std::string& name) {
  return !exchange.has(name) || exchange.isTrue(name);
}

std::uint32_t counter(const Drive& drive, const char* name) {
  const std::string text = drive.value(name);
  return text.empty() ? 0 : static_cast<std::uint32_t>(std::stoul(text));
}

void appendLogData(XmlObject& output, const char* name, const Drive& drive, const Bytes& log) {
  XmlObject& data = appendObject(output, name);
  data.setAttribute("key", drive.serialNumber());
  data.properties.push_back(
      vesk::core::XmlConverter::payloadToXml(log.data(), static_cast<std::uint32_t>(log.size())));
}

// A log that only some drives keep: a named drive without it fails the request, the others are
// left out of a request for every drive.
using LogReader = std::function<Status(Exchange&, Drive&, XmlObject& output)>;

Status forEachDrive(Exchange& exchange, bool nvmeOnly, Status (*unsupported)(), const LogReader& read) {
  XmlObject& output = exchange.output();
  bool served = false;
  for (Drive* drive : exchange.drives) {
    if (nvmeOnly && !drive->isNVMe()) {
      if (exchange.namedDrives) return unsupported();
      continue;
    }
    const Status status = read(exchange, *drive, output);
    if (status.getCode() != 0) return status;
    served = true;
  }
  return served ? success : unsupported();
}

FeatureHandler dumpOf(const char* name, Bytes (*image)(const Drive&), bool nvmeOnly, Status (*unsupported)()) {
  return [=](Exchange& exchange) {
    return forEachDrive(exchange, nvmeOnly, unsupported, [=](Exchange&, Drive& drive, XmlObject& output) {
      appendLogData(output, name, drive, image(drive));
      return success;
    });
  };
}

Status dataArea(const Exchange& exchange, int& area) {
  if (!exchange.has("DataArea")) return success;
  const std::string text = exchange.value("DataArea");
  if (text.size() != 1 || text[0] < '1' || text[0] > '3') {
    return statuses::withDetail(JobStatus::invalidInput(), "DataArea must be 1, 2 or 3, not " + text);
  }
  area = text[0] - '0';
  return success;
}

// A host-initiated capture makes new data; reading the controller's data without retaining the
// event clears it until the drive gathers more.
TelemetryCapture capture(Exchange& exchange, Drive& drive, int area, bool hostInitiated) {
  TelemetryCapture taken{hostInitiated, area, 1, drive.value(controllerTelemetryPending) != "0"};
  if (hostInitiated) {
    taken.generation = static_cast<std::uint8_t>(counter(drive, hostTelemetryGeneration) + 1);
    drive.values[hostTelemetryGeneration] = std::to_string(taken.generation);
    exchange.changedDrives = true;
  } else if (!trueUnlessFalse(exchange, "RetainAsynchronousEvent") && taken.controllerDataAvailable) {
    drive.values[controllerTelemetryPending] = "0";
    exchange.changedDrives = true;
  }
  return taken;
}

Status dumpTelemetryLog(Exchange& exchange) {
  int area = 3;
  const Status checked = dataArea(exchange, area);
  if (checked.getCode() != 0) return checked;
  const bool hostInitiated = trueUnlessFalse(exchange, "HostInitiated");
  return forEachDrive(exchange, true, FeatureStatus::telemetryLogIsUnsupportedOnSelectedDevice,
                      [&](Exchange&, Drive& drive, XmlObject& output) {
                        appendLogData(output, "TelemetryLog", drive,
                                      telemetryLog(drive, capture(exchange, drive, area, hostInitiated)));
                        return success;
                      });
}

// read: from the established context; new_context: a new one (the old one released), then
// read; release: the context ends. The context lives until released.
Status runEventLogAction(Exchange& exchange, Drive& drive, XmlObject& output) {
  const std::string action = exchange.value("Action");
  const std::uint32_t context = counter(drive, eventLogContext);
  if (action == actions::Release) {
    drive.values[eventLogContext] = "";
    exchange.changedDrives = true;
    return success;
  }
  if (action == actions::NewContext) {
    drive.values[eventLogContext] = std::to_string(context + 1);
    exchange.changedDrives = true;
  } else if (action != actions::Read) {
    return FeatureStatus::invalidPersistentEventLogActionType();
  } else if (context == 0) {
    return FeatureStatus::persistentEventLogContextHasNotBeenEstablished();
  }
  appendLogData(output, "persistenteventlog", drive,
                persistentEventLog(drive, static_cast<std::uint16_t>(counter(drive, eventLogContext))));
  return success;
}

Status dumpPersistentEventLog(Exchange& exchange) {
  return forEachDrive(exchange, true, FeatureStatus::driveDoesNotSupportPersistentEventLog, runEventLogAction);
}

// The log a parse decodes: the file the request names, else the one drive's log read afresh.
Status parseSource(Exchange& exchange, const char* fileProperty, const std::function<Bytes(Drive&)>& read,
                   Bytes& log) {
  if (exchange.has(fileProperty)) {
    const std::string path = exchange.value(fileProperty);
    std::string text;
    std::string reason;
    switch (readRegularFile(path, maximumLogFileSize, true, text, reason)) {
      case FileRead::absent:
        return statuses::withDetail(FeatureStatus::failedReadingFileNecessaryForFeature(), path);
      case FileRead::refused:
        return statuses::withDetail(FeatureStatus::failedReadingFileNecessaryForFeature(), path + ": " + reason);
      case FileRead::read:
        log.assign(text.begin(), text.end());
        return success;
    }
  }
  if (!exchange.namedDrives || exchange.drives.size() != 1) return FeatureStatus::noDeviceSelected();
  log = read(*exchange.drives.front());
  return success;
}

Status answerParse(Exchange& exchange, Status decoded, std::unique_ptr<XmlObject> parsed) {
  if (decoded.getCode() != 0) return decoded;
  exchange.output().objects.push_back(std::move(parsed));
  return success;
}

Status parsePersistentEventLog(Exchange& exchange) {
  Bytes log;
  const Status found = parseSource(exchange, "PELFilePath", [](Drive& drive) {
    return persistentEventLog(drive, static_cast<std::uint16_t>(counter(drive, eventLogContext)));
  }, log);
  if (found.getCode() != 0) return found;
  auto parsed = std::make_unique<XmlObject>();
  const Status decoded = describePersistentEventLog(log, *parsed);
  return answerParse(exchange, decoded, std::move(parsed));
}

Status parseTelemetryLog(Exchange& exchange) {
  int area = 3;
  const Status checked = dataArea(exchange, area);
  if (checked.getCode() != 0) return checked;
  Bytes log;
  const Status found = parseSource(exchange, "TelemetryBinaryFilePath", [&](Drive& drive) {
    return telemetryLog(drive, capture(exchange, drive, area, trueUnlessFalse(exchange, "HostInitiated")));
  }, log);
  if (found.getCode() != 0) return found;
  auto parsed = std::make_unique<XmlObject>();
  const Status decoded = describeTelemetryLog(log, *parsed);
  if (exchange.has("ToolName")) appendProperty(*parsed, "Parsed By", exchange.value("ToolName") + " " + exchange.value("ToolVersion"));
  if (exchange.has("InputConfiguration")) appendProperty(*parsed, "Input Configuration", exchange.value("InputConfiguration"));
  return answerParse(exchange, decoded, std::move(parsed));
}

FeatureHandler nlogParser(bool assertLogData) {
  return [=](Exchange& exchange) {
    Bytes log;
    const Status found = parseSource(exchange, "BinaryFilePath", assertLogData ? assertLog : nlog, log);
    if (found.getCode() != 0) return found;
    auto parsed = std::make_unique<XmlObject>();
    std::string lines;
    const Status decoded = describeNlog(log, assertLogData, *parsed, lines);
    std::fputs(lines.c_str(), stdout);
    return answerParse(exchange, decoded, std::move(parsed));
  };
}

}  // namespace

void addLogFeatures(FeatureHandlers& handlers) {
  const auto notSupported = FeatureStatus::selectedDriveDoesNotSupportThisFeature;
  handlers[{features::TelemetryLog, method}] = dumpTelemetryLog;
  handlers[{features::Nlog, method}] = dumpOf("nlog", nlog, false, notSupported);
  handlers[{features::BridgeNlog, method}] = dumpOf("bridgenlog", bridgeNlog, true, notSupported);
  handlers[{features::EventLog, method}] = dumpOf("eventlog", eventLog, false, FeatureStatus::driveDoesNotSupportEventLogging);
  handlers[{features::AssertLog, method}] = dumpOf("assert", assertLog, false, notSupported);
  handlers[{features::PersistentEventLog, method}] = dumpPersistentEventLog;
  handlers[{features::SystemSnapshot, method}] = dumpOf("SystemSnapshot", systemSnapshot, true, notSupported);
  handlers[{features::PersistentEventLogParse, method}] = parsePersistentEventLog;
  handlers[{features::TelemetryLogParse, method}] = parseTelemetryLog;
  handlers[{features::NlogParse, method}] = nlogParser(false);
  handlers[{features::AssertNlogParse, method}] = nlogParser(true);
}

}  // namespace quillon::simulator
