#pragma once

namespace vesk::interfaces::veski {

// The method names of a request (its root's "type") and the names of its parts.
namespace JobVocabulary {
constexpr char Method[] = "Method";
constexpr char Parser[] = "Parser";
constexpr char GetProperties[] = "GetProperties";
constexpr char SetProperty[] = "SetProperty";
constexpr char Properties[] = "Properties";
}  // namespace JobVocabulary

}  // namespace vesk::interfaces::veski
