/*
 * Splits the tips file into tips and keeps a 1-based current number that is saved between runs.
 * LoadTips must come before SaveCurrentTip, which wraps the number by the count of loaded tips;
 * ReadCurrentTip takes the stored number as it is, and CurrentText checks the range itself.
 */
#include "shell/TipsBook.h"

#include "platform/LineBreak.h"
#include "platform/SettingsStore.h"
#include "platform/TextFile.h"
#include "shell/Folders.h"
#include "shell/Translate.h"

namespace orbel {

namespace {
const QString kOptions = QStringLiteral("Options");
const QString kCurrentTip = QStringLiteral("CurrentTip");
const QString kShowTips = QStringLiteral("ShowTips");
const QString kEndTip = QStringLiteral("[End Tip]");
} // namespace

QString TipsBook::TipsFilePath() {
    return ProductFolder() + QStringLiteral("/Help Files/Tips Project.ini");
}

QStringList TipsBook::ParseTips(const QString& text, bool translate) {
    QStringList tips;
    qsizetype from = 0;
    for (;;) {
        const qsizetype marker = text.indexOf(kEndTip, from);
        if (marker < 0) break; // text after the last marker is no tip
        const QString candidate = text.mid(from, marker - from);
        from = marker + kEndTip.size();
        // Drops empty or very short parts; the length includes the line ends.
        if (candidate.size() <= 10) continue;
        // Only lines closed by CR LF count; what follows the last CR LF is dropped.
        QString tip;
        qsizetype lineStart = 0;
        for (;;) {
            const qsizetype end = candidate.indexOf(kCrLf, lineStart);
            if (end < 0) break;
            const QString line = candidate.mid(lineStart, end - lineStart);
            // Empty lines skip the translation but are kept, so a tip's blank lines survive.
            tip += (line.isEmpty() || !translate ? line : Translate(line)) + kCrLf;
            lineStart = end + 2;
        }
        tips << tip;
    }
    return tips;
}

// The old tips are cleared first, so a failed load leaves none behind.
bool TipsBook::LoadTips(const QString& path) {
    tips_.clear();
    QString text;
    if (!FileExists(path) || !TryReadTextFile(path, &text)) return false;
    tips_ = ParseTips(text, true);
    return !tips_.isEmpty();
}

void TipsBook::ReadCurrentTip() {
    current_ = GetSetting(kOptions, kCurrentTip, QStringLiteral("0")).toInt();
}

// With five tips, 5 + 1 wraps to 1 and 1 - 1 to 5. Step 0 also corrects a stored number: 9 becomes
// 1, and 0 becomes 5.
void TipsBook::SaveCurrentTip(int step) {
    current_ += step;
    if (current_ > Count()) current_ = 1;
    if (current_ <= 0) current_ = Count();
    SaveSetting(kOptions, kCurrentTip, QString::number(current_));
}

// The number is 1-based and may be out of range after ReadCurrentTip or without tips.
QString TipsBook::CurrentText() const {
    if (current_ < 1 || current_ > Count()) return {};
    return tips_[current_ - 1];
}

bool TipsBook::ShowTipsAtStart() {
    // Any stored value but "0" counts as on.
    return GetSetting(kOptions, kShowTips, QStringLiteral("1")) != QLatin1String("0");
}

void TipsBook::SetShowTipsAtStart(bool show) {
    SaveSetting(kOptions, kShowTips, show ? QStringLiteral("1") : QStringLiteral("0"));
}

} // namespace orbel
