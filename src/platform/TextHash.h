#pragma once
// A hash of a text for the tables looked up while a line runs, whose keys are a few
// characters long: the library's general text hash costs far more than such a key is worth.

#include <QString>
#include <QStringView>
#include <cstddef>
#include <cstdint>

namespace orbel {

struct TextHash {
    std::size_t operator()(QStringView text) const noexcept {
        std::uint64_t h = 14695981039346656037ull;
        for (const QChar c : text) {
            h ^= c.unicode();
            h *= 1099511628211ull;
        }
        return static_cast<std::size_t>(h);
    }
    std::size_t operator()(const QString& text) const noexcept { return (*this)(QStringView(text)); }
};

} // namespace orbel
