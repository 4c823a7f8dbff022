#pragma once
// A line of text on a graphics scene that changes often (a residence time every second).
// QGraphicsSimpleTextItem lays its text out at every change; this item measures the text from
// the font's cached character advances and leaves the layout to painting, which only the
// visible items ever reach.

#include <QAbstractGraphicsShapeItem>
#include <algorithm>
#include <QFont>
#include <QString>

namespace orbel {

struct QuickTextAdvances;

class QuickTextItem : public QAbstractGraphicsShapeItem {
public:
    enum { Type = UserType + 2 };
    explicit QuickTextItem(QGraphicsItem* parent = nullptr);
    int type() const override { return Type; }

    QString text() const { return text_; }
    void setText(const QString& text);
    QFont font() const { return font_; }
    void setFont(const QFont& font);

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    QSizeF Measure() const;

    QString text_;
    QFont font_;
    QuickTextAdvances* advances_ = nullptr; // the font's, shared by every item in that font
    QSizeF size_;
};

} // namespace orbel
