#!/usr/bin/env python3
"""Writes the SSD feature's command table source from its two tables.

The command table (CLI/data/KorvoSSDCommands.tsv) holds the feature's own target parts and the
commands in the order the feature hands them out, each with its parts; the dispatch table
(CLI/data/KorvoSSDDispatch.tsv) holds the handler of each command identifier. A property is named
by a dictionary definition: the generator takes its XML name from the dictionary table, so a
property always carries the name under which the handlers look it up. The source defines what
CLI/KorvoSSDCommandTable.h declares.
"""

import argparse
import pathlib
import re
import sys

from status_catalogue import ESCAPES, TableError, write
from status_catalogue import unescape as catalogue_unescape
from status_catalogue import literal as catalogue_literal

COMMON_OPTIONS = {
    "-help": "framework::HELP_OPTION",
    "-force": "framework::FORCE_OPTION",
    "-all": "framework::ALL_OPTION",
    "-display": "framework::DISPLAY_OPTION",
    "-source": "framework::SOURCE_OPTION",
    "-destination": "framework::DESTINATION_OPTION",
}
VALUE_KINDS = {"value-required": (True, False), "value-optional": (False, False), "no-value": (False, True)}
VERBS = {"show", "set", "start", "stop", "load", "dump", "delete", "create", "attach", "detach", "reset"}
HANDLERS = {"showFeature", "setFeatureProperty", "runFeatureCommand", "eraseDevice", "manageNamespace", "showIdentify",
            "dumpLog", "parseTelemetryLog", "parsePersistentEventLog", "parseNlog", "startScan", "setLedActivity",
            "setTimestamp"}
LARGEST_ID = 101


def unescape(text):
    return catalogue_unescape(text, dict(ESCAPES, **{"\\n": "\n"}))


def literal(text):
    """A C string literal of the text; line breaks become \\n, other characters as the catalogues allow."""
    return '"' + "\\n".join(catalogue_literal(line)[1:-1] for line in text.split("\n")) + '"'


def read_dictionary(path):
    """Factory name to XML name, from the dictionary table's entry rows."""
    names = {}
    for line in path.read_text(encoding="utf-8").split("\n"):
        fields = line.split("\t")
        if fields[0] == "entry":
            names[fields[2]] = fields[3]
    return names


def rows(path):
    for number, line in enumerate(path.read_text(encoding="utf-8").split("\n"), start=1):
        if line and not line.startswith("#"):
            yield number, line.split("\t")


def flag(text, number):
    if text not in ("required", "optional"):
        raise TableError("line %d: expected required or optional, not %r" % (number, text))
    return text == "required"


def value_kind(text, number):
    if text not in VALUE_KINDS:
        raise TableError("line %d: expected one of %s" % (number, ", ".join(VALUE_KINDS)))
    return VALUE_KINDS[text]


def read_commands(path, dictionary):
    parts, keys, commands = [], {}, []
    for number, fields in rows(path):
        kind = fields[0]
        if kind == "part":
            if len(fields) != 7 or commands:
                raise TableError("line %d: a part has key, name, flag, rule, value kind and description, "
                                 "and stands before the commands" % number)
            key = fields[1]
            if key != "T%d" % (len(parts) + 1):
                raise TableError("line %d: the part keys run T1, T2, ... in order" % number)
            value_required, no_value = value_kind(fields[5], number)
            if no_value and fields[4]:
                raise TableError("line %d: a part that takes no value has no value rule" % number)
            keys[key] = len(parts)
            parts.append((fields[2], flag(fields[3], number), fields[4], value_required, unescape(fields[6]), no_value))
        elif kind == "command":
            if len(fields) != 5 or not re.fullmatch(r"\d+", fields[1]) or int(fields[1]) > LARGEST_ID:
                raise TableError("line %d: a command has an identifier up to %d, name, verb and description"
                                 % (number, LARGEST_ID))
            if fields[3] not in VERBS:
                raise TableError("line %d: unknown verb %r" % (number, fields[3]))
            commands.append({"id": int(fields[1]), "name": fields[2], "verb": fields[3],
                             "description": unescape(fields[4]), "targets": [], "options": [], "properties": []})
        elif kind in ("target", "option", "property"):
            if not commands:
                raise TableError("line %d: a %s belongs to a command" % (number, kind))
            command = commands[-1]
            if kind == "property":
                if len(fields) != 6 or fields[1] not in dictionary:
                    raise TableError("line %d: a property names a dictionary definition, flag, rule, value kind "
                                     "and description" % number)
                value_required, no_value = value_kind(fields[4], number)
                if no_value:
                    raise TableError("line %d: a property takes a value" % number)
                entry = (fields[1], dictionary[fields[1]], flag(fields[2], number), fields[3], value_required,
                         unescape(fields[5]))
                names = [p[1] for p in command["properties"]]
                target = command["properties"]
            else:
                if len(fields) != 2:
                    raise TableError("line %d: a %s names one part" % (number, kind))
                reference = fields[1]
                if reference in keys:
                    entry, name = "targetPart(%d)" % (keys[reference] + 1), parts[keys[reference]][0]
                elif kind == "option" and reference in COMMON_OPTIONS:
                    entry, name = COMMON_OPTIONS[reference], reference
                else:
                    raise TableError("line %d: unknown part %r" % (number, reference))
                target = command[kind + "s"]
                names = [n for _, n in target]
                entry = (entry, name)
            if entry[1] in names:
                raise TableError("line %d: the command lists %s twice" % (number, entry[1]))
            target.append(entry)
        else:
            raise TableError("line %d: unknown row kind %r" % (number, kind))
    return parts, commands


def read_dispatch(path, dictionary):
    entries = []
    for number, fields in rows(path):
        if fields == ["id", "handler", "argument", "definition"]:
            continue
        if len(fields) != 4 or not re.fullmatch(r"\d+", fields[0]) or int(fields[0]) > LARGEST_ID:
            raise TableError("line %d: expected identifier, handler, argument and definition" % number)
        identifier, handler, argument, definition = int(fields[0]), fields[1], fields[2], fields[3]
        if handler not in HANDLERS:
            raise TableError("line %d: unknown handler %r" % (number, handler))
        if (handler == "setFeatureProperty") != bool(definition) or (definition and definition not in dictionary):
            raise TableError("line %d: the generic set handler, and only it, names a dictionary definition" % number)
        if entries and entries[-1][0] >= identifier:
            raise TableError("line %d: identifiers ascend" % number)
        entries.append((identifier, handler, argument, definition))
    return entries


def source(parts, commands, dispatch, header):
    out = ["// Written by tools/korvossd_commands.py from the SSD feature's tables; change the tables, not this file.\n",
           '#include "%s"\n\n' % header,
           '#include <utility>\n\n#include "vesk/core/Attributes.h"\n#include "vesk/interfaces/cli/cliframework/HeaderConstants.h"\n\n',
           "namespace cli::korvossd {\n\nnamespace {\n\n",
           "struct PartRow {\n  const char* name;\n  bool required;\n  const char* valueRule;\n  bool valueRequired;\n"
           "  const char* description;\n  bool noValue;\n};\n\n",
           "constexpr PartRow partRows[] = {\n"]
    for name, required, rule, value_required, description, no_value in parts:
        out.append("    {%s, %s, %s, %s, %s, %s},\n" % (literal(name), str(required).lower(), literal(rule),
                                                      str(value_required).lower(), literal(description),
                                                      str(no_value).lower()))
    out.append("};\n\n}  // namespace\n\n")
    out.append("const framework::CommandPart& targetPart(std::size_t key) {\n"
               "  static const std::vector<framework::CommandPart> parts = [] {\n"
               "    std::vector<framework::CommandPart> built;\n"
               "    for (const PartRow& row : partRows) {\n"
               "      built.emplace_back(row.name, row.required, row.valueRule, row.valueRequired, row.description, \"\",\n"
               "                         row.noValue);\n"
               "    }\n"
               "    return built;\n"
               "  }();\n"
               "  return parts.at(key - 1);\n"
               "}\n\n")
    out.append("std::size_t targetPartCount() { return %d; }\n\n" % len(parts))
    out.append("void appendCommandSpecs(std::vector<framework::CommandSpec>& out) {\n")
    out.append("  out.reserve(out.size() + %d);\n" % len(commands))
    for command in commands:
        out.append("  {\n    framework::CommandSpec spec(%d, %s, %s,\n                               %s);\n"
                   % (command["id"], literal(command["name"]), literal(command["verb"]), literal(command["description"])))
        # Room for every part, and for the -output option the framework adds to each command.
        out.append("    spec.targets.reserve(%d);\n    spec.options.reserve(%d);\n    spec.properties.reserve(%d);\n"
                   % (len(command["targets"]), len(command["options"]) + 1, len(command["properties"])))
        for part, _ in command["targets"]:
            out.append("    spec.addTarget(%s);\n" % part)
        for part, _ in command["options"]:
            out.append("    spec.addOption(%s);\n" % part)
        for _, name, required, rule, value_required, description in command["properties"]:
            out.append("    spec.addProperty(%s, %s, %s, %s,\n                     %s);\n"
                       % (literal(name), str(required).lower(), literal(rule), str(value_required).lower(),
                          literal(description)))
        out.append("    out.push_back(std::move(spec));\n  }\n")
    out.append("}\n\n")
    out.append("const std::vector<PropertySource>& propertySources() {\n"
               "  static const std::vector<PropertySource> sources = {\n")
    for command in commands:
        for factory, name, *_ in command["properties"]:
            out.append("      {%d, %s, %s, &vesk::core::attributes::%s},\n"
                       % (command["id"], literal(command["verb"]), literal(name), factory))
    out.append("  };\n  return sources;\n}\n\n")
    out.append("namespace {\n\nconstexpr DispatchEntry dispatchTable[] = {\n")
    for identifier, handler, argument, definition in dispatch:
        pointer = "&vesk::core::attributes::%s" % definition if definition else "nullptr"
        out.append("    {%d, Handler::%s, %s, %s},\n" % (identifier, handler, literal(argument), pointer))
    out.append("};\n\n}  // namespace\n\n")
    out.append("const DispatchEntry* findDispatchEntry(std::uint32_t id) {\n"
               "  for (const DispatchEntry& entry : dispatchTable) {\n"
               "    if (entry.id == id) return &entry;\n"
               "  }\n"
               "  return nullptr;\n"
               "}\n\n")
    out.append("}  // namespace cli::korvossd\n")
    return "".join(out)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--commands", required=True, type=pathlib.Path)
    parser.add_argument("--dispatch", required=True, type=pathlib.Path)
    parser.add_argument("--dictionary", required=True, type=pathlib.Path)
    parser.add_argument("--header", required=True, help="include path of the header the source defines")
    parser.add_argument("--source", required=True, type=pathlib.Path, help="the source file to write")
    args = parser.parse_args()
    try:
        dictionary = read_dictionary(args.dictionary)
        parts, commands = read_commands(args.commands, dictionary)
        dispatch = read_dispatch(args.dispatch, dictionary)
        text = source(parts, commands, dispatch, args.header)
    except (TableError, OSError, UnicodeDecodeError) as error:
        sys.exit("korvossd_commands.py: %s" % error)
    write(args.source, text)


if __name__ == "__main__":
    main()
