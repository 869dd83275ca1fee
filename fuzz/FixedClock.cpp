// Every fuzz target's clock in whole seconds stands still. libxml2 seeds its hash tables from it,
// and libFuzzer takes the values that the code it runs compares as words for its mutations, so a
// moving clock would make two runs from one seed differ. The tool's own code reads no such clock.

#include <ctime>

extern "C" std::time_t time(std::time_t* out) {
  constexpr std::time_t fixed = 1700000000;
  if (out != nullptr) *out = fixed;
  return fixed;
}
