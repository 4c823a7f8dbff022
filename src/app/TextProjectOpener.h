#pragma once
// Opening a project text file the way the file commands do after choosing it: the file is
// loaded, its fresh text kept as the saved text for the change test, and its logging
// database opened with the objects' counters read back. Installed as the program's project
// loader until the full file commands (XML projects, revisions, locks) take its place.

#include "shell/ProjectOpener.h"

namespace orbel {

class TextProjectOpener : public ProjectOpener {
public:
    void OpenFile(const QString& path) override;
};

// Loads a text project with its database; true when the installation was loaded.
bool OpenTextProject(const QString& path);

} // namespace orbel
