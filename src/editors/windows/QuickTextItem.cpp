#include "editors/windows/QuickTextItem.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QStringList>

namespace orbel {

// The advance of each character in a font, measured once.
struct QuickTextAdvances {
    QFontMetricsF metrics;
    QHash<char16_t, qreal> widths;
    explicit QuickTextAdvances(const QFont& font) : metrics(font) {}
    qreal Width(const QString& line) {
        qreal w = 0;
        for (QChar c : line) {
            auto it = widths.constFind(c.unicode());
            if (it == widths.constEnd()) it = widths.insert(c.unicode(), metrics.horizontalAdvance(c));
            w += *it;
        }
        return w;
    }
};

namespace {

QuickTextAdvances* AdvancesOf(const QFont& font) {
    static QHash<QString, QuickTextAdvances*> fonts; // few fonts, kept for the program's life
    const QString key = font.key();
    auto it = fonts.constFind(key);
    if (it == fonts.constEnd()) it = fonts.insert(key, new QuickTextAdvances(font));
    return *it;
}

} // namespace

QuickTextItem::QuickTextItem(QGraphicsItem* parent) : QAbstractGraphicsShapeItem(parent) {
    setBrush(Qt::black);
    advances_ = AdvancesOf(font_);
}

void QuickTextItem::setText(const QString& text) {
    if (text == text_) return;
    text_ = text;
    const QSizeF size = Measure();
    if (size != size_) {
        prepareGeometryChange();
        size_ = size;
    }
    update();
}

void QuickTextItem::setFont(const QFont& font) {
    prepareGeometryChange();
    font_ = font;
    advances_ = AdvancesOf(font_);
    size_ = Measure();
    update();
}

QSizeF QuickTextItem::Measure() const {
    if (text_.isEmpty()) return {};
    QuickTextAdvances& a = *advances_;
    qreal width = 0;
    const QStringList lines = text_.split(QLatin1Char('\n'));
    for (const QString& line : lines)
        width = std::max(width, a.Width(line));
    return {width, a.metrics.height() * static_cast<qreal>(lines.size())};
}

QRectF QuickTextItem::boundingRect() const {
    return {QPointF(0, 0), size_};
}

void QuickTextItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    if (text_.isEmpty()) return;
    painter->save();
    painter->setFont(font_);
    painter->setPen(QPen(brush(), 0));
    painter->drawText(boundingRect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, text_);
    painter->restore();
}

} // namespace orbel
