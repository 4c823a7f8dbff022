#pragma once
// Draws every basket's label on the main graphic's scene: the picture in the basket's state
// colour with its caption, the residence time and the green gauge behind it. It follows the
// labels' changes and removals; the main graphic's own items are never touched.

#include "shell/Event.h"

#include <QPointer>
#include <QString>
#include <cstdint>
#include <map>

class QGraphicsRectItem;
class QGraphicsScene;
class QGraphicsSimpleTextItem;

namespace orbel {

class clsBasket;
class QuickTextItem;

class BasketLabelView {
public:
    explicit BasketLabelView(QGraphicsScene* scene);
    ~BasketLabelView();
    BasketLabelView(const BasketLabelView&) = delete;
    BasketLabelView& operator=(const BasketLabelView&) = delete;

    struct Items {
        QGraphicsRectItem* picture = nullptr;
        QGraphicsSimpleTextItem* caption = nullptr;
        QGraphicsRectItem* gauge = nullptr;
        QuickTextItem* residence = nullptr; // changes every second
        // What the items were last given that they do not tell cheaply themselves.
        std::int32_t backColor = 0;
        std::uint64_t holder = 0; // the WeakId of what holds the basket, 0: none
        bool shown = false;       // whether the two above were ever given
    };
    // The items of a basket's label, or all null when it is not drawn.
    Items ItemsOf(const clsBasket& basket) const;
    void Show(clsBasket& basket);
    void Erase(const clsBasket& basket);

private:
    QPointer<QGraphicsScene> scene_;
    std::map<std::uint64_t, Items> items_;
    EventConnection changed_ = 0, removed_ = 0;
};

} // namespace orbel
