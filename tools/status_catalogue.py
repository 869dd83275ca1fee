#!/usr/bin/env python3
"""Writes a status catalogue's header and source from its table.

The table is tab-separated with the columns code, category, factory and message. A message may
hold \\t (a tab) and \\\\ (a backslash), and {name} for a text constant that the source takes from
one of the --include headers. An empty factory column names the factory after the message: the
first sentence, without apostrophes, cut into words at everything but letters and digits, the
articles dropped, at most eight words, camel case; a name that an earlier entry already has gets
the entry's code appended.
"""

import argparse
import pathlib
import re
import sys

ARTICLES = {"a", "an", "the"}
RESERVED = {"catalogue", "makeStatus"}
KEYWORDS = set("""alignas alignof and and_eq asm auto bitand bitor bool break case catch char char16_t
char32_t class compl const constexpr const_cast continue decltype default delete do double
dynamic_cast else enum explicit export extern false float for friend goto if inline int long mutable
namespace new noexcept not not_eq nullptr operator or or_eq private protected public register
reinterpret_cast return short signed sizeof static static_assert static_cast struct switch template
this thread_local throw true try typedef typeid typename union unsigned using virtual void volatile
wchar_t while xor xor_eq""".split())
CONSTANT = re.compile(r"\{([A-Za-z_][A-Za-z0-9_]*)\}")


class TableError(Exception):
    pass


ESCAPES = {"\\t": "\t", "\\\\": "\\"}


def unescape(text, escapes=ESCAPES):
    """The text with each escape pair of the table (by default \\t and \\\\) replaced."""
    out, i = [], 0
    while i < len(text):
        if text[i] == "\\":
            pair = text[i:i + 2]
            if pair not in escapes:
                raise TableError("unknown escape " + repr(pair))
            out.append(escapes[pair])
            i += 2
        else:
            out.append(text[i])
            i += 1
    return "".join(out)


def name_from_message(message):
    end = re.search(r"[.?!] ", message)
    sentence = message[:end.start()] if end else message
    words = [w for w in re.split(r"[^A-Za-z0-9]+", sentence.replace("'", "")) if w]
    words = [w for w in words if w.lower() not in ARTICLES][:8]
    if not words:
        raise TableError("no words to name the entry: " + repr(message))
    first = words[0]
    first = first.lower() if re.fullmatch(r"[A-Z0-9]+", first) else first[0].lower() + first[1:]
    return first + "".join(w[0].upper() + w[1:] for w in words[1:])


def table_rows(path, columns):
    """The rows of a tab-separated table whose first line names the columns, with their line numbers."""
    lines = path.read_text(encoding="utf-8").split("\n")
    if lines[0] != "\t".join(columns):
        raise TableError("first line must name the columns")
    if lines[-1] == "":
        lines.pop()
    return [(number, line.split("\t")) for number, line in enumerate(lines[1:], start=2)]


def read_table(path):
    entries, names = [], set()
    for number, fields in table_rows(path, ("code", "category", "factory", "message")):
        if len(fields) != 4 or not re.fullmatch(r"-?\d+", fields[0]) or not re.fullmatch(r"-?\d+", fields[1]):
            raise TableError("line %d: expected code, category, factory and message" % number)
        code, category, name, message = int(fields[0]), int(fields[1]), fields[2], unescape(fields[3])
        if not name:
            # A constant's value must not change the name, or the name would depend on a release setting.
            name = name_from_message(CONSTANT.sub("", message))
            if name != name_from_message(CONSTANT.sub("Q", message)):
                raise TableError("line %d: a constant falls inside the words of the name" % number)
            if name in names:
                name += str(code)
        if name in names or name in RESERVED or name in KEYWORDS or not re.fullmatch(r"[a-z][A-Za-z0-9]*", name):
            raise TableError("line %d: factory name %r is not free" % (number, name))
        names.add(name)
        entries.append((name, category, code, message))
    return entries


def literal(text):
    out = []
    for ch in text:
        if ch in '"\\':
            out.append("\\" + ch)
        elif ch == "\t":
            out.append("\\t")
        elif " " <= ch <= "~":
            out.append(ch)
        else:
            raise TableError("message holds a character the table must not carry: " + repr(text))
    return '"' + "".join(out) + '"'


def message_expression(message):
    parts = CONSTANT.split(message)
    if len(parts) == 1:
        return literal(message)
    # split() alternates text and constant names.
    pieces = ["std::string(%s)" % literal(parts[0])]
    for index, part in enumerate(parts[1:]):
        if index % 2 == 0:
            pieces.append(part)
        elif part:
            pieces.append(literal(part))
    return " + ".join(pieces)


def factory_body(category, code, message):
    text = message_expression(message)
    if category == 0:
        return "return vesk::core::makeStatus(%d, %s);" % (code, text)
    return "return vesk::core::Status(%d, %d, %s);" % (category, code, text)


def write(path, text):
    path.parent.mkdir(parents=True, exist_ok=True)
    # Leave an unchanged file alone so that its dependants are not rebuilt.
    if not path.exists() or path.read_text(encoding="utf-8") != text:
        path.write_text(text, encoding="utf-8")


def table_arguments(description):
    """The arguments every table generator takes."""
    parser = argparse.ArgumentParser(description=description)
    parser.add_argument("--table", required=True, type=pathlib.Path)
    parser.add_argument("--namespace", required=True)
    parser.add_argument("--header", required=True, help="include path of the header to write")
    parser.add_argument("--out", required=True, type=pathlib.Path, help="root folder of generated files")
    return parser


def main():
    parser = table_arguments(__doc__.split("\n")[0])
    parser.add_argument("--include", action="append", default=[], help="header the source needs")
    args = parser.parse_args()
    try:
        entries = read_table(args.table)
    except (TableError, OSError, UnicodeDecodeError) as error:
        sys.exit("%s: %s" % (args.table, error))
    if not entries:
        sys.exit("%s: the table has no entries" % args.table)

    count = len(entries)
    stamp = "// Written by tools/status_catalogue.py from %s; change the table, not this file.\n" % args.table.name
    header = [stamp, "#pragma once\n\n#include <array>\n\n#include \"vesk/core/StatusCatalogue.h\"\n\n"]
    header.append("namespace %s {\n\n" % args.namespace)
    for name, category, code, _ in entries:
        header.append("vesk::core::Status %s();  // %d / %d\n" % (name, category, code))
    header.append("\n// Every entry in catalogue order.\nconst std::array<vesk::core::StatusCatalogueEntry, %d>& catalogue();\n" % count)
    header.append("\n}  // namespace %s\n" % args.namespace)

    source = [stamp, '#include "%s"\n' % args.header]
    if any(CONSTANT.search(message) for _, _, _, message in entries):
        source.append("\n#include <string>\n")
    source.extend('\n#include "%s"\n' % include for include in args.include)
    source.append("\nnamespace %s {\n\n" % args.namespace)
    for name, category, code, message in entries:
        source.append("vesk::core::Status %s() { %s }\n" % (name, factory_body(category, code, message)))
    source.append("\nconst std::array<vesk::core::StatusCatalogueEntry, %d>& catalogue() {\n" % count)
    source.append("  static const std::array<vesk::core::StatusCatalogueEntry, %d> entries{{\n" % count)
    for name, _, _, _ in entries:
        source.append('      {"%s", &%s},\n' % (name, name))
    source.append("  }};\n  return entries;\n}\n\n}  // namespace %s\n" % args.namespace)

    write(args.out / args.header, "".join(header))
    write(args.out / re.sub(r"\.h$", ".cpp", args.header), "".join(source))


if __name__ == "__main__":
    main()
