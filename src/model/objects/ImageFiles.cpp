#include "model/objects/ImageFiles.h"

#include "model/objects/DefaultLooks.h"
#include "model/objects/ModelGlobals.h"

#include <QFileInfo>
#include <QImageReader>

namespace orbel {

QString ImagePath(const QString& bareName) {
    return DefaultImagesFolder() + bareName;
}

QString BareFileName(const QString& name) {
    const qsizetype cut = std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\'));
    return cut < 0 ? name : name.mid(cut + 1);
}

QString BaseNameOfImage(const QString& name) {
    const QString bare = BareFileName(name);
    const qsizetype dot = bare.lastIndexOf(u'.');
    return dot < 0 ? bare : bare.left(dot);
}

namespace {

bool HasFolder(const QString& name) {
    return name.contains(u'/') || name.contains(u'\\');
}

} // namespace

QString AdoptImageName(const QString& name) {
    if (name.isEmpty() || !HasFolder(name)) return name;
    // A project file may name any path: only its file name counts, nothing else is touched.
    if (gLoadingInstallation) return BareFileName(name);
    QString path = name;
    path.replace(u'\\', u'/');
    // A picture the user picked: its name in the folder, copied there when it lies elsewhere.
    return BareFileName(ImageNameInDefaultFolder(path));
}

std::optional<QSizeF> PictureSizeTwips(const QString& bareName) {
    if (bareName.isEmpty() || HasFolder(bareName)) return std::nullopt;
    const QString path = ImagePath(bareName);
    if (!QFileInfo(path).isFile()) return std::nullopt;
    QImageReader reader(path);
    QSize size = reader.size();
    if (!size.isValid()) {
        const QImage image = reader.read();
        if (image.isNull()) return std::nullopt;
        size = image.size();
    }
    return QSizeF(size.width() * 15.0, size.height() * 15.0);
}

} // namespace orbel
