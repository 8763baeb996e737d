#pragma once
// Rendered pictures kept by their size in bytes: the least recently used go first once the
// bound is passed, never the one just added.

#include <cstddef>
#include <list>
#include <unordered_map>
#include <utility>

namespace brenwick {

template <typename Key, typename Value, typename Hash = std::hash<Key>>
class ByteBoundedCache {
public:
    explicit ByteBoundedCache(size_t limit) : limit_(limit) {}

    size_t Limit() const { return limit_; }
    void SetLimit(size_t limit) {
        limit_ = limit;
        Evict();
    }
    size_t Bytes() const { return bytes_; }
    size_t Count() const { return items_.size(); }

    // The value for the key, now the most recently used; null when absent.
    const Value* Find(const Key& key) {
        const auto it = index_.find(key);
        if (it == index_.end())
            return nullptr;
        items_.splice(items_.begin(), items_, it->second);
        return &it->second->value;
    }
    bool Contains(const Key& key) const { return index_.count(key) != 0; }
    // Puts the value as the most recently used, or, when `mostRecent` is false, as the least
    // recently used: the first to go when the cache is full.
    void Put(const Key& key, Value value, size_t bytes, bool mostRecent = true) {
        Erase(key);
        const auto at = mostRecent ? items_.begin() : items_.end();
        index_[key] = items_.insert(at, {key, std::move(value), bytes});
        bytes_ += bytes;
        Evict();
    }
    void Erase(const Key& key) {
        const auto it = index_.find(key);
        if (it == index_.end())
            return;
        bytes_ -= it->second->bytes;
        items_.erase(it->second);
        index_.erase(it);
    }
    // Calls f(key, value) for each item, most recently used first, without changing the order.
    template <typename F>
    void ForEach(F&& f) const {
        for (const Item& item : items_)
            f(item.key, item.value);
    }
    void Clear() {
        items_.clear();
        index_.clear();
        bytes_ = 0;
    }

private:
    struct Item {
        Key key;
        Value value;
        size_t bytes;
    };
    void Evict() {
        while (bytes_ > limit_ && items_.size() > 1) {
            bytes_ -= items_.back().bytes;
            index_.erase(items_.back().key);
            items_.pop_back();
        }
    }

    size_t limit_;
    size_t bytes_ = 0;
    std::list<Item> items_;  // most recently used first
    std::unordered_map<Key, typename std::list<Item>::iterator, Hash> index_;
};

}  // namespace brenwick
