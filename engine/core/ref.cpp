/*
 * Re-points handles after a hierarchy has been copied. Copying a RefBase enlists it with the
 * innermost CloneScope on the thread, destroying it strikes it off, and closing the scope swaps
 * the Life of the listed handles that have a mapping.
 */
#include "engine/core/ref.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace ember {

struct CloneScope::Impl {
    std::unordered_map<Life*, std::shared_ptr<Life>> mapping;
    std::vector<RefBase*> copies;
    Impl* outer = nullptr;
};

namespace {
thread_local CloneScope::Impl* activeScope = nullptr;
}

RefBase::RefBase(const RefBase& other) : life_(other.life_) {
    CloneScope::noteCopy(this);
}

RefBase& RefBase::operator=(const RefBase& other) {
    life_ = other.life_;
    CloneScope::noteCopy(this);
    return *this;
}

RefBase::~RefBase() {
    CloneScope::forget(this);
}

CloneScope::CloneScope() : impl_(std::make_unique<Impl>()) {
    impl_->outer = activeScope;
    activeScope = impl_.get();
}

// A handle whose Life has no entry keeps it, so refs that aim outside the copied hierarchy still
// reach the original target.
CloneScope::~CloneScope() {
    activeScope = impl_->outer;
    for (RefBase* ref : impl_->copies) {
        if (!ref->life_) continue;
        auto it = impl_->mapping.find(ref->life_.get());
        if (it != impl_->mapping.end()) ref->life_ = it->second;
    }
}

void CloneScope::map(const std::shared_ptr<Life>& from, const std::shared_ptr<Life>& to) {
    impl_->mapping[from.get()] = to;
}

void CloneScope::noteCopy(RefBase* ref) {
    if (activeScope && ref->life_) activeScope->copies.push_back(ref);
}

// Without this the closing scope would write through pointers to refs already destroyed, such as
// temporaries.
void CloneScope::forget(RefBase* ref) {
    if (!activeScope) return;
    auto& c = activeScope->copies;
    c.erase(std::remove(c.begin(), c.end(), ref), c.end());
}

}  // namespace ember
