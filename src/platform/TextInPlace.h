#pragma once
// Rewriting a short text in its own storage, as the running line does at every call, return
// and caption, and comparing one with a literal: the library's resize and comparison are
// calls that cost more than such a text is worth.

#include <QString>

namespace orbel {

// Gives the text the length n, as QString::resize does (the characters up to n kept, those
// added left as they are), without a call when the text owns its storage and has room for n
// characters and the end mark; otherwise through resize.
inline void ResizeInPlace(QString& text, qsizetype n) {
    QString::DataPointer& d = text.data_ptr();
    if (n < 0 || d.needsDetach() || n >= d.constAllocatedCapacity() - d.freeSpaceAtBegin()) [[unlikely]] {
        text.resize(n);
        return;
    }
    d.size = n;
    d.data()[n] = u'\0';
}

// Whether the text is the Latin-1 literal, character for character (as == compares them),
// compared in place: the library calls out for every text of the literal's length, and most
// position types ("Tank", "Oven", "Lift") share one.
inline bool IsText(QStringView text, QLatin1StringView literal) {
    if (text.size() != literal.size()) return false;
    for (qsizetype i = 0; i < text.size(); ++i)
        if (text[i].unicode() != static_cast<unsigned char>(literal[i].toLatin1())) return false;
    return true;
}

} // namespace orbel
