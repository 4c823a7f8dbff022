/*
 * Keeps settings in one INI file through a single QSettings object, made on first use and shared
 * by the functions here. A read or write builds its key with FullKey, which escapes both parts so
 * that the one plain slash separates section from key. Writes and deletions end in Commit, which
 * syncs the file and restricts its mode. The typed forms convert to and from text on top of the
 * same keys.
 */
#include "platform/SettingsStore.h"

#include "platform/NumberText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <cstdio>
#include <memory>

namespace orbel {

namespace {
std::unique_ptr<QSettings> store;

QString StorePath() {
    QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (config.isEmpty()) config = QDir::homePath() + QStringLiteral("/.config");
    return config + QStringLiteral("/Orbel Project.ini");
}

// The file is made private before anything is written into it.
void CreatePrivate(const QString& path) {
    if (QFileInfo::exists(path)) return;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    // NewOnly makes the open fail if the file has appeared since the check, so its contents are
    // not truncated.
    if (f.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        f.close();
}

QSettings& Store() {
    if (!store) {
        QString path = StorePath();
        CreatePrivate(path);
        store = std::make_unique<QSettings>(path, QSettings::IniFormat);
    }
    return *store;
}

void Commit() {
    QSettings& s = Store();
    s.sync();
    // Set again after each sync, so the file stays private even if it was created with wider
    // permissions.
    QFile::setPermissions(s.fileName(), QFile::ReadOwner | QFile::WriteOwner);
    if (s.status() != QSettings::NoError)
        std::fprintf(stderr, "settings store: cannot write %s\n", qPrintable(s.fileName()));
}

// Percent-escapes what QSettings would read as structure.
QString Escape(const QString& s) {
    QString out;
    for (QChar c : s) {
        // The percent sign is escaped too, which keeps the escaping reversible: "a/b" becomes
        // "a%2Fb", while a literal "a%2Fb" becomes "a%252Fb".
        if (c == '%' || c == '/' || c == '\\' || c == '=' || c == ';' || c == '#' || c == '[' || c == ']' ||
            c == '"' || c == ',')
            out += QChar('%') + QStringLiteral("%1").arg(c.unicode(), 2, 16, QChar('0')).toUpper();
        else
            out += c;
    }
    return out;
}

QString Unescape(const QString& s) {
    QString out;
    for (qsizetype i = 0; i < s.size(); ++i) {
        // Two characters must follow the percent sign. In "%2F" at i = 0, 2 < 3 holds, v is 47 and
        // a slash is added; a sequence that is not hexadecimal is kept as it stands.
        if (s[i] == '%' && i + 2 < s.size()) {
            bool ok = false;
            int v = s.mid(i + 1, 2).toInt(&ok, 16);
            if (ok) {
                out += QChar(v);
                i += 2;
                continue;
            }
        }
        out += s[i];
    }
    return out;
}

QString FullKey(const QString& section, const QString& key) {
    return Escape(section) + '/' + Escape(key);
}
} // namespace

QString GetSetting(const QString& section, const QString& key, const QString& defaultValue) {
    QVariant v = Store().value(FullKey(section, key));
    return v.isValid() ? v.toString() : defaultValue;
}

void SaveSetting(const QString& section, const QString& key, const QString& value) {
    QSettings& s = Store();
    const QString fullKey = FullKey(section, key);
    // Every write rewrites the whole file: a value the store already holds (as the file holds
    // it now, re-read when another program changed it) is not written again.
    s.sync();
    // An absent key is written even when value is empty, since held is then invalid.
    if (const QVariant held = s.value(fullKey); held.isValid() && held.toString() == value) return;
    s.setValue(fullKey, value);
    Commit();
}

void DeleteSetting(const QString& section, const QString& key) {
    if (key.isEmpty())
        Store().remove(Escape(section));
    else
        Store().remove(FullKey(section, key));
    Commit();
}

std::vector<std::pair<QString, QString>> GetAllSettings(const QString& section) {
    std::vector<std::pair<QString, QString>> out;
    QSettings& s = Store();
    // Inside the group childKeys gives bare key names. The group must be ended again, because the
    // shared store would otherwise put this section before later keys.
    s.beginGroup(Escape(section));
    for (const QString& k : s.childKeys())
        out.emplace_back(Unescape(k), s.value(k).toString());
    s.endGroup();
    return out;
}

double GetSettingNumber(const QString& section, const QString& key, double defaultValue) {
    QVariant v = Store().value(FullKey(section, key));
    // The default stands in for an absent key only; text that is present goes through Val.
    return v.isValid() ? Val(v.toString()) : defaultValue;
}

bool GetSettingBool(const QString& section, const QString& key, bool defaultValue) {
    QVariant v = Store().value(FullKey(section, key));
    return v.isValid() ? TruthOf(v.toString(), false) : defaultValue;
}

void SaveSettingNumber(const QString& section, const QString& key, double value) {
    SaveSetting(section, key, NumberText(value));
}

void SaveSettingBool(const QString& section, const QString& key, bool value) {
    SaveSetting(section, key, value ? QStringLiteral("-1") : QStringLiteral("0"));
}

QString SettingsFilePath() {
    // Asking for the path opens the store, and so may create the file.
    return Store().fileName();
}

void ResetSettingsStore() {
    store.reset();
}

} // namespace orbel
