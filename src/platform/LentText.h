#pragma once
// A text that is either one of its own or one lent by an object that keeps it. The lender is
// counted (its own count, one more for this holder) for as long as its text is lent, and
// destroyed by the function it gave when the holder lets the last count go. The tracker
// lends each unit the text of the record it interpreted last: a unit sends the same few
// hundred records again and again, and copying each one's text into the unit cost more than
// the rest of the record's reading.

#include <QString>

namespace orbel {

class LentText {
public:
    using Destroy = void (*)(const void* lender);
    LentText() = default;
    ~LentText() { GiveBack(); }
    LentText(const LentText&) = delete;
    LentText& operator=(const LentText&) = delete;

    // The lent text while there is one, else the text of its own.
    const QString& Text() const { return lent_ ? *lent_ : own_; }
    // Lends the text of lender, whose count is count (taken once more here); the text lives as
    // long as its lender. The text lent before is given back.
    [[gnu::always_inline]] void Lend(const QString& text, int& count, const void* lender, Destroy destroy) {
        ++count;
        GiveBack();
        lent_ = &text;
        count_ = &count;
        lender_ = lender;
        destroy_ = destroy;
    }
    // The text of its own, to be written: a lent text is given back first. Its storage stays
    // from one use to the next.
    QString& Own() {
        GiveBack();
        return own_;
    }

private:
    [[gnu::always_inline]] void GiveBack() {
        int* const count = count_;
        if (!count) return;
        const void* const lender = lender_;
        const Destroy destroy = destroy_;
        lent_ = nullptr;
        count_ = nullptr;
        if (--*count == 0) destroy(lender);
    }
    const QString* lent_ = nullptr;
    int* count_ = nullptr;
    const void* lender_ = nullptr;
    Destroy destroy_ = nullptr;
    QString own_;
};

} // namespace orbel
