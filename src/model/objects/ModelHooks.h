#pragma once
// What the model asks of its neighbours (main window, tree window, logging database, shell
// helpers). Each is a replaceable function with a harmless default, so the model runs
// headless in tests; the owners install theirs at start.

#include <QString>
#include <functional>
#include <optional>

namespace orbel {

class ModelObject;

struct ModelHooks {
    // Logging database: stamp the object removed while its node still has its key.
    std::function<void(ModelObject*)> markObjectRemoved;
    // Main window: redraw the main graphic.
    std::function<void()> redrawMain;
    // Main window: write gConfigInputs/gConfigOutputs/gModuleIOs into its menus.
    std::function<void()> updateValueMenus;
    // Main window: show the installation picture of this file ("" = none).
    std::function<void(const QString&)> showInstallationPicture;
    // Tree window option "Show Position IDs" (mnuOpt(4)): read and switch through its handler.
    std::function<bool()> showPositionIds;
    std::function<void(bool)> setShowPositionIds;
    // Tree window option "Rename accessories after add/remove/changes".
    std::function<bool()> renameAfterChanges;
    // Tree window: the caption of its menu mnuRenameAll (title of the rename question).
    std::function<QString()> renameAllCaption;
    // Tree window: add a picture to its image list under key with tag (failures passed over).
    std::function<void(const QString& key, const QString& file, const QString& tag)> addTreeImage;
    // Mouse pointer: busy while true.
    std::function<void(bool)> setBusy;
    // Numeric input (min, max, proposed, step); nullopt when nothing is entered.
    std::function<std::optional<double>(const QString& title, const QString& text, double min, double max,
                                        double proposed, double step)>
        inputNumericValue;
};

// The hooks in use; fields left empty use the defaults described above.
ModelHooks& gModelHooks();

// Calls with the defaults applied.
void HookMarkObjectRemoved(ModelObject* object);
void HookRedrawMain();
void HookUpdateValueMenus();
bool HookShowPositionIds();
void HookSetShowPositionIds(bool on);
bool HookRenameAfterChanges();
QString HookRenameAllCaption();
void HookSetBusy(bool busy);
// Takes the position IDs off the names for its lifetime when the tree shows them, and puts
// them back afterwards. Every command that reads or stores names holds one (the writers, the
// renamers, the tree's editing commands, the default connections, the make): a name read
// while the IDs are shown would carry "3: " into an accessory's name, the project file or the
// program file. Nested ones leave the switching to the outermost.
class PositionIdsOff {
public:
    PositionIdsOff();
    ~PositionIdsOff();
    PositionIdsOff(const PositionIdsOff&) = delete;
    PositionIdsOff& operator=(const PositionIdsOff&) = delete;

private:
    bool wasOn_;
};
// Default: the program's numeric input (whole numbers); nullopt when nothing is entered.
// refuseFraction: an answer with a fraction is refused with a message instead of rounded.
std::optional<double> HookInputNumericValue(const QString& title, const QString& text, double min, double max,
                                            double proposed, double step, bool refuseFraction = false);

} // namespace orbel
