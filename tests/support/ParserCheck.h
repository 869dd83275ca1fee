#pragma once

// Runs real parsers over a text: python3's json module for JSON; xmllint and python3's
// xml.etree for XML, since expat reads names by stricter tables than libxml2. A parser's
// complaint goes to the test's standard error.

#include <csignal>
#include <cstdio>
#include <string>

#include <sys/wait.h>

namespace quillon::test {

// Pipes the text into the shell command; true when the command read it and exited with 0.
inline bool commandAccepts(const std::string& command, const std::string& text) {
  std::signal(SIGPIPE, SIG_IGN);  // a parser that stops reading early must not end the test
  FILE* pipe = popen(command.c_str(), "w");
  if (pipe == nullptr) return false;
  const bool written = std::fwrite(text.data(), 1, text.size(), pipe) == text.size();
  const int status = pclose(pipe);
  return written && status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The bytes are decoded as strict UTF-8 first: Python's text input would take bytes that are no
// UTF-8 as stand-ins, and its json module lets encoded surrogates through. A key that appears
// twice in one object is refused: the reader would keep only its last value.
inline bool parsesAsJson(const std::string& text) {
  return commandAccepts(
      "python3 -c 'import json,sys\n"
      "def once(pairs):\n"
      "  keys = [key for key, _ in pairs]\n"
      "  if len(set(keys)) != len(keys): raise ValueError(\"a repeated key\")\n"
      "  return dict(pairs)\n"
      "json.loads(sys.stdin.buffer.read().decode(\"utf-8\"), object_pairs_hook=once)'",
      text);
}

inline bool parsesAsXml(const std::string& text) {
  return commandAccepts("xmllint --noout -", text) &&
         commandAccepts("python3 -c 'import sys, xml.etree.ElementTree as E; E.fromstring(sys.stdin.buffer.read())'",
                        text);
}

}  // namespace quillon::test
