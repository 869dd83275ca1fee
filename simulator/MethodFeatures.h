#pragma once

#include <cstdint>
#include <string>

#include "simulator/Exchange.h"

// The stand-in's answers to the requests that run an operation on drives (method requests), one
// unit per subject; addMethodFeatures registers them all. An answer checks every addressed drive
// before it changes one, so a refused request changes nothing.
namespace quillon::simulator::method {

using vesk::core::Status;
using vesk::core::xml::XmlObject;

constexpr char methodType[] = "Method";
constexpr char propertiesType[] = "GetProperties";
constexpr char trueText[] = "True";
constexpr char falseText[] = "False";

void addFirmwareFeatures(FeatureHandlers& handlers);
void addSelfTestFeatures(FeatureHandlers& handlers);
void addNVMeLogFeatures(FeatureHandlers& handlers);
void addNVMeFeatureCommands(FeatureHandlers& handlers);

bool isTrueValue(const Drive& drive, const std::string& name);

// An operation that changes drives needs them named: "No device selected." otherwise.
Status requireNamedDrives(const Exchange& exchange);

// The drive's object in the reply's output: "Korvo SSD" keyed by the drive's index.
XmlObject& driveObject(Exchange& exchange, const Drive& drive);
// The drive's object with the status of a completed operation.
XmlObject& reportDone(Exchange& exchange, const Drive& drive);

// A number as the tool writes it: decimal digits, or hexadecimal text with or without "0x".
// False for any other text and for a number above `maximum`.
bool readNumber(const std::string& text, std::uint64_t maximum, std::uint64_t& number);
// The drive's value as a number; `fallback` when it has none or it is no number.
std::uint64_t numberValue(const Drive& drive, const std::string& name, std::uint64_t fallback);

// A firmware slot's number, and the drive's active one; 0 when the record or drive holds none.
std::uint64_t slotNumber(const Record& slot);
std::uint64_t activeSlot(const Drive& drive);

// The text of a number as hexadecimal with its "0x" and at least `digits` digits.
std::string hexText(std::uint64_t number, int digits);

}  // namespace quillon::simulator::method
