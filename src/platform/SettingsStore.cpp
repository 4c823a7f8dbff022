#include "platform/SettingsStore.h"

#include <QFile>
#include <QSettings>
#include <memory>

namespace orbel {

namespace {
std::unique_ptr<QSettings> store;

QSettings& Store() {
    if (!store) {
        store = std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QString(),
                                            QStringLiteral("Orbel Project"));
    }
    return *store;
}

// Percent-escapes what QSettings would read as structure.
QString Escape(const QString& s) {
    QString out;
    for (QChar c : s) {
        if (c == '%' || c == '/' || c == '\\' || c == '=' || c == ';' || c == '#' || c == '[' || c == ']' ||
            c == '"' || c == ',')
            out += QChar('%') + QStringLiteral("%1").arg(c.unicode(), 2, 16, QChar('0')).toUpper();
        else out += c;
    }
    return out;
}

QString Unescape(const QString& s) {
    QString out;
    for (qsizetype i = 0; i < s.size(); ++i) {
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

QString FullKey(const QString& section, const QString& key) { return Escape(section) + '/' + Escape(key); }

void Protect() {
    QFile::setPermissions(Store().fileName(), QFile::ReadOwner | QFile::WriteOwner);
}
} // namespace

QString GetSetting(const QString& section, const QString& key, const QString& defaultValue) {
    QVariant v = Store().value(FullKey(section, key));
    return v.isValid() ? v.toString() : defaultValue;
}

void SaveSetting(const QString& section, const QString& key, const QString& value) {
    Store().setValue(FullKey(section, key), value);
    Store().sync();
    Protect();
}

void DeleteSetting(const QString& section, const QString& key) {
    if (key.isEmpty()) Store().remove(Escape(section));
    else Store().remove(FullKey(section, key));
    Store().sync();
}

std::vector<std::pair<QString, QString>> GetAllSettings(const QString& section) {
    std::vector<std::pair<QString, QString>> out;
    QSettings& s = Store();
    s.beginGroup(Escape(section));
    for (const QString& k : s.childKeys()) out.emplace_back(Unescape(k), s.value(k).toString());
    s.endGroup();
    return out;
}

QString SettingsFilePath() { return Store().fileName(); }

void ResetSettingsStore() { store.reset(); }

} // namespace orbel
