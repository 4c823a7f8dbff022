/*
 * Stores a section's texts in a vector addressed by number instead of index, so SetArray has to
 * set the bounds before a description can be kept.
 */
#include "model/objects/clsPrgItem.h"

#include "model/objects/clsProgrammer.h"
#include "model/objects/clsRobot.h"

namespace orbel {

void clsPrgItem::SetParent(clsProgrammer* unit) {
    parent_ = unit;
}

void clsPrgItem::SetArray(int lower, int upper) {
    // 1..66 makes 66 entries; an upper below lower makes none.
    lower_ = lower;
    descriptions_.assign(upper >= lower ? static_cast<std::size_t>(upper - lower + 1) : 0, QString());
}

QString clsPrgItem::Description(int number) const {
    if (number < lower_ || number > Upper()) return {};
    return descriptions_[static_cast<std::size_t>(number - lower_)];
}

void clsPrgItem::SetDescription(int number, const QString& text) {
    if (number < lower_ || number > Upper()) return;
    descriptions_[static_cast<std::size_t>(number - lower_)] = text;
}

} // namespace orbel
