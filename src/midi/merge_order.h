#pragma once
// The order of a merge of several lists of delta-timed events. Internal to the
// MIDI engine.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace kotoriba::track {

// Where each event of the merged list comes from, when the events of every list
// are in time order: by time; at one time in rounds, each round taking the next
// event of every list that has one there, in list order. The work is linear in
// the number of events, whatever the number of lists.
class MergeOrder {
  public:
    // deltas holds the deltas of every list, one list after another, sizes[k]
    // of them for list k; a negative delta counts as 0.
    MergeOrder(std::span<const std::int32_t> deltas, std::span<const std::size_t> sizes);

    std::size_t Count() const { return count_; }
    // The nth event of the merged list: its list, its index in that list and its time.
    std::size_t ListOf(std::size_t n) const {
        return static_cast<std::size_t>((keys_[n] >> indexBits_) & listMask_);
    }
    std::size_t IndexOf(std::size_t n) const {
        return static_cast<std::size_t>(keys_[n] & indexMask_);
    }
    std::int64_t TickOf(std::size_t n) const {
        const std::uint64_t time = keys_[n] >> timeShift_;
        return static_cast<std::int64_t>(ranks_.empty() ? time : ranks_[time]);
    }

  private:
    // What a key holds, from the high bits down: the time (or its rank), the
    // round (the event's place among its list's events of that time), the list
    // and the index. The fields of a list's events, with the latest time (or
    // rank) and the largest round among them.
    struct Fields {
        std::uint64_t latest = 0;
        std::uint64_t mostRounds = 0;
    };
    Fields Measure(std::span<const std::int32_t> deltas, std::span<const std::size_t> sizes) const;
    // Makes the keys in list order from the times (or, given ranks, their ranks)
    // and counts the first two digits of what they are sorted by.
    void BuildKeys(std::span<const std::int32_t> deltas, std::span<const std::size_t> sizes,
                   const std::vector<std::uint64_t>* ranks, std::vector<std::uint32_t>& counts);
    // Sorts the keys by time and round, keeping the order of keys that share them.
    void Sort(std::vector<std::uint32_t>& counts, int sortBits);

    // Every key is written before it is read: the buffers are not zeroed first.
    std::unique_ptr<std::uint64_t[]> keys_;
    std::size_t count_ = 0;
    std::vector<std::uint64_t> ranks_;  // the distinct times by rank, when keys hold ranks
    int indexBits_ = 0;
    int sortShift_ = 0;  // where the round starts
    int timeShift_ = 0;  // where the time starts
    std::uint64_t listMask_ = 0;
    std::uint64_t indexMask_ = 0;
};

}  // namespace kotoriba::track
