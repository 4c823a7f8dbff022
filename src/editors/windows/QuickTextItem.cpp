#include "editors/windows/QuickTextItem.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <algorithm>
#include <array>

namespace orbel {

// The advance of each character in a font, measured once. A running line's labels are
// given new times every second: the usual characters are found in a table, the others hashed.
struct QuickTextAdvances {
    QFontMetricsF metrics;
    std::array<qreal, 256> latin;   // < 0: not measured yet
    QHash<char16_t, qreal> widths; // the characters beyond Latin-1
    explicit QuickTextAdvances(const QFont& font) : metrics(font) { latin.fill(-1); }
    qreal Advance(QChar c) {
        const char16_t u = c.unicode();
        if (u < latin.size()) {
            qreal& w = latin[u];
            if (w < 0) w = metrics.horizontalAdvance(c);
            return w;
        }
        auto it = widths.constFind(u);
        if (it == widths.constEnd()) it = widths.insert(u, metrics.horizontalAdvance(c));
        return *it;
    }
    qreal Width(QStringView line) {
        qreal w = 0;
        for (QChar c : line)
            w += Advance(c);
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
    // The widest line and the number of lines, read in place.
    qreal width = 0;
    qsizetype lines = 0;
    const QStringView text(text_);
    for (qsizetype from = 0;; ++lines) {
        const qsizetype end = text.indexOf(QLatin1Char('\n'), from);
        width = std::max(width, a.Width(text.sliced(from, (end < 0 ? text.size() : end) - from)));
        if (end < 0) break;
        from = end + 1;
    }
    return {width, a.metrics.height() * static_cast<qreal>(lines + 1)};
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
