#include "shell/GlobalSettings.h"

#include "platform/ErrorGuard.h"
#include "platform/LineBreak.h"
#include "platform/TextFile.h"
#include "shell/Folders.h"

#include <QStringList>

namespace orbel {

namespace {
const QString kSeparator = QStringLiteral("==");

// The file's lines. Lines edited by hand may end in LF alone, and a last line without a
// line break counts as a line too (appending after it would otherwise glue two lines).
QStringList Lines(const QString& text) {
    QStringList lines = SplitLines(text);
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

bool IsKeyLine(const QString& line, const QString& key) {
    return !key.isEmpty() && line.size() >= key.size() + kSeparator.size() &&
           line.startsWith(key, Qt::CaseInsensitive) && line.mid(key.size(), kSeparator.size()) == kSeparator;
}

bool Write(const QStringList& lines) {
    QString text;
    for (const QString& line : lines)
        text += line + kCrLf;
    try {
        WriteTextFile(GlobalSettingsPath(), text);
        return true;
    } catch (const std::exception& e) {
        ReportError("GlobalSettings", QString::fromUtf8(e.what()));
        return false;
    }
}
} // namespace

QString GlobalSettingsPath() {
    return ProductFolder() + '/' + kGlobalSettingsFileName;
}

namespace {
// The whole text; a missing file is created empty. False when the file exists but cannot
// be read.
bool ReadWhole(QString* text) {
    text->clear();
    QString path = GlobalSettingsPath();
    if (!FileExists(path)) {
        try {
            WriteTextFile(path, QString());
        } catch (const std::exception& e) {
            ReportError("GlobalSettings", QString::fromUtf8(e.what()));
        }
        return true;
    }
    return TryReadTextFile(path, text);
}
} // namespace

QString ReadGlobalSettings() {
    QString text;
    ReadWhole(&text);
    return text;
}

QString GetGlobalSetting(const QString& key) {
    for (const QString& line : Lines(ReadGlobalSettings()))
        if (IsKeyLine(line, key)) return line.mid(key.size() + kSeparator.size());
    return {};
}

bool SaveGlobalSetting(const QString& key, const QString& value) {
    if (key.isEmpty()) return false;
    QString text;
    // A file that exists but cannot be read is never overwritten: its other keys would be lost.
    if (!ReadWhole(&text)) return false;
    if (GetGlobalSetting(key) == value) return true;
    QStringList kept;
    for (const QString& line : Lines(text))
        if (!IsKeyLine(line, key)) kept << line;
    kept << key + kSeparator + value;
    return Write(kept);
}

bool RemoveGlobalSetting(const QString& key) {
    QString text;
    if (!ReadWhole(&text)) return false;
    QStringList lines = Lines(text);
    QStringList kept;
    for (const QString& line : lines)
        if (!IsKeyLine(line, key)) kept << line;
    if (kept.size() == lines.size()) return true;
    return Write(kept);
}

} // namespace orbel
