#include "records/ListExport.h"

#include "platform/TextFile.h"

#include <QFileInfo>

namespace orbel {

QString TabDelimitedText(const QString& heading, const QStringList& captions,
                         const QList<QStringList>& rows) {
    static const QString crlf = QStringLiteral("\r\n");
    QString text = heading + crlf + crlf + captions.join(QLatin1Char('\t')) + crlf;
    for (const QStringList& row : rows) {
        text += crlf;
        for (int i = 0; i < row.size(); ++i) {
            if (i > 0) text += QLatin1Char('\t');
            text += row.at(i);
        }
    }
    return text;
}

QString ProposedExportFile(const QString& projectFile, const QString& windowName) {
    QString name = windowName;
    name.replace(QLatin1Char(':'), QLatin1Char('-'));
    // A caption that names a file (the baskets analyzer's names its database) must not make the
    // proposed name a path into folders that do not exist.
    name.replace(QLatin1Char('/'), QLatin1Char('-'));
    name.replace(QLatin1Char('\\'), QLatin1Char('-'));
    return QFileInfo(projectFile).absolutePath() + QLatin1Char('/') + name + QStringLiteral(".qvt");
}

bool WriteTabDelimitedFile(const QString& path, const QString& text) {
    if (path.isEmpty() || !FolderExists(QFileInfo(path).absolutePath())) return false;
    WriteTextFile(path, text);
    return true;
}

} // namespace orbel
