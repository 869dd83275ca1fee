#!/usr/bin/env python3
"""Writes a header of named text constants from a table.

The table is tab-separated with the columns group, name and text. A group is the namespace the
constant stands in (empty: the header's own namespace); a name must be a C++ identifier that is
no keyword and unique within its group; the text is taken as it stands (printable ASCII). The
rows of a named group stand together. The header also lists every constant in table order, for
tests of the table.
"""

import re
import sys

from status_catalogue import KEYWORDS, TableError, literal, table_arguments, table_rows, write

IDENTIFIER = re.compile(r"[A-Za-z_][A-Za-z0-9_]*")
RESERVED = {"TextConstant", "textConstants"}


def read_table(path):
    entries, seen, closed = [], set(), set()
    for number, fields in table_rows(path, ("group", "name", "text")):
        if len(fields) != 3:
            raise TableError("line %d: expected group, name and text" % number)
        group, name, text = fields
        for identifier in filter(None, (group, name)):
            if not IDENTIFIER.fullmatch(identifier) or identifier in KEYWORDS or identifier in RESERVED:
                raise TableError("line %d: %r is no free identifier" % (number, identifier))
        if (group, name) in seen:
            raise TableError("line %d: %s is defined twice" % (number, name))
        if not all(" " <= c <= "~" for c in text) or "\\" in text:
            raise TableError("line %d: the text must be printable ASCII without backslashes" % number)
        if group and group in closed:
            raise TableError("line %d: the rows of group %r must stand together" % (number, group))
        if entries and entries[-1][0] != group:
            closed.add(entries[-1][0])
        seen.add((group, name))
        entries.append((group, name, text))
    return entries


def main():
    args = table_arguments(__doc__.split("\n")[0]).parse_args()
    try:
        entries = read_table(args.table)
    except (TableError, OSError, UnicodeDecodeError) as error:
        sys.exit("%s: %s" % (args.table, error))
    if not entries:
        sys.exit("%s: the table has no entries" % args.table)

    out = ["// Written by tools/text_constants.py from %s; change the table, not this file.\n" % args.table.name,
           "#pragma once\n\n#include <array>\n\n",
           "namespace %s {\n" % args.namespace]
    group = None
    for entry_group, name, text in entries:
        if entry_group != group:
            if group:
                out.append("}  // namespace %s\n" % group)
            out.append("\n")
            if entry_group:
                out.append("namespace %s {\n" % entry_group)
            group = entry_group
        out.append("constexpr char %s[] = %s;\n" % (name, literal(text)))
    if group:
        out.append("}  // namespace %s\n" % group)
    out.append("\n// Every constant in table order; group is \"\" outside a group.\n")
    out.append("struct TextConstant {\n  const char* group;\n  const char* name;\n  const char* text;\n};\n\n")
    out.append("constexpr std::array<TextConstant, %d> textConstants{{\n" % len(entries))
    for entry_group, name, _ in entries:
        qualified = "%s::%s" % (entry_group, name) if entry_group else name
        out.append("    {%s, %s, %s},\n" % (literal(entry_group), literal(name), qualified))
    out.append("}};\n\n}  // namespace %s\n" % args.namespace)
    write(args.out / args.header, "".join(out))


if __name__ == "__main__":
    main()
