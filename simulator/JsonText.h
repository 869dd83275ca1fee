#pragma once

#include <string>

#include <boost/property_tree/ptree_fwd.hpp>

namespace quillon::simulator {

// Parses the JSON text of one of the stand-in's own files into `tree`. Throws std::runtime_error
// ("line <n>: <reason>") when the text does not parse, when it nests deeper than any such file
// does (the parser recurses once per level, so a deep text would overflow the stack), or when a
// name or text holds a zero byte, which no reply could carry.
void parseJson(const std::string& text, boost::property_tree::ptree& tree);

}  // namespace quillon::simulator
