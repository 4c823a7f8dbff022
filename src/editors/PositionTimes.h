#pragma once
// The residence times and the capacity of a basket position as the Edit and Alarms menus
// edit them: the minimum time to respect, the maximum time to respect, the minimum and
// maximum residence alarms (one position, or all positions at once), the maximum number of
// baskets, and the explanation shown for positions in a FIFO group and for ovens. Every
// question goes through the prompter; the commands reach the main window only through
// PositionTimeMenus, so they run without a screen.

#include <QString>
#include <functional>
#include <optional>

namespace orbel {

class clsPosition;

// What the commands need of the main window.
struct PositionTimeMenus {
    // The present caption of a menu item (it carries the present value).
    std::function<QString(const QString& id)> caption;
    // Recomputes the menu states and value captions.
    std::function<void()> enableControls;
    // Opens the basket position properties grid (modal) unless it is already shown.
    std::function<void()> openGrid;

    QString Caption(const QString& id) const;
    void EnableControls() const;
    void OpenGrid() const;
};

// A loading or unloading position (flagged by the master baskets or typed so): it has no
// residence times.
bool IsLoadingOrUnloading(const clsPosition& position);

// The answer of a time input: "hh:mm:ss" (hours 00 to 23) or a number of seconds, rounded
// to whole seconds (halves to even). Empty answers are Empty; an answer of neither form is
// BadFormat; a time that does not exist or a number outside 0 to maxSeconds is BadValue.
struct TimeAnswer {
    enum Kind { Empty, Ok, BadFormat, BadValue } kind = Empty;
    int seconds = 0;
};
TimeAnswer ReadTimeAnswer(const QString& answer, int maxSeconds);

// A number as the user types it (a point or a comma as decimal separator), rounded to
// whole units, halves to even; nullopt for any other text.
std::optional<double> ReadWholeNumber(const QString& answer);

// The largest value a residence alarm of one position takes (a signed 16-bit number).
constexpr int kMaxAlarmSeconds = 32767;

// The explanation for a position that takes part in a FIFO group or is an oven; empty
// for loading and unloading positions and for any other position.
QString GetFIFOorOvenTimeSettingString(const clsPosition& position);

// Edit > "Maximum Baskets".
void SetMaxBaskets(clsPosition& position, const PositionTimeMenus& menus);
// Edit > "Default Min Residence time".
void MinTimeCommand(clsPosition& position, const PositionTimeMenus& menus);
// Edit > "Default Max Residence time to respect".
void RespectCommand(clsPosition& position, const PositionTimeMenus& menus);
// Edit > "Default Min Residence alarm" (maximum false) and "Default Max Residence alarm".
void SetResidenceAlarmTime(clsPosition& position, bool maximum, const PositionTimeMenus& menus);
// Alarms > "Set default Min residence time for alarms" (maximum false) and "... Max ...":
// every line position at once. Only in Supervisor Mode (or a source run).
void SetAllResidenceAlarms(bool maximum, const PositionTimeMenus& menus);

} // namespace orbel
