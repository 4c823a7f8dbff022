#include "shell/WindowPlacement.h"

#include "platform/SettingsStore.h"

namespace orbel {

namespace {
int ReadInt(const QString& section, const QString& key, int current) {
    bool ok = false;
    const int v = GetSetting(section, key, QString::number(current)).toInt(&ok);
    return ok ? v : current;
}
} // namespace

void StorePlacement(const QString& section, const Placement& p) {
    SaveSetting(section, QStringLiteral("Left"), QString::number(p.left));
    SaveSetting(section, QStringLiteral("Top"), QString::number(p.top));
    SaveSetting(section, QStringLiteral("Width"), QString::number(p.width));
    SaveSetting(section, QStringLiteral("Height"), QString::number(p.height));
}

Placement StoredPlacement(const QString& section, const Placement& current) {
    return {ReadInt(section, QStringLiteral("Left"), current.left),
            ReadInt(section, QStringLiteral("Top"), current.top),
            ReadInt(section, QStringLiteral("Width"), current.width),
            ReadInt(section, QStringLiteral("Height"), current.height)};
}

Placement CorrectRestoredPlacement(Placement p, int screenWidth, int screenHeight) {
    if (p.left < 0 || p.left > screenWidth - p.width) p.left = 0;
    if (p.top < 0 || p.top > screenHeight - p.height) p.top = 0;
    return p;
}

Placement KeepPlacementOnScreen(Placement p, int screenWidth, int screenHeight) {
    if (p.left + p.width > 1.1 * screenWidth) p.left = screenWidth - p.width;
    if (p.top + p.height > 1.1 * screenHeight) p.top = screenHeight - p.height;
    if (p.left < -0.1 * screenWidth) p.left = 0;
    if (p.top < -0.1 * screenHeight) p.top = 0;
    return p;
}

Placement RescuedPlacement(Placement p, int screenWidth, int screenHeight) {
    if (p.left > screenWidth) p.left = screenWidth - p.width;
    if (p.left < -p.width / 3.0) p.left = 0;
    if (p.top > screenHeight) p.top = screenHeight - p.height;
    if (p.top < -p.height / 3.0) p.top = 0;
    return p;
}

void StoreFontChoice(const QString& section, const FontChoice& f) {
    SaveSetting(section, QStringLiteral("Font Name"), f.name);
    SaveSetting(section, QStringLiteral("Font Bold"),
                f.bold ? QStringLiteral("True") : QStringLiteral("False"));
    SaveSetting(section, QStringLiteral("Font Italic"),
                f.italic ? QStringLiteral("True") : QStringLiteral("False"));
    SaveSetting(section, QStringLiteral("Font Size"), QString::number(f.size));
}

FontChoice StoredFontChoice(const QString& section, const FontChoice& current) {
    auto truth = [&](const QString& key, bool cur) {
        const QString v = GetSetting(section, key);
        if (v.isEmpty()) return cur;
        if (v.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return true;
        if (v.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) return false;
        bool ok = false;
        const int n = v.toInt(&ok);
        return ok ? n != 0 : cur;
    };
    FontChoice f;
    f.name = GetSetting(section, QStringLiteral("Font Name"), current.name);
    f.bold = truth(QStringLiteral("Font Bold"), current.bold);
    f.italic = truth(QStringLiteral("Font Italic"), current.italic);
    bool ok = false;
    const double size = GetSetting(section, QStringLiteral("Font Size")).replace(',', '.').toDouble(&ok);
    f.size = ok && size > 0 ? size : current.size;
    return f;
}

} // namespace orbel
