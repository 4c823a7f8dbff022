#pragma once
// A dictionary from text keys to values that remembers the order in which keys were added,
// for the collections that are walked "in order" (resource keys, sections, display names).
// Keys compare exactly (case-sensitive).

#include "platform/TextHash.h"

#include <QString>
#include <QStringList>
#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

namespace orbel {

template <class V> class OrderedDictionary {
public:
    using Entry = std::pair<QString, V>;

    OrderedDictionary() = default;
    OrderedDictionary(const OrderedDictionary&) = default;
    OrderedDictionary(OrderedDictionary&&) noexcept = default;
    // An assignment replaces every entry: it counts as a change (see Revision).
    OrderedDictionary& operator=(const OrderedDictionary& other) {
        if (this == &other) return *this;
        const std::uint64_t before = revision_;
        items_ = other.items_;
        index_ = other.index_;
        revision_ = std::max(before, other.revision_) + 1;
        return *this;
    }
    OrderedDictionary& operator=(OrderedDictionary&& other) noexcept {
        if (this == &other) return *this;
        const std::uint64_t before = revision_;
        items_ = std::move(other.items_);
        index_ = std::move(other.index_);
        revision_ = std::max(before, other.revision_) + 1;
        return *this;
    }

    bool Contains(const QString& key) const { return index_.find(key) != index_.end(); }
    int Count() const { return static_cast<int>(items_.size()); }
    bool IsEmpty() const { return items_.empty(); }

    // nullptr when the key is not present.
    V* Find(const QString& key) {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &items_[it->second].second;
    }
    const V* Find(const QString& key) const {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &items_[it->second].second;
    }
    // The value under key, or fallback.
    V Value(const QString& key, const V& fallback = V()) const {
        const V* v = Find(key);
        return v ? *v : fallback;
    }

    // Adds a new key at the end; false (nothing changed) when the key is present.
    bool Add(const QString& key, V value) {
        if (Contains(key)) return false;
        index_.insert_or_assign(key, items_.size());
        items_.emplace_back(key, std::move(value));
        ++revision_;
        return true;
    }
    // Adds the key at the end, or replaces the value of a present key in its place.
    void Set(const QString& key, V value) {
        if (V* v = Find(key)) {
            *v = std::move(value);
            ++revision_;
            return;
        }
        Add(key, std::move(value));
    }
    bool Remove(const QString& key) {
        auto it = index_.find(key);
        if (it == index_.end()) return false;
        items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(it->second));
        Reindex();
        ++revision_;
        return true;
    }
    void Clear() {
        items_.clear();
        index_.clear();
        ++revision_;
    }

    QStringList Keys() const {
        QStringList keys;
        for (const Entry& e : items_)
            keys << e.first;
        return keys;
    }
    const std::vector<Entry>& Entries() const { return items_; }
    // Counts the changes made by Add, Set, Remove, Clear and assignment: a reader that keeps pointers to
    // the entries knows when they are no longer good.
    std::uint64_t Revision() const { return revision_; }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

private:
    void Reindex() {
        index_.clear();
        for (std::size_t i = 0; i < items_.size(); ++i)
            index_.insert_or_assign(items_[i].first, i);
    }

    std::vector<Entry> items_;
    // Looked up for every record a unit sends (timed outputs, chain steps): a short key's
    // own hash is far cheaper than the library's.
    std::unordered_map<QString, std::size_t, TextHash> index_;
    std::uint64_t revision_ = 0;
};

} // namespace orbel
