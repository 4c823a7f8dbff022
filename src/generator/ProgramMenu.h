#pragma once
// The commands of the main window's "Program" menu that steer program generation: the
// shared time input, the time items, "Minimum Residence Time", the check of ultrasounds
// and infrareds, the configured inputs, outputs and flags and "Version Information". The
// menu items are the options' captions and check marks; the commands reach them through
// ProgramMenuItems, which the main window implements and tests can too.

#include <QString>
#include <optional>

namespace orbel {

class ProgramMenuItems {
public:
    virtual ~ProgramMenuItems() = default;
    virtual QString Caption(const QString& id) const = 0;
    virtual void SetCaption(const QString& id, const QString& caption) = 0;
    virtual bool Checked(const QString& id) const = 0;
    virtual bool Enabled(const QString& id) const = 0;
    virtual bool Visible(const QString& id) const = 0;
    // The value captions again from the globals (UpdateValueMenus).
    virtual void RefreshValues() = 0;
};

// The untranslated caption of a main-window menu item (for the rotation items the first
// item's); empty for an unknown id.
QString MenuTag(const QString& id);
// The seconds of a caption's closing "hh:mm:ss" (its last 8 characters); 0 when unreadable.
int CaptionSeconds(const QString& caption);

// The global that holds the time of a time item in whole seconds, or nullptr.
int* TimeOfItem(const QString& id);

// Asks a whole number of seconds for a time item and writes it into the caption (and the
// time's global), or for robotIndex above 0 into that robot's rotation time. True when the
// time changed.
bool ResponseTime(ProgramMenuItems& items, const QString& id, int maximum, const QString& prompt,
                  int robotIndex = 0);
// "Spray Ramp Time", "External Liftout Immersion Time" and the Rotation Time of robot k.
void mnuSprayRampTime_Click(ProgramMenuItems& items);
void mnuExtLiftoutImmersionTime_Click(ProgramMenuItems& items);
void mnuRotationTime_Click(ProgramMenuItems& items, int robot);

// "Minimum Residence Time": the default minimum residence time of every line position.
// True when it changed (the position properties grid is then shown).
bool mnuCycle_Click(ProgramMenuItems& items);

// "Include checking of Ultrasounds and Infrareds": Not Inversed (0) or Inversed (1)
// toggled, then the offer to remake the default connections.
void mnuCheckUS_Click(ProgramMenuItems& items, int index);

// "Config Inputs", "Config Outputs", "Config Flags".
void mnuCI_Click(ProgramMenuItems& items);
void mnuCo_Click(ProgramMenuItems& items);
void mnuCF_Click(ProgramMenuItems& items);

// "Version Information": the text of "VersionInfo.txt" in the product's "Codes" folder, or
// nothing after telling that it is missing or empty.
std::optional<QString> VersionInformation();

} // namespace orbel
