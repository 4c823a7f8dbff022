#pragma once
// The project-file loader as start-up and the recent-files menu reach it. The loader
// (text and XML project files with their logging database) installs itself here; until
// it does, opening a project only reports that no loader is present.

#include <QString>

namespace orbel {

class ProjectOpener {
public:
    virtual ~ProjectOpener() = default;
    // Opens the project file at path (which exists) and makes it the open installation.
    virtual void OpenFile(const QString& path) = 0;
};

ProjectOpener* gProjectOpener();
void SetProjectOpener(ProjectOpener* opener);
// Opens through the installed loader; false (with a note on standard error) when none is.
bool OpenProjectFile(const QString& path);

} // namespace orbel
