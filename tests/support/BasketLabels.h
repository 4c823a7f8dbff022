#pragma once
// A basket's label on the main graphic, reached as a user reaches it: the mouse over its
// picture (or its residence time) and a button pressed there; and the basket windows open.

#include "editors/GraphicShapes.h"
#include "editors/windows/EditorViews.h"
#include "editors/windows/MainGraphic.h"
#include "records/Baskets.h"
#include "records/windows/BasketWindows.h"

#include <QApplication>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QTest>
#include <vector>

namespace orbel::test {

// The basket windows shown now.
inline std::vector<frmBasket*> BasketWindows() {
    QApplication::processEvents();
    std::vector<frmBasket*> open;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* b = dynamic_cast<frmBasket*>(w); b && b->isVisible()) open.push_back(b);
    return open;
}

// The label item of a basket drawn on the main graphic, or its residence time (part).
inline QGraphicsItem* LabelItem(const clsBasket& basket, bool residence) {
    for (QGraphicsItem* item : gMainGraphic()->Scene()->items()) {
        if (item->data(MainGraphic::kLabelOwnerKey).toULongLong() != basket.WeakId()) continue;
        if (!residence) return item;
        for (QGraphicsItem* child : item->childItems())
            if (child->data(MainGraphic::kPartKey).toInt() == DrawnShape::Residence) return child;
    }
    return nullptr;
}

inline void Press(QGraphicsItem* item, Qt::MouseButton button) {
    MainGraphic* graphic = gMainGraphic();
    const QPoint at = graphic->mapFromScene(item->sceneBoundingRect().center());
    QTest::mouseMove(graphic->viewport(), at);
    QTest::mousePress(graphic->viewport(), button, {}, at);
    QTest::mouseRelease(graphic->viewport(), button, {}, at);
    QApplication::processEvents();
}

} // namespace orbel::test
