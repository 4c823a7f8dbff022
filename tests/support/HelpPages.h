#pragma once
// The help pages as a test reads them.

#include <QString>
#include <QStringList>
#include <vector>

namespace orbel::test {

// A help page's text: the pages are written in UTF-8, as their heads say. Empty when unread.
QString ReadHelpPage(const QString& path);
// The menu paths a page names (<span class="menu">File &gt; Save</span>), each as its items.
std::vector<QStringList> MenuPathsOf(const QString& html);

} // namespace orbel::test
