#include "platform/ProgrammingTool.h"

namespace orbel {

std::unique_ptr<ProgrammingTool> CreateProgrammingTool(const QString& programmaticName) {
    (void)programmaticName;
    return nullptr; // no automation server on this platform
}

bool RegisterProgrammingTool(const QString& programPath) {
    (void)programPath;
    return false;
}

} // namespace orbel
