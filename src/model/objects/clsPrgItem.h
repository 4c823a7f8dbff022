#pragma once
// clsPrgItem: one resource section of a programming unit's memory map ("PRG", "SUB",
// "FFF", ...). Per number it keeps a description (for routine sections the routine's whole
// text once generated; "Reserved" while taken but still empty of content), and per resource
// key the number that key received, so that every generator asking for the same key meets
// on the same number.

#include "model/objects/ModelObject.h"
#include "model/objects/OrderedDictionary.h"

#include <QString>
#include <vector>

namespace orbel {

class clsProgrammer;

// The marker of a number that is taken but whose content is still to come.
inline const QString kReserved = QStringLiteral("Reserved");

class clsPrgItem {
public:
    // The whole description array with its bounds.
    struct Descriptions {
        int lower = 0;
        std::vector<QString> items; // items[0] is number `lower`
        int Upper() const { return lower + static_cast<int>(items.size()) - 1; }
    };

    QString Name; // the section code
    // Which number each resource key received; a key may map to 0 (the section had run out).
    OrderedDictionary<int> PrgKeys;

    clsProgrammer* Parent() const { return parent_.get(); }
    void SetParent(clsProgrammer* unit);

    // Dimensions the description array; every entry becomes empty.
    void SetArray(int lower, int upper);
    int Lower() const { return lower_; }
    int Upper() const { return lower_ + static_cast<int>(descriptions_.size()) - 1; }
    Descriptions Arr() const { return {lower_, descriptions_}; }
    // Outside the bounds: reading gives an empty text, writing is ignored.
    QString Description(int number) const;
    void SetDescription(int number, const QString& text);

private:
    ObjectRef<clsProgrammer> parent_;
    int lower_ = 0;
    std::vector<QString> descriptions_;
};

} // namespace orbel
