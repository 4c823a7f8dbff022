#pragma once
// Rewriting a short text in its own storage, as the running line does at every call, return
// and caption: the library's resize is a call that costs more than such a text is worth.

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

} // namespace orbel
