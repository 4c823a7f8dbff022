#pragma once
// A walk over every line of the program's sources, for checks that read the code as text.

#include <QDirIterator>
#include <QFile>
#include <QStringList>
#include <QTextStream>
#include <functional>

namespace orbel::test {

// Calls visit(relative path, line number, text) for every line of every .h and .cpp file
// below root; a file that cannot be read is reported as "path: cannot be read".
inline QStringList ForEachSourceLine(const QString& root,
                                     const std::function<void(const QString&, int, const QString&)>& visit) {
    QStringList unreadable;
    QDirIterator it(root, {"*.h", "*.cpp"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = path.mid(root.size() + 1);
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) {
            unreadable << relative + QStringLiteral(": cannot be read");
            continue;
        }
        QTextStream in(&f);
        int line = 0;
        while (!in.atEnd()) {
            const QString text = in.readLine();
            ++line;
            visit(relative, line, text);
        }
    }
    return unreadable;
}

} // namespace orbel::test
