#pragma once
// What the main window's menu states are computed from: the running state with the selected
// object (FrameInputs) and the values the value menus show (ValueMenuInputs). The shell
// reads its own globals and the model what it knows of itself; every further subsystem adds
// its own fields by listening to gFrameInputsEvent, so the inputs need nobody above them.

#include "shell/Event.h"

#include <QString>
#include <map>
#include <optional>
#include <vector>

namespace orbel {

// What EnableControls needs to know of the selected graphic object.
struct SelectedObject {
    QString className; // "Instrument", "Position", "Accessory", ...
    QString type;      // its Typ
    QString nodeText;
    // instrument
    QString familyClass;
    double instrumentNumber = 0;
    QString displayValue, unit, minValue, setValue, maxValue;
    bool triggerAlarm = false, reportValues = false, manual = false, fixed = false, decimals = false;
    // other objects
    bool visible = true;
    QString description;
    bool border = false;
    bool transparent = false;
    bool hasImage = false;
    bool imageStretches = false;
    int maxBaskets = 1;
    long respectMax = 0, maxProcess = 0, minProcess = 0, minTime = 0;
};

struct RobotInfo {
    QString nodeText;
    QString type;
    QString rotationTime; // "hh:mm:ss"
};

// The running state as EnableControls reads it.
struct FrameInputs {
    bool nodes = false;          // N: an installation is loaded
    bool logger = false;         // L
    bool simulation = false;     // S
    bool supervisor = false;     // SV
    bool orbelMode = false;      // OM
    bool source = false;         // SRC
    bool validation = false;     // V
    bool locked = false;         // LK
    bool latestRevision = false; // LR
    bool installationExists = false;
    bool cleaningLineExists = false;
    bool barCodeReaderInLine = false;
    bool debugMode = false;
    bool anyPortClosed = false;
    bool validationMarker = false;
    bool ver1104 = false, ver1201 = false;
    bool ordinaryPositionLid = false, sprayRamp = false, externalLiftout = false, lid = false,
         internalLid = false, chain = false;
    bool basketsDatabaseOpen = false;
    bool instrumentsPanelInset = false;
    bool acceptMoreThanOneBasket = false; // check mark of that menu
    QString operatorName;
    std::vector<RobotInfo> robots; // in numbering order; R = size
    std::optional<SelectedObject> selection;
};

// Runs each time the menu states are computed, after the shell's and the model's fields are
// in: each subsystem (Logger, simulation, ports, databases) sets the fields it knows.
Event<FrameInputs&>& gFrameInputsEvent();

// The values of the value menus (the Program and Graphics menus' "name = value" captions).
struct ValueMenuInputs {
    int configOutputs = 16, configInputs = 16, configFlags = 0;
    std::vector<double> graphicsLayout = {0, 0, 0, 0, 0, 0}; // indexes 0..5
    double twipsPerPixelX = 15;
    QString checkedCheckUS;   // caption of the first checked mnuCheckUS item, empty: none
    QString checkedPosWidths; // caption of the first checked mnuPosWidths item, empty: none
    QString defaultResidenceTime = QStringLiteral("00:03:00");
    std::map<QString, QString> currentCaptions; // current captions of the time menus
    int lineDivisor = 0;
    int margin = 0; // gMargin
    bool logger = false;
};

} // namespace orbel
