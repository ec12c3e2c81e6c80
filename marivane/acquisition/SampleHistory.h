#pragma once
// The histories of sensor samples that the ping processing interpolates from.

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <span>
#include <vector>

namespace marivane {

// Samples in the order received, with cheap removal from the front and a record of whether their
// times never decrease (which lets lookups search instead of scanning).
template <typename Sample>
class SampleHistory {
  public:
    std::size_t size() const { return items_.size() - head_; }
    bool empty() const { return size() == 0; }
    const Sample& operator[](std::size_t i) const { return items_[head_ + i]; }
    const Sample& front() const { return items_[head_]; }
    const Sample& back() const { return items_.back(); }
    std::span<const Sample> Items() const { return std::span<const Sample>(items_).subspan(head_); }
    // True when every time is a number and none is smaller than the one before it.
    bool Ordered() const { return descents_ == 0; }

    void Append(const Sample& sample);
    void Append(std::span<const Sample> samples);
    // Removes the first n samples.
    void DropFront(std::size_t n);
    void Clear();

    // The first index j >= 1 whose time is later than tau, or size() when there is none.
    std::size_t FirstLaterThan(double tau) const { return FirstLaterThan(tau, 1, size()); }
    // The same when it is known to lie in [from, to] (to when none before it): for ordered samples, the
    // answer for a time between two others lies between their answers.
    std::size_t FirstLaterThan(double tau, std::size_t from, std::size_t to) const;

  private:
    std::vector<Sample> items_;
    std::size_t head_ = 0;      // samples before head_ are removed
    std::size_t descents_ = 0;  // neighbouring pairs out of order (or not numbers)
};

template <typename Sample>
void SampleHistory<Sample>::Append(const Sample& sample) {
    if (!empty() && !(sample.time >= back().time))
        ++descents_;
    items_.push_back(sample);
}

template <typename Sample>
void SampleHistory<Sample>::Append(std::span<const Sample> samples) {
    for (const Sample& s : samples) Append(s);
}

template <typename Sample>
void SampleHistory<Sample>::DropFront(std::size_t n) {
    n = std::min(n, size());
    for (std::size_t i = 0; i < n; ++i, ++head_) {
        if (head_ + 1 < items_.size() && !(items_[head_ + 1].time >= items_[head_].time))
            --descents_;
    }
    // Move the rest down now and then, so that the storage stays about as large as the history.
    if (head_ >= 1024 && head_ * 2 >= items_.size()) {
        items_.erase(items_.begin(), items_.begin() + static_cast<std::ptrdiff_t>(head_));
        head_ = 0;
    }
}

template <typename Sample>
void SampleHistory<Sample>::Clear() {
    items_.clear();
    head_ = 0;
    descents_ = 0;
}

template <typename Sample>
std::size_t SampleHistory<Sample>::FirstLaterThan(double tau, std::size_t from, std::size_t to) const {
    const std::size_t n = size();
    if (n < 2)
        return n;
    const Sample* first = items_.data() + head_;
    if (Ordered()) {
        from = std::max<std::size_t>(from, 1);
        to = std::min(to, n);
        if (from >= to)
            return to;
        const Sample* found = std::upper_bound(first + from, first + to, tau,
                                               [](double value, const Sample& s) { return value < s.time; });
        return static_cast<std::size_t>(found - first);
    }
    // Out of order: the first in the order received, wherever it is.
    for (std::size_t j = 1; j < n; ++j) {
        if (first[j].time > tau)
            return j;
    }
    return n;
}

}  // namespace marivane
