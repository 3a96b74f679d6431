#pragma once

#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

namespace limo::engine {

// A list in insertion order from which an entry is taken out in constant time: each item keeps its place
// in the list (`Place::of(item)` is that number), taking it out leaves a gap, and close_gaps() closes them
// all in one pass once they are half the list. Iteration skips the gaps; places stay put until close_gaps(),
// so the owner calls that only where nothing is walking the list by place.
template <class Pointer, class Item, class Place>
class GapList {
  public:
    class Iterator {
      public:
        Iterator(const Pointer* at, const Pointer* end) : at_(at), end_(end) { skip(); }
        const Pointer& operator*() const { return *at_; }
        const Pointer* operator->() const { return at_; }
        Iterator& operator++() {
            ++at_;
            skip();
            return *this;
        }
        bool operator==(const Iterator& other) const { return at_ == other.at_; }

      private:
        void skip() {
            while (at_ != end_ && !*at_) ++at_;
        }
        const Pointer* at_;
        const Pointer* end_;
    };

    Iterator begin() const { return {slots_.data(), slots_.data() + slots_.size()}; }
    Iterator end() const { return {slots_.data() + slots_.size(), slots_.data() + slots_.size()}; }
    // Entries, not counting the gaps.
    std::size_t size() const { return slots_.size() - gaps_; }
    bool empty() const { return size() == 0; }

    // Places, gaps included: slot(i) is empty for a gap.
    std::size_t places() const { return slots_.size(); }
    const Pointer& slot(std::size_t place) const { return slots_[place]; }

    void push_back(Pointer item) {
        Place::of(*item) = slots_.size();
        slots_.push_back(std::move(item));
    }
    // True when `item` is in this list.
    bool holds(const Item& item) const {
        const std::size_t at = Place::of(const_cast<Item&>(item));
        return at < slots_.size() && slots_[at] && &*slots_[at] == &item;
    }
    // Takes `item` out, leaving a gap where it was.
    Pointer take(Item& item) {
        Pointer out = std::move(slots_[Place::of(item)]);
        slots_[Place::of(item)] = Pointer{};
        ++gaps_;
        return out;
    }
    // Closes the gaps when they are at least half the list, so each taken entry costs a constant share.
    // `moved(from, to)` hears of every entry that changes place, in list order; returns the new number of
    // places when the gaps were closed.
    template <class Moved>
    std::optional<std::size_t> close_gaps(Moved moved) {
        if (gaps_ == 0 || gaps_ * 2 < slots_.size()) return std::nullopt;
        std::size_t kept = 0;
        for (std::size_t i = 0; i < slots_.size(); ++i) {
            if (!slots_[i]) continue;
            Place::of(*slots_[i]) = kept;
            if (i != kept) {
                slots_[kept] = std::move(slots_[i]);
                moved(i, kept);
            }
            ++kept;
        }
        slots_.resize(kept);
        gaps_ = 0;
        return kept;
    }
    void close_gaps() {
        close_gaps([](std::size_t, std::size_t) {});
    }
    void clear() {
        slots_.clear();
        gaps_ = 0;
    }

  private:
    std::vector<Pointer> slots_;
    std::size_t gaps_ = 0;
};

}  // namespace limo::engine
