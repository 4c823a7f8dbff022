/*
 * Holds one loader pointer that it never deletes, so whoever installs it must keep the object
 * alive until SetProjectOpener replaces it or clears it with null.
 */
#include "shell/ProjectOpener.h"

#include <cstdio>

namespace orbel {

namespace {
ProjectOpener* current = nullptr;
}

ProjectOpener* gProjectOpener() {
    return current;
}
void SetProjectOpener(ProjectOpener* opener) {
    current = opener;
}

bool OpenProjectFile(const QString& path) {
    if (!current) {
        std::fprintf(stderr, "note: no project-file loader is installed; not opening %s\n",
                     path.toLocal8Bit().constData());
        return false;
    }
    current->OpenFile(path);
    return true;
}

} // namespace orbel
