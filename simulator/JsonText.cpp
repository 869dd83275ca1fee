#include "simulator/JsonText.h"

#include <algorithm>
#include <cstddef>
#include <sstream>
#include <stdexcept>
#include <utility>

#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>

namespace quillon::simulator {

namespace {

// The state and scenario files nest about six levels.
constexpr std::size_t maximumDepth = 64;

// The deepest nesting of arrays and objects, counted without recursion; brackets inside strings
// do not count.
std::size_t depthOf(const std::string& text) {
  std::size_t depth = 0;
  std::size_t deepest = 0;
  bool inString = false;
  bool escaped = false;
  for (const char c : text) {
    if (inString) {
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        inString = false;
      }
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      deepest = std::max(deepest, ++depth);
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return deepest;
}

// Whether a name or a text of the tree holds a zero byte ("\u0000"); the depth is already bounded.
bool holdsZeroByte(const boost::property_tree::ptree& tree) {
  if (tree.data().find('\0') != std::string::npos) return true;
  return std::any_of(tree.begin(), tree.end(), [](const auto& child) {
    return child.first.find('\0') != std::string::npos || holdsZeroByte(child.second);
  });
}

}  // namespace

void parseJson(const std::string& text, boost::property_tree::ptree& tree) {
  if (depthOf(text) > maximumDepth) {
    throw std::runtime_error("nested deeper than " + std::to_string(maximumDepth) + " levels");
  }
  std::istringstream stream(text);
  boost::property_tree::ptree read;
  try {
    boost::property_tree::read_json(stream, read);
  } catch (const boost::property_tree::json_parser_error& failure) {
    throw std::runtime_error("line " + std::to_string(failure.line()) + ": " + failure.message());
  }
  // Each text may go into a reply, and no XML document can carry a zero byte.
  if (holdsZeroByte(read)) throw std::runtime_error("a text holds a zero byte (\\u0000)");
  tree = std::move(read);
}

}  // namespace quillon::simulator
