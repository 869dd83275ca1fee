/*
 * Checks a table of ready-made attribute definitions, as a whole and row by row. The whole-table
 * tests walk the dictionary, call an entry's factory and compare names, types, descriptions and
 * counts with literals held here, so adding, removing or retyping a definition means changing
 * those literals too. The row tests list factories beside the texts they must give and pass the
 * rows to one shared checker. The rest pin what happens when definitions meet: how two compare,
 * whether changing one affects a later call, and which one survives in a map. The tests share no
 * changing state, so their order is free.
 */
#include "vesk/core/Attributes.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "vesk/core/AttributeMap.h"
#include "vesk/core/Strings.h"

namespace {

namespace attrs = vesk::core::attributes;
using vesk::core::Attribute;
using Section = attrs::Section;

// One row of the tables below: a factory and the texts its result must bear. Rows are
// brace-initialised by position, so a new field must go at the end or be added to the rows of both
// tables.
struct Expected {
  // A plain function pointer, so the definition is built when the row is checked and not when the
  // table is set up.
  Attribute (*make)();
  // The XML name, which may differ from the factory's: WindowsServicePack gives "Windows Service
  // Pack", and Temperature_sint32 gives "Temperature".
  std::string name;
  // Compared character by character, so leading blanks, full stops and odd capitals count.
  std::string displayName;
  // The value type as text. It tells apart definitions that share an XML name, such as Temperature
  // with "uint16" and Temperature_sint32 with "sint32".
  std::string type;
  std::string description;
};

// Calls the factory once and compares the parts one by one. The checks are EXPECT and not ASSERT,
// so a wrong text does not hide further mismatches in the same row or in the rows after it.
void expectDefinition(const Expected& expected) {
  const Attribute definition = expected.make();
  EXPECT_EQ(definition.getName(), expected.name);
  // The name is streamed from here on because the rows of a table all fail at the same source
  // line; without it a message would not tell which row was wrong. The name check above needs no
  // such help, as its message prints both names.
  EXPECT_EQ(definition.getDisplayName(), expected.displayName) << expected.name;
  EXPECT_EQ(definition.getType(), expected.type) << expected.name;
  EXPECT_EQ(definition.getDescription(), expected.description) << expected.name;
  // Size 0 means that the definition carries no value yet: a factory describes an attribute and
  // leaves the value to its caller.
  EXPECT_EQ(definition.getSize(), 0u) << expected.name;
}

// Counts entries in two ways: 551 factories, but 531 XML names, so 20 entries are further
// definitions of a name already in use. It also demands that no two names differ just in letter
// case, because attribute equality ignores the case of names and would take such a pair with the
// same type for one attribute.
TEST(AttributeDictionary, HoldsEveryDefinitionOnceWithCaseDistinctNames) {
  // ASSERT ends the test here on a wrong total, as the later counts would then be wrong as well.
  ASSERT_EQ(attrs::dictionary.size(), 551u);
  std::set<std::string> factories;
  std::set<std::string> names;
  // Maps the lower-case form of a name to the spelling that was met first.
  std::map<std::string, std::string> namesByLowerCase;
  for (const auto& entry : attrs::dictionary) {
    // insert reports false in second when the factory name was already there, so a duplicate fails
    // at once and is named.
    EXPECT_TRUE(factories.insert(entry.factory).second) << entry.factory;
    const std::string name = entry.make().getName();
    // Repeated names are expected here and simply collapse in the set; the total is checked after
    // the loop.
    names.insert(name);
    std::string lower = name;
    // The parameter is unsigned char because std::tolower is undefined for negative values, which
    // a plain char can hold.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    // emplace leaves an existing entry alone and returns it, so known points to the first spelling
    // whether or not this call added anything.
    const auto [known, added] = namesByLowerCase.emplace(lower, name);
    // A name that returns in the same spelling passes, as with both Temperature definitions. A
    // second spelling such as "temperature" would find "Temperature" stored under the same key and
    // fail.
    EXPECT_TRUE(added || known->second == name) << name << " and " << known->second;
  }
  EXPECT_EQ(names.size(), 531u);
}

// A factory bears its XML name without blanks; a further definition of that name adds "_" and its
// type when the type is new for the name, else "_" and its place among the name's definitions.
// The identity section defines each XML name once.
TEST(AttributeDictionary, FactoriesAreNamedByXmlNameTypeAndPlace) {
  // For an XML name, the types of its definitions met so far, in dictionary order. The vector's
  // length gives the place of the next one, so the expected factory names depend on the order of
  // the dictionary.
  std::map<std::string, std::vector<std::string>> earlierTypes;
  for (const auto& entry : attrs::dictionary) {
    const Attribute definition = entry.make();
    const std::string name = definition.getName();
    std::string base;
    // Keeps letters and digits and drops the rest, which turns "Windows Service Pack" into
    // "WindowsServicePack", a valid C++ identifier.
    for (const char c : name) {
      if (std::isalnum(static_cast<unsigned char>(c))) base += c;
    }
    // Lets the one name with blanks through; for the others, stripping must change nothing. A new
    // XML name with a blank, dash or underscore fails here until it is excepted too.
    if (name != "Windows Service Pack") {
      EXPECT_EQ(base, name) << "XML name with other characters";
    }
    // A reference, so the push_back below reaches the map. operator[] creates an empty vector for
    // a name seen for the first time.
    std::vector<std::string>& types = earlierTypes[name];
    // The map covers all sections, so this also fails when an identity entry comes after a
    // definition of the same name in another section. Identity entries must therefore precede
    // their namesakes.
    EXPECT_FALSE(entry.section == Section::identity && !types.empty()) << name << " defined twice";
    std::string expected = base;
    if (!types.empty()) {
      // The search must run before this definition's own type is stored; afterwards the type would
      // be found each time and no factory would get a type suffix.
      const bool newType = std::find(types.begin(), types.end(), definition.getType()) == types.end();
      // With "uint16" stored for Temperature, a "sint32" definition is new and gives
      // Temperature_sint32. With "boolean" stored for EDriveSupported, another "boolean" is not
      // new, so the place counts: 1 + 1 gives EDriveSupported_2. The place includes definitions of
      // other types, so a repeated type in third position would end in "_3".
      expected += "_" + (newType ? definition.getType() : std::to_string(types.size() + 1));
    }
    types.push_back(definition.getType());
    EXPECT_EQ(entry.factory, expected);
  }
}

// Collects the descriptions that are not empty and compares the whole collection, so a lost
// description and an unexpected new one both fail. The key is the factory name, since the XML name
// "Temperature" belongs to two of the three and would merge them.
TEST(AttributeDictionary, EveryDefinitionIsEmptyAndOnlyThreeCarryADescription) {
  std::map<std::string, std::string> descriptions;
  for (const auto& entry : attrs::dictionary) {
    const Attribute definition = entry.make();
    EXPECT_EQ(definition.getSize(), 0u) << entry.factory;
    if (!definition.getDescription().empty()) descriptions[entry.factory] = definition.getDescription();
  }
  const std::map<std::string, std::string> expected{
      {"Temperature", "Celsius"}, {"Temperature_sint32", "Celsius"}, {"DurationBase", "Milliseconds"}};
  EXPECT_EQ(descriptions, expected);
}

// Tallies the types in each section. The expected numbers add up to 212 for identity, 184 for
// settings and 155 for statistics, together the 551 entries of the first test; a change to the
// dictionary has to keep both in step.
TEST(AttributeDictionary, ValueTypeCountsPerSection) {
  // A type that a section lacks must be left out and not listed with 0, because the tally never
  // creates an entry for it and the maps would then differ.
  const std::map<Section, std::map<std::string, int>> expected{
      {Section::identity,
       {{"boolean", 88}, {"string", 38}, {"uint16", 32}, {"uint32", 18}, {"uint8", 11}, {"sint32", 10},
        {"bytepointer", 6}, {"uint64", 6}, {"double", 1}, {"uint128", 1}, {"sint64", 1}}},
      {Section::settings,
       {{"uint32", 40}, {"boolean", 38}, {"uint8", 31}, {"uint16", 30}, {"string", 22}, {"hexValue", 10},
        {"uint64", 8}, {"list_uint64", 2}, {"sint32", 1}, {"vectorOfStrings", 1}, {"vectorOfPayloads", 1}}},
      {Section::statistics,
       {{"boolean", 43}, {"string", 33}, {"uint32", 24}, {"uint64", 22}, {"uint16", 17}, {"uint8", 6},
        {"vectorOfStrings", 3}, {"bytepointer", 2}, {"sint32", 2}, {"list_uint64", 1}, {"sint8", 1},
        {"sint16", 1}}},
  };
  std::map<Section, std::map<std::string, int>> counted;
  // operator[] starts a missing section as an empty map and a missing type at 0, so the increment
  // needs no check for a first occurrence.
  for (const auto& entry : attrs::dictionary) ++counted[entry.section][entry.make().getType()];
  EXPECT_EQ(counted, expected);
}

// Pins texts that a tidy-up could easily alter: a leading blank before "NVMe 1.4 or greater" but
// none before "NVMe 1.3 or greater", a closing full stop, uneven capitals, and display names that
// say something other than the XML name, such as "Marketing String" for ProductFamily.
TEST(AttributeDictionary, IrregularTextsAreKeptAsData) {
  // Definitions that share a name stand side by side where their texts differ: NativeMaxLBA reads
  // "Native Maximum LBA" and NativeMaxLBA_2 reads "Native Max LBA", with name and type alike.
  // Swapping the two factories would show up here, while the equality operator could not tell them
  // apart.
  const std::vector<Expected> rows{
      {&attrs::NVMe1Point4OrGreater, "NVMe1Point4OrGreater", " NVMe 1.4 or greater", "boolean", ""},
      {&attrs::NVMe1Point3OrGreater, "NVMe1Point3OrGreater", "NVMe 1.3 or greater", "boolean", ""},
      {&attrs::OCP2Point0OrGreater, "OCP2Point0OrGreater", "OCP 2.0 or Greater", "boolean", ""},
      {&attrs::QRXPCIeIdSwitchSupport, "QRXPCIeIdSwitchSupport", "QRX PCIe Id Switch Support.", "boolean", ""},
      {&attrs::KorvoRAID, "KorvoRAID", "Korvo RAID", "boolean", ""},
      {&attrs::TyvonPath, "TyvonPath", "TyvonPath", "string", ""},
      {&attrs::EDriveSupported, "EDriveSupported", "eDrive Supported", "boolean", ""},
      {&attrs::EDriveSupported_2, "EDriveSupported", "EDrive Supported", "boolean", ""},
      {&attrs::SMARTSelfTestSupported, "SMARTSelfTestSupported", "SMART Self-Test Supported", "boolean", ""},
      {&attrs::ProductFamily, "ProductFamily", "Marketing String", "string", ""},
      {&attrs::EnduranceGroupAvailSpareCapacityThresholdWarning, "EnduranceGroupAvailSpareCapacityThresholdWarning",
       "The available spare capacity of one or more Endurance Groups has fallen below the threshold.", "boolean", ""},
      {&attrs::AvailableSpare, "AvailableSpare",
       "Available Spare Normalized percentage of the remaining spare capacity available", "uint8", ""},
      {&attrs::AvailableSpare_2, "AvailableSpare", "Available Spare", "uint8", ""},
      {&attrs::EstimatedOverwriteTime, "EstimatedOverwriteTime", "Estimated Overwrite time (seconds)", "uint32", ""},
      {&attrs::ClearCounter, "ClearCounter", "Clear PCIeCorrectable Counter", "boolean", ""},
      {&attrs::file, "file", "file", "string", ""},
      {&attrs::Temperature, "Temperature", "Temperature", "uint16", "Celsius"},
      {&attrs::Temperature_sint32, "Temperature", "Temperature", "sint32", "Celsius"},
      {&attrs::DurationBase, "DurationBase", "Duration Base", "uint32", "Milliseconds"},
      {&attrs::Status, "Status", "Sanitize Operation Status", "string", ""},
      {&attrs::Status_uint64, "Status", "Status", "uint64", ""},
      {&attrs::MaxStreamsLimit, "MaxStreamsLimit", " Max Streams Limit", "uint16", ""},
      {&attrs::WindowsServicePack, "Windows Service Pack", "Windows Service Pack", "string", ""},
      {&attrs::SkipMembers, "SkipMembers", "Skip member Components", "boolean", ""},
      {&attrs::HMCEnabled, "HMCEnabled", "Is Host Memory Cache enabled", "boolean", ""},
      {&attrs::NativeMaxLBA, "NativeMaxLBA", "Native Maximum LBA", "uint64", ""},
      {&attrs::NativeMaxLBA_2, "NativeMaxLBA", "Native Max LBA", "uint64", ""},
      {&attrs::MediaErrors, "MediaErrors", "Media Errors", "hexValue", ""},
      {&attrs::AdditionalModuleDirs, "AdditionalModuleDirs", "Additional Module Directories", "vectorOfStrings", ""},
      {&attrs::Scan, "Scan", "Scan", "boolean", ""},
  };
  for (const Expected& row : rows) expectDefinition(row);
}

// Two definitions are equal when name and type agree. The pairs cover the combinations: same name
// with another type, same name and type, a definition with itself, and two names of one type.
TEST(AttributeDictionary, EqualityComparesNameIgnoringCaseAndTypeExactly) {
  struct Pair {
    Attribute (*first)();
    Attribute (*second)();
    bool equal;
  };
  // The pairs with a "_2" factory are equal although their display names differ, for example
  // "Mode" against "Read Only Write Mode", so the display name has no part in equality.
  // SerialNumber and ModelNumber are both "string" and still differ, so the type alone is not
  // enough.
  const std::vector<Pair> pairs{
      {&attrs::MaximumLBA, &attrs::MaximumLBA_string, false},
      {&attrs::NativeMaxLBA, &attrs::NativeMaxLBA_2, true},
      {&attrs::Type, &attrs::Type_uint8, false},
      {&attrs::Mode, &attrs::Mode_2, true},
      {&attrs::ShowAll, &attrs::ShowAll_boolean, false},
      {&attrs::AvailableSpare, &attrs::AvailableSpare_2, true},
      {&attrs::EDriveSupported, &attrs::EDriveSupported_2, true},
      {&attrs::Temperature, &attrs::Temperature_sint32, false},
      {&attrs::Capacity, &attrs::Capacity_uint64, false},
      {&attrs::SerialNumber, &attrs::SerialNumber, true},
      {&attrs::SerialNumber, &attrs::ModelNumber, false},
  };
  for (const Pair& pair : pairs) {
    const Attribute first = pair.first();
    EXPECT_EQ(first == pair.second(), pair.equal) << first.getName() << " " << pair.second().getType();
    // Checks != on its own, so that the two operators cannot drift apart.
    EXPECT_EQ(first != pair.second(), !pair.equal) << first.getName();
  }
}

// Changes the value and description of one result, then calls the factory again. A factory that
// handed out shared state would let one caller's value leak into the definition that the next
// caller gets.
TEST(AttributeDictionary, EachCallBuildsAFreshDefinition) {
  Attribute given = attrs::SerialNumber();
  // Wrapped in std::string so that the argument is a string object and not a character pointer,
  // which overload or template resolution could treat differently.
  given.setValue(std::string("X1"));
  given.setDescription("changed");
  const Attribute fresh = attrs::SerialNumber();
  EXPECT_EQ(fresh.getSize(), 0u);
  EXPECT_EQ(fresh.getDescription(), "");
  // A definition with a description of its own must still show it after another definition's
  // description was overwritten.
  EXPECT_EQ(attrs::Temperature().getDescription(), "Celsius");
}

// The map is keyed by XML name alone, so it is coarser than equality: definitions of one name but
// different types are unequal, yet the second takes the place of the first. Code that needs both
// types of a name cannot hold them in one map.
TEST(AttributeDictionary, DefinitionsSharingAnXmlNameShareAMapKey) {
  struct Case {
    Attribute (*first)();
    Attribute (*second)();
    std::string name;
    // The type of the second definition, which is the one that must remain.
    std::string type;
  };
  const std::vector<Case> cases{
      {&attrs::PowerCycles, &attrs::PowerCycles_string, "PowerCycles", "string"},
      {&attrs::LBA, &attrs::LBA_list_uint64, "LBA", "list_uint64"},
  };
  for (const Case& c : cases) {
    vesk::core::AttributeMap map;
    map.setAttribute(c.first());
    map.setAttribute(c.second());
    // ASSERT guards the lines below: on an empty map begin() equals end() and must not be
    // dereferenced.
    ASSERT_EQ(map.size(), 1u) << c.name;
    EXPECT_EQ(map.begin()->first, c.name);
    // The stored type shows that the later definition replaced the earlier one as a whole. After
    // PowerCycles and then PowerCycles_string the type is "string".
    EXPECT_EQ(map.begin()->second.getType(), c.type);
  }
}

// The definitions that the framework, the program and the device model build requests from.
TEST(AttributeDictionary, DefinitionsCalledByOtherLayers) {
  // A suffix in the factory name matters here: Capacity_uint64, LBAFormat_uint8,
  // ProtectionInformation_uint8 and ShowAll_boolean stand for the later definition of their name,
  // and the plain factory gives another type. Where both are listed, as with Type and Type_uint8,
  // both are pinned. Some rows, such as ClearCounter and DurationBase, also stand in the table of
  // irregular texts, so a change to them has to be made in both places.
  const std::vector<Expected> rows{
      {&attrs::Action, "Action", "Action", "string", ""},
      {&attrs::AdditionalModuleDirs, "AdditionalModuleDirs", "Additional Module Directories", "vectorOfStrings", ""},
      {&attrs::AggregationThreshold, "AggregationThreshold", "Aggregation Threshold", "uint32", ""},
      {&attrs::AggregationTime, "AggregationTime", "Aggregation Time", "uint32", ""},
      {&attrs::AllowUnrestrictedExit, "AllowUnrestrictedExit", "Allow Unrestricted Exit", "boolean", ""},
      {&attrs::Assert, "Assert", "Assert", "boolean", ""},
      {&attrs::BinaryFilePath, "BinaryFilePath", "Binary File Path", "string", ""},
      {&attrs::Capacity_uint64, "Capacity", "Capacity", "uint64", ""},
      {&attrs::ClearCounter, "ClearCounter", "Clear PCIeCorrectable Counter", "boolean", ""},
      {&attrs::CommandResultQuietXml, "CommandResultQuietXml", "Command Result Quiet Xml", "boolean", ""},
      {&attrs::CommitAction, "CommitAction", "Commit Action", "uint8", ""},
      {&attrs::ControllerNamespaceStructure, "ControllerNamespaceStructure", "Controller Namespace Structure", "uint8", ""},
      {&attrs::Count, "Count", "Count", "uint64", ""},
      {&attrs::CSMI, "CSMI", "CSMI", "boolean", ""},
      {&attrs::DataArea, "DataArea", "Data Area Number", "uint16", ""},
      {&attrs::DataDirection, "DataDirection", "Data Direction", "string", ""},
      {&attrs::DataIn, "DataIn", "Data In", "boolean", ""},
      {&attrs::DataIntegrityScan, "DataIntegrityScan", "Data Integrity Scan", "boolean", ""},
      {&attrs::DataOut, "DataOut", "Data Out", "boolean", ""},
      {&attrs::DevicePath, "DevicePath", "Device Path", "string", ""},
      {&attrs::DeviceStatus, "DeviceStatus", "Device Status", "string", ""},
      {&attrs::DirectoryPath, "DirectoryPath", "DirectoryPath", "string", ""},
      {&attrs::DSSDPowerState, "DSSDPowerState", "DSSD Power State In Watts", "string", ""},
      {&attrs::DurationBase, "DurationBase", "Duration Base", "uint32", "Milliseconds"},
      {&attrs::DWORD10, "DWORD10", "DWORD10", "uint32", ""},
      {&attrs::DWORD11, "DWORD11", "DWORD11", "uint32", ""},
      {&attrs::DWORD12, "DWORD12", "DWORD12", "uint32", ""},
      {&attrs::DWORD13, "DWORD13", "DWORD13", "uint32", ""},
      {&attrs::DWORD14, "DWORD14", "DWORD14", "uint32", ""},
      {&attrs::DWORD15, "DWORD15", "DWORD15", "uint32", ""},
      {&attrs::Enable, "Enable", "Enable", "boolean", ""},
      {&attrs::ErrorInjectionEntries, "ErrorInjectionEntries", "Error Injection Data Structure Entries", "string", ""},
      {&attrs::ErrorInjectionEntryFile, "ErrorInjectionEntryFile", "Error Injection Entry File", "string", ""},
      {&attrs::ErrorString, "ErrorString", "Error String", "string", ""},
      {&attrs::FeatureId, "FeatureId", "Feature Id", "uint8", ""},
      {&attrs::file, "file", "file", "string", ""},
      {&attrs::Firmware, "Firmware", "Firmware", "string", ""},
      {&attrs::FirmwareActivationNoticesConfiguration, "FirmwareActivationNoticesConfiguration", "Firmware Activation Notices Configuration", "boolean", ""},
      {&attrs::FirmwareFile, "FirmwareFile", "Firmware File", "string", ""},
      {&attrs::FirmwareSlot, "FirmwareSlot", "Firmware Slot", "uint8", ""},
      {&attrs::Force, "Force", "Force", "boolean", ""},
      {&attrs::FormatOffMultiplier, "FormatOffMultiplier", "Format Off Multiplier", "uint32", ""},
      {&attrs::FormatOnMultiplier, "FormatOnMultiplier", "Format On Multiplier", "uint32", ""},
      {&attrs::FullScan, "FullScan", "Full Scan", "boolean", ""},
      {&attrs::Group, "Group", "Group", "string", ""},
      {&attrs::HostInitiated, "HostInitiated", "Host Initiated", "boolean", ""},
      {&attrs::ID, "ID", "ID", "string", ""},
      {&attrs::IdleState, "IdleState", "Idle State", "string", ""},
      {&attrs::IncludeNVMeSmartHealthLog, "IncludeNVMeSmartHealthLog", "Include NVMe Smart Health Log", "boolean", ""},
      {&attrs::IncludeOS, "IncludeOS", "Include OS", "boolean", ""},
      {&attrs::IncludeSystemInfo, "IncludeSystemInfo", "Include System Info", "boolean", ""},
      {&attrs::Index, "Index", "Index", "sint32", ""},
      {&attrs::InputConfiguration, "InputConfiguration", "Input Configuration", "string", ""},
      {&attrs::InputDataFile, "InputDataFile", "Input Data File", "string", ""},
      {&attrs::InputFile, "InputFile", "Input File", "string", ""},
      {&attrs::IoOffMultiplier, "IoOffMultiplier", "I/O Off Multiplier", "uint32", ""},
      {&attrs::IoOnMultiplier, "IoOnMultiplier", "I/O On Multiplier", "uint32", ""},
      {&attrs::Lane, "Lane", "Lane", "uint16", ""},
      {&attrs::LatencyStatisticsForReadCommands, "LatencyStatisticsForReadCommands", "Latency Statistics For Read Commands", "boolean", ""},
      {&attrs::LatencyTrackingEnabled, "LatencyTrackingEnabled", "Latency Tracking Enabled", "boolean", ""},
      {&attrs::LBAFormat_uint8, "LBAFormat", "LBA Format", "uint8", ""},
      {&attrs::List, "List", "List", "boolean", ""},
      {&attrs::LogId, "LogId", "Log Id", "uint32", ""},
      {&attrs::LogName, "LogName", "Log Name", "string", ""},
      {&attrs::LogPageOffset, "LogPageOffset", "Log Page Offset", "uint64", ""},
      {&attrs::LogSpecificField, "LogSpecificField", "Log Specific Field", "uint8", ""},
      {&attrs::MaximumLBA, "MaximumLBA", "Maximum LBA", "uint64", ""},
      {&attrs::MaximumLBA_string, "MaximumLBA", "Maximum LBA", "string", ""},
      {&attrs::MetadataSettings, "MetadataSettings", "Metadata Settings", "uint8", ""},
      {&attrs::Mode, "Mode", "Read Only Write Mode", "string", ""},
      {&attrs::Mode_2, "Mode", "Mode", "string", ""},
      {&attrs::ModelNumber, "ModelNumber", "Model Number", "string", ""},
      {&attrs::MultiComponentDevice, "MultiComponentDevice", "Multi Component Device", "boolean", ""},
      {&attrs::MultiPathIoCapabilities, "MultiPathIoCapabilities", "Multi Path IO Capabilities", "uint8", ""},
      {&attrs::NamespaceAttributeNoticesConfiguration, "NamespaceAttributeNoticesConfiguration", "Namespace Attribute Notices Configuration", "boolean", ""},
      {&attrs::NamespaceId, "NamespaceId", "NamespaceId", "uint32", ""},
      {&attrs::NamespaceSpecific, "NamespaceSpecific", "Namespace Specific", "boolean", ""},
      {&attrs::NewContext, "NewContext", "NewContext", "boolean", ""},
      {&attrs::NoDeallocateAfterSanitize, "NoDeallocateAfterSanitize", "No Deallocate After Sanitize", "boolean", ""},
      {&attrs::NumDWORDs, "NumDWORDs", "NumDWORDs", "uint16", ""},
      {&attrs::NVMeControllerID, "NVMeControllerID", "NVMe Controller ID", "uint16", ""},
      {&attrs::Opcode, "Opcode", "Opcode", "uint8", ""},
      {&attrs::OverwriteInvertPattern, "OverwriteInvertPattern", "Overwrite Invert Pattern", "boolean", ""},
      {&attrs::OverwritePassCount, "OverwritePassCount", "Overwrite Pass Count", "uint8", ""},
      {&attrs::OverwritePattern, "OverwritePattern", "Overwrite Pattern", "uint32", ""},
      {&attrs::Path, "Path", "Path", "string", ""},
      {&attrs::PELFilePath, "PELFilePath", "PELFilePath", "string", ""},
      {&attrs::PhysicalSize, "PhysicalSize", "Physical Size", "sint64", ""},
      {&attrs::PLPCheckInterval, "PLPCheckInterval", "PLP Health Check Interval", "string", ""},
      {&attrs::PNPString, "PNPString", "PNP String", "string", ""},
      {&attrs::PowerGovernorMode, "PowerGovernorMode", "Power Governor Mode", "uint32", ""},
      {&attrs::ProtectionInformation_uint8, "ProtectionInformation", "Protection Information", "uint8", ""},
      {&attrs::PSID, "PSID", "PSID", "string", ""},
      {&attrs::RAIDMember, "RAIDMember", "RAID Member", "boolean", ""},
      {&attrs::ReadScan, "ReadScan", "Read Scan", "boolean", ""},
      {&attrs::RecoveryType, "RecoveryType", "Recovery Type", "string", ""},
      {&attrs::RetainAsynchronousEvent, "RetainAsynchronousEvent", "Retain Asynchronous Event", "boolean", ""},
      {&attrs::ReturnImmediately, "ReturnImmediately", "Return Immediately", "boolean", ""},
      {&attrs::SanitizeAction, "SanitizeAction", "Sanitize Action", "uint8", ""},
      {&attrs::SASAddress, "SASAddress", "SAS Address", "bytepointer", ""},
      {&attrs::Save, "Save", "Save", "boolean", ""},
      {&attrs::Scan, "Scan", "Scan", "boolean", ""},
      {&attrs::SCSIPortNumber, "SCSIPortNumber", "SCSI Port Number", "sint32", ""},
      {&attrs::SectorDataSize, "SectorDataSize", "Sector Size Of Just Data (no Metadata)", "uint32", ""},
      {&attrs::SectorSize, "SectorSize", "Sector Size", "uint32", ""},
      {&attrs::SecureEraseSetting, "SecureEraseSetting", "Secure Erase Setting", "uint8", ""},
      {&attrs::Select, "Select", "Select", "uint8", ""},
      {&attrs::SerialNumber, "SerialNumber", "Serial Number", "string", ""},
      {&attrs::SetGetType, "SetGetType", "SetGetType", "string", ""},
      {&attrs::ShowAll_boolean, "ShowAll", "Show All", "boolean", ""},
      {&attrs::Size, "Size", "Size", "uint64", ""},
      {&attrs::SkipMembers, "SkipMembers", "Skip member Components", "boolean", ""},
      {&attrs::SMARTHealthCriticalWarningsConfiguration, "SMARTHealthCriticalWarningsConfiguration", "SMART Health Critical Warnings Configuration", "uint8", ""},
      {&attrs::SMBusAddress, "SMBusAddress", "SM Bus Address", "uint32", ""},
      {&attrs::SMBusSelector, "SMBusSelector", "SM Bus Address Selector", "uint8", ""},
      {&attrs::StartForceFlush, "StartForceFlush", "Start Force Flush", "boolean", ""},
      {&attrs::StartLBA, "StartLBA", "Starting LBA", "uint64", ""},
      {&attrs::StoreLogs, "StoreLogs", "Store Logs", "boolean", ""},
      {&attrs::TelemetryBinaryFilePath, "TelemetryBinaryFilePath", "Telemetry Binary File Path", "string", ""},
      {&attrs::TelemetryLogNoticesConfiguration, "TelemetryLogNoticesConfiguration", "Telemetry Log Notices Configuration", "boolean", ""},
      {&attrs::TempThreshold, "TempThreshold", "Temperature Threshold", "sint32", ""},
      {&attrs::TestType, "TestType", "Test Type", "string", ""},
      {&attrs::Timeout, "Timeout", "Timeout", "uint32", ""},
      {&attrs::Timestamp, "Timestamp", "Timestamp", "uint64", ""},
      {&attrs::ToolName, "ToolName", "Tool Full Name", "string", ""},
      {&attrs::ToolVersion, "ToolVersion", "Tool Version", "string", ""},
      {&attrs::TransferBytes, "TransferBytes", "Transfer Bytes", "uint32", ""},
      {&attrs::Type, "Type", "Type", "string", ""},
      {&attrs::Type_uint8, "Type", "Type", "uint8", ""},
      {&attrs::VendorUniqueIdentifyPayload, "VendorUniqueIdentifyPayload", "Vendor Unique Identify Payload", "bytepointer", ""},
  };
  for (const Expected& row : rows) expectDefinition(row);
}

}  // namespace
