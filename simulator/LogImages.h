#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "simulator/DriveModel.h"
#include "vesk/core/Status.h"
#include "vesk/core/XmlObject.h"

// The logs a simulated drive keeps, as the bytes a drive hands out, and their decoding for the
// parse features. The layouts follow the drives' own: a 512-byte header with the log identifier
// for the telemetry and persistent event logs, a tagged header for the vendor logs (nlog, event
// log, assert log, system snapshot), little-endian numbers throughout. The contents are made up
// but fixed per drive, so a dump of the same drive gives the same bytes.
namespace quillon::simulator {

using Bytes = std::vector<std::uint8_t>;

// The telemetry log of one capture: host-initiated (log 07h) or controller-initiated (08h), its
// blocks up to the last of the data area (1 to 3).
struct TelemetryCapture {
  bool hostInitiated = true;
  int dataArea = 3;
  std::uint8_t generation = 0;
  bool controllerDataAvailable = true;
};

Bytes telemetryLog(const Drive& drive, const TelemetryCapture& capture);
Bytes persistentEventLog(const Drive& drive, std::uint16_t generation);
Bytes nlog(const Drive& drive);
Bytes bridgeNlog(const Drive& drive);
Bytes eventLog(const Drive& drive);
Bytes assertLog(const Drive& drive);
Bytes systemSnapshot(const Drive& drive);

// The decoders: the log's fields as properties of `parsed` and its entries as child objects; a
// failed status, and nothing added, when the bytes are no such log. Names `parsed` after the log
// and keys it with the serial number the log holds.
vesk::core::Status describeTelemetryLog(const Bytes& log, vesk::core::xml::XmlObject& parsed);
vesk::core::Status describePersistentEventLog(const Bytes& log, vesk::core::xml::XmlObject& parsed);
// An nlog (also a bridge nlog), or with assertLog the nlog that an assert log carries: one text
// line per entry into lines, as a parser prints them, and the summary into parsed.
vesk::core::Status describeNlog(const Bytes& log, bool assertLog, vesk::core::xml::XmlObject& parsed,
                                std::string& lines);

}  // namespace quillon::simulator
