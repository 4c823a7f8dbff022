#pragma once
// Building and copying whole parts of the installation tree: the new-installation wizard,
// which asks the numbers of robots and positions and builds a minimal complete installation,
// and the copy or move of a node with its subtree.

#include <QString>
#include <functional>

namespace orbel {

class ModelObject;

// What the wizard asks of the main window and its neighbours. Empty hooks do nothing.
struct NewInstallationHooks {
    std::function<void()> selectFirstProgrammerVersion; // the version menu's first item
    std::function<void()> enableControls;               // menu states
    // Main picture shown, default places of all objects, basket picture sized.
    std::function<void()> layoutNewInstallation;
    std::function<void()> setPortMenus;          // no users and no ports
    std::function<void()> populateRotationTimes; // the robots' rotation-time menu
    std::function<void()> showProjectSettings;   // modal, only when the installation was built
};
NewInstallationHooks& gNewInstallationHooks();

// The File menu's New after the current project was closed. True when the installation was
// built (false when the user entered no number).
bool NewInstallation();

// Copies (copy true) or moves (copy false) source with its subtree to the place given by the
// relationship (TreeRelationship) to relative. A copy is made of new objects with new keys;
// a move hangs the same objects, with their keys, at the new place, so the caller must not
// remove the source afterwards. Returns the new (or moved) node; nullptr when the place is
// inside the source itself or the class cannot be made.
ModelObject* CopyNodeTo(ModelObject* source, int relationship, ModelObject* relative, bool copy);

} // namespace orbel
