#include "simulator/JsonText.h"

#include <algorithm>
#include <cstddef>
#include <sstream>
#include <stdexcept>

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

}  // namespace

void parseJson(const std::string& text, boost::property_tree::ptree& tree) {
  if (depthOf(text) > maximumDepth) {
    throw std::runtime_error("nested deeper than " + std::to_string(maximumDepth) + " levels");
  }
  std::istringstream stream(text);
  try {
    boost::property_tree::read_json(stream, tree);
  } catch (const boost::property_tree::json_parser_error& failure) {
    throw std::runtime_error("line " + std::to_string(failure.line()) + ": " + failure.message());
  }
}

}  // namespace quillon::simulator
