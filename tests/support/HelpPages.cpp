/*
 * Loads a help page as text and pulls the marked menu paths from its HTML by pattern, without
 * parsing it.
 */
#include "support/HelpPages.h"

#include <QFile>
#include <QRegularExpression>

namespace orbel::test {

QString ReadHelpPage(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

std::vector<QStringList> MenuPathsOf(const QString& html) {
    static const QRegularExpression span(QStringLiteral("<span class=\"menu\">([^<]*)</span>"));
    std::vector<QStringList> out;
    // A span without the separator yields a list of one item.
    for (auto it = span.globalMatch(html); it.hasNext();)
        out.push_back(it.next().captured(1).split(QStringLiteral(" &gt; ")));
    return out;
}

} // namespace orbel::test
