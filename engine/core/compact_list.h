#pragma once
// A growing list of 16 bytes, for the lists every scene object carries (its
// children and its components): a count and a capacity of 32 bits leave a
// scene object room to fit in four cache lines. Blocks come from the small
// pools. Only what those lists need: appending, erasing a range, clearing.
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include "engine/core/block_pool.h"

namespace ember {

template <class T>
class CompactList {
  public:
    using value_type = T;
    using iterator = T*;
    using const_iterator = const T*;
    using size_type = size_t;

    CompactList() = default;
    CompactList(const CompactList&) = delete;
    CompactList& operator=(const CompactList&) = delete;
    ~CompactList() {
        clear();
        if (data_) smallRelease(data_, size_t(capacity_) * sizeof(T));
    }

    T* begin() { return data_; }
    T* end() { return data_ + size_; }
    const T* begin() const { return data_; }
    const T* end() const { return data_ + size_; }
    T* data() { return data_; }
    const T* data() const { return data_; }
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    T& operator[](size_t i) { return data_[i]; }
    const T& operator[](size_t i) const { return data_[i]; }
    T& back() { return data_[size_ - 1]; }
    const T& back() const { return data_[size_ - 1]; }

    void push_back(T value) {
        if (size_ == capacity_) grow();
        ::new (static_cast<void*>(data_ + size_)) T(std::move(value));
        ++size_;
    }

    // The elements of [first, last) go; the ones after move down.
    T* erase(T* first, T* last) {
        if (first == last) return first;
        T* to = first;
        for (T* from = last; from != end(); ++from, ++to) *to = std::move(*from);
        for (T* p = to; p != end(); ++p) p->~T();
        size_ = uint32_t(to - data_);
        return first;
    }

    // First to last, and the count drops once all are gone, as with the
    // vector these lists once were.
    void clear() {
        for (T* p = data_; p != data_ + size_; ++p) p->~T();
        size_ = 0;
    }

  private:
    void grow() {
        constexpr uint32_t kMost = std::numeric_limits<uint32_t>::max() / 2;
        if (capacity_ >= kMost) throw std::length_error("CompactList is full");
        const uint32_t capacity = capacity_ ? capacity_ * 2 : 1;
        T* data = static_cast<T*>(smallAllocate(size_t(capacity) * sizeof(T)));
        if constexpr (std::is_trivially_copyable_v<T>) {
            if (size_) std::memcpy(static_cast<void*>(data), data_, size_t(size_) * sizeof(T));
        } else {
            for (uint32_t i = 0; i < size_; ++i) {
                ::new (static_cast<void*>(data + i)) T(std::move(data_[i]));
                data_[i].~T();
            }
        }
        if (data_) smallRelease(data_, size_t(capacity_) * sizeof(T));
        data_ = data;
        capacity_ = capacity;
    }

    T* data_ = nullptr;
    uint32_t size_ = 0;
    uint32_t capacity_ = 0;
};

}  // namespace ember
