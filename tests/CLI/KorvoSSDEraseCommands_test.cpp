// Delete, NVMe format and sanitize; the namespace commands.

#include "CLI/KorvoSSDCommandRows.h"

namespace quillon::test {
namespace {

const CommandRows rows({
    {"Delete", "delete -force -korvossd 1", 3, "is not supported in the current context.", "", ""},
    {"NVMeFormat", "start -force -korvossd 0 -nvmeformat", 3, "is not supported in the current context.", "", ""},
    {"Sanitize", "start -force -korvossd 0 -sanitize crypto", 3, "is not supported in the current context.", "", ""},
    {"CreateNamespace", "create -korvossd 0 -namespace Size=1000", 3, "is not supported in the current context.", "", ""},
    {"DeleteNamespace", "delete -force -korvossd 0 -namespace 2", 3, "is not supported in the current context.", "", ""},
    {"AttachNamespace", "attach -korvossd 0 -namespace 1", 3, "is not supported in the current context.", "", ""},
    {"DetachNamespace", "detach -korvossd 0 -namespace 1", 3, "is not supported in the current context.", "", ""},
});

}  // namespace
}  // namespace quillon::test
