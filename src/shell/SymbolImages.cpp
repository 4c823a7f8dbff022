#include "shell/SymbolImages.h"

#include <QPainter>
#include <QPolygon>

namespace orbel {

namespace {

QImage Arrow(bool up) {
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(60, 60, 60));
    p.setPen(Qt::NoPen);
    const QPolygon triangle = up ? QPolygon({QPoint(8, 4), QPoint(13, 11), QPoint(3, 11)})
                                 : QPolygon({QPoint(3, 5), QPoint(13, 5), QPoint(8, 12)});
    p.drawPolygon(triangle);
    return image;
}

} // namespace

std::vector<SymbolPicture>& gTreeImages() {
    static std::vector<SymbolPicture> images{
        {QStringLiteral("Arrow Up"), QStringLiteral("Sorted descending"), Arrow(true)},
        {QStringLiteral("Arrow Down"), QStringLiteral("Sorted ascending"), Arrow(false)},
    };
    return images;
}

void AddSymbolPicture(const SymbolPicture& picture) {
    for (SymbolPicture& p : gTreeImages()) {
        if (!picture.key.isEmpty() && p.key == picture.key) {
            p = picture;
            return;
        }
    }
    gTreeImages().push_back(picture);
}

QIcon SymbolIcon(const QString& key) {
    for (const SymbolPicture& p : gTreeImages())
        if (p.key == key) return QIcon(QPixmap::fromImage(p.image));
    return {};
}

} // namespace orbel
