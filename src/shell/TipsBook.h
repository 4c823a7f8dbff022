#pragma once
// The tips of the "Tip of the Day" window: read from the product's tips file, stepped
// through forwards and backwards with wrap-around, the tip shown last kept in the
// per-user settings store ("Options"/"CurrentTip"), the start-up switch in
// "Options"/"ShowTips".

#include <QString>
#include <QStringList>

namespace orbel {

class TipsBook {
public:
    // "Tips Project.ini" in the "Help Files" folder of the product folder.
    static QString TipsFilePath();

    // Reads the tips file (a missing file leaves the list empty); true when at least one
    // tip was read. Each kept line passes through the translation.
    bool LoadTips(const QString& path = TipsFilePath());
    // Splits a tips file's text into tips (no translation); the rules of LoadTips.
    static QStringList ParseTips(const QString& text, bool translate);

    // Moves the current tip by step (+1, -1 or 0) with wrap-around and stores it.
    void SaveCurrentTip(int step);
    // Reads the stored current tip (0 when absent).
    void ReadCurrentTip();

    int Current() const { return current_; }
    int Count() const { return static_cast<int>(tips_.size()); }
    // The tip to show, or empty when there are no tips.
    QString CurrentText() const;
    const QStringList& Tips() const { return tips_; }

    // "ShowTips": "1" shows the window at start (absent counts as "1").
    static bool ShowTipsAtStart();
    static void SetShowTipsAtStart(bool show);

private:
    QStringList tips_;
    int current_ = 0;
};

} // namespace orbel
