#pragma once

// The vocabulary the framework and the features share: verbs, the common command parts, the
// output-type names and the fixed pieces of the result renderings.

#include <string>

#include "vesk/interfaces/cli/cliframework/CommandSpec.h"

namespace cli::framework {

// Command vocabulary.
inline const std::string SUCCESS = "Success";
inline const std::string VERB_SHOW = "show";
inline const std::string VERB_START = "start";
inline const std::string VERB_CREATE = "create";
inline const std::string VERB_DUMP = "dump";
inline const std::string VERB_SET = "set";
inline const std::string VERB_LOAD = "load";
inline const std::string VERB_DELETE = "delete";
inline const std::string VERB_HELP = "help";
inline const std::string VERB_VERSION = "version";
inline const std::string VERB_RESET = "reset";
inline const std::string SOURCE_OPTION_NAME = "-source";

// Common parts: name, required, value rule, value required, description, short form, no value.
// A command holds at most one part of a name, so a feature picks one of each -source and
// -destination pair.
inline const CommandPart ALL_OPTION("-all", false, "", false, "Display all possible attributes.", "-a", true);
inline const CommandPart DISPLAY_OPTION("-display", false, "Property1,...", true,
                                        "Specify which attributes are displayed.", "-d", false);
inline const CommandPart WAIT_OPTION("-wait", false, "", false, "Wait for the command to finish before returning.",
                                     "-w", true);
inline const CommandPart FORCE_OPTION("-force", false, "", false, "Force the operation", "-f", true);
inline const CommandPart SILENT_OPTION("-silent", false, "", false, "Silent operation", "-s", true);
inline const CommandPart EXAMINE_OPTION("-examine", false, "", false, "Examine the source file", "-x", true);
inline const CommandPart SOURCE_OPTION(SOURCE_OPTION_NAME, false, "path", true, "Path to the source file.", "", false);
inline const CommandPart SOURCE_OPTION_REQUIRED(SOURCE_OPTION_NAME, true, "path", true, "Path to the source file.", "",
                                                false);
inline const CommandPart DESTINATION_OPTION("-destination", false, "path", true, "Path to the destination file.", "",
                                            false);
inline const CommandPart DESTINATION_OPTION_REQUIRED("-destination", true, "path", true,
                                                     "Path to the destination file.", "", false);
// The value rule is what help shows, not the list of accepted values (the option check has those).
inline const CommandPart OUTPUT_OPTION("-output", false, "text|nvmxml|json", true,
                                       "Change the output format. One of \"text\", \"nvmxml\" or \"json\".", "-o", false);
// All flags clear: a value given to -help is refused by the common option check instead.
inline const CommandPart HELP_OPTION("-help", false, "", false, "Display help for the command.", "-h", false);
inline const CommandPart VERB_PROPERTY("verb", false, "verb", true, "Commands with verb to show help on.", "", false);
inline const CommandPart NAME_PROPERTY("Name", false, "name", true, "Commands to show help on.", "", false);

// Result vocabulary.
inline const std::string NO_RESULTS = "No results";
inline const std::string ESX_HEADER =
    "<?xml version=\"1.0\"?><output xmlns=\"http://www.vmware.com/Products/ESX/5.0/esxcli/\">";
inline const std::string ESX_FOOTER = "</output>";
inline const std::string ESX_LIST_STRING = "<list type=\"string\">";
inline const std::string ESX_LIST_STRUCTURE = "<list type=\"structure\">";
inline const std::string ESX_LIST_END = "</list>";
inline const std::string ESX_STRING_START = "<string>";
inline const std::string ESX_STRING_END = "</string>";
inline const std::string ESX_STRUCTURE_KEYVALUE = "<structure typeName=\"KeyValue\">";
// formatString formats: the type name and the field name.
inline const std::string ESX_STRUCTURE_START = "<structure typeName=\"%s\">";
inline const std::string ESX_STRUCTURE_END = "</structure>";
inline const std::string ESX_FIELD_ATTRIBUTE_NAME = "<field name=\"Attribute Name\">";
inline const std::string ESX_FIELD_VALUE = "<field name=\"Value\">";
inline const std::string ESX_FIELD_START = "<field name=\"%s\">";
inline const std::string ESX_FIELD_END = "</field>";
inline const std::string OUTPUT_TEXT = "text";
inline const std::string OUTPUT_NVMXML = "nvmxml";
inline const std::string OUTPUT_ESX = "esx";
inline const std::string OUTPUT_JSON = "json";
inline const std::string OUTPUT_CSV = "csv";

// Element, member and row names of the renderings.
inline const std::string RESULT_TAG = "Result";
inline const std::string ERROR_TAG = "Error";
inline const std::string ERROR_DESCRIPTION_TAG = "Error_Description";
inline const std::string TYPE_TAG = "Type";
inline const std::string TRUE_VALUE = "true";
inline const std::string FALSE_VALUE = "false";
inline const std::string OBJECT_TAG = "Object";
inline const std::string DEFAULT_ROOT = "";
inline const std::string LIST_TAG = "List";

}  // namespace cli::framework
