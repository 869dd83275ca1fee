#pragma once

// Terminal text for every writer of the text forms (text, text table, CSV, the plain error line):
// values come from drives, the features library and the configuration, and their control
// characters would move the cursor, clear the screen or set the window title, and their line
// breaks would make lines that seem to be the tool's. Texts without the characters named below
// come out unchanged.

#include <string>

namespace cli::framework {

// Whose line breaks and tabs a text may hold.
enum class TextLayout {
  own,      // the tool's own text (help, the licence): its line feeds and tabs lay it out
  oneLine,  // a key, name, value or message that the writer places on a line of its own layout
};

// Control characters shown as escapes, so the writers' own line breaks and tabs are the only
// layout: a C0 control other than tab and line feed, and DEL, as \xHH (tab and line feed too
// for a one-line text); a C1 control written as UTF-8 (U+0080..U+009F) as \u00HH; a byte 80..9F
// that is part of no well-formed UTF-8 sequence as \xHH, since a terminal that reads single
// bytes takes it for a C1 control. Every other byte is unchanged, a backslash too.
std::string escapeText(const std::string& text, TextLayout layout = TextLayout::own);

}  // namespace cli::framework
