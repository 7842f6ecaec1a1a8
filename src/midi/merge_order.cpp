#include "midi/merge_order.h"

#include <algorithm>
#include <bit>
#include <utility>

namespace kotoriba::track {
namespace {

// The bits a number up to value needs (0 for 0).
int BitsFor(std::uint64_t value) { return std::bit_width(value); }

// The radix sort takes at most this many bits of the time a pass: the counts
// of a pass then stay in the first-level cache.
constexpr int kMostDigitBits = 11;

}  // namespace

MergeOrder::MergeOrder(std::span<const std::int32_t> deltas, std::span<const std::size_t> sizes) {
    std::size_t longest = 0;
    for (const std::size_t size : sizes) longest = std::max(longest, size);
    indexBits_ = BitsFor(longest == 0 ? 0 : longest - 1);
    const int listBits = BitsFor(sizes.empty() ? 0 : sizes.size() - 1);
    indexMask_ = (std::uint64_t{1} << indexBits_) - 1;
    listMask_ = (std::uint64_t{1} << listBits) - 1;
    timeShift_ = indexBits_ + listBits;
    // A list's last event is its latest.
    std::uint64_t latest = 0;
    for (std::size_t k = 0, from = 0; k < sizes.size(); from += sizes[k++]) {
        std::uint64_t time = 0;
        for (std::size_t i = from; i < from + sizes[k]; ++i) time += std::max(deltas[i], 0);
        latest = std::max(latest, time);
    }
    const bool ranked = BitsFor(latest) > 64 - timeShift_;
    keys_.resize(deltas.size());
    for (std::size_t k = 0, from = 0; k < sizes.size(); from += sizes[k++]) {
        std::uint64_t time = 0;
        for (std::size_t i = 0; i < sizes[k]; ++i) {
            time += static_cast<std::uint64_t>(std::max(deltas[from + i], 0));
            const std::uint64_t place = (std::uint64_t{k} << indexBits_) | i;
            keys_[from + i] = ranked ? time : (time << timeShift_) | place;
        }
    }
    if (ranked) {
        // Times too large to be packed beside the list and index (never in a real
        // file) are replaced by their ranks.
        ranks_ = keys_;
        std::sort(ranks_.begin(), ranks_.end());
        ranks_.erase(std::unique(ranks_.begin(), ranks_.end()), ranks_.end());
        for (std::size_t k = 0, from = 0; k < sizes.size(); from += sizes[k++]) {
            for (std::size_t i = 0; i < sizes[k]; ++i) {
                const auto rank = static_cast<std::uint64_t>(
                    std::lower_bound(ranks_.begin(), ranks_.end(), keys_[from + i]) -
                    ranks_.begin());
                keys_[from + i] = (rank << timeShift_) | (std::uint64_t{k} << indexBits_) | i;
            }
        }
        latest = ranks_.size() - 1;
    }
    // The keys stand in list order, so that ordering them by time alone (a
    // stable sort) leaves the events of one time list by list.
    std::vector<std::uint64_t> scratch(keys_.size());
    SortByTime(scratch, BitsFor(latest));
    PutRoundsInOrder(scratch);
}

void MergeOrder::SortByTime(std::vector<std::uint64_t>& scratch, int timeBits) {
    if (timeBits == 0) return;
    const int passes = (timeBits + kMostDigitBits - 1) / kMostDigitBits;
    const int digitBits = (timeBits + passes - 1) / passes;
    const std::uint64_t digitMask = (std::uint64_t{1} << digitBits) - 1;
    std::vector<std::size_t> counts(std::size_t{1} << digitBits);
    for (int pass = 0; pass < passes; ++pass) {
        const int shift = timeShift_ + pass * digitBits;
        std::fill(counts.begin(), counts.end(), 0);
        for (const std::uint64_t key : keys_) ++counts[(key >> shift) & digitMask];
        // A digit that every key shares leaves the order as it is.
        if (counts[(keys_.front() >> shift) & digitMask] == keys_.size()) continue;
        std::size_t at = 0;
        for (std::size_t& count : counts) at += std::exchange(count, at);
        for (const std::uint64_t key : keys_) scratch[counts[(key >> shift) & digitMask]++] = key;
        keys_.swap(scratch);
    }
}

void MergeOrder::PutRoundsInOrder(std::vector<std::uint64_t>& scratch) {
    // The events of one time stand list by list; where a list has more than one
    // of them, they go round by round: the first of every list, then the second...
    std::vector<std::size_t> rounds;  // per round: its events, then where the next one goes
    const std::size_t count = keys_.size();
    for (std::size_t group = 0; group < count;) {
        const std::uint64_t time = keys_[group] >> timeShift_;
        std::size_t end = group + 1;
        bool repeated = false;
        for (; end < count && keys_[end] >> timeShift_ == time; ++end) {
            repeated = repeated || ListOf(end) == ListOf(end - 1);
        }
        if (repeated) {
            // The round of an event is its place among its list's events of the group.
            auto roundOf = [&](std::size_t i, std::size_t before) {
                return i > group && ListOf(i) == ListOf(i - 1) ? before + 1 : 0;
            };
            rounds.clear();
            for (std::size_t i = group, round = 0; i < end; ++i) {
                round = roundOf(i, round);
                if (round == rounds.size()) rounds.push_back(0);
                ++rounds[round];
            }
            std::size_t at = group;
            for (std::size_t& events : rounds) at += std::exchange(events, at);
            for (std::size_t i = group, round = 0; i < end; ++i) {
                round = roundOf(i, round);
                scratch[rounds[round]++] = keys_[i];
            }
            std::copy(scratch.begin() + static_cast<std::ptrdiff_t>(group),
                      scratch.begin() + static_cast<std::ptrdiff_t>(end),
                      keys_.begin() + static_cast<std::ptrdiff_t>(group));
        }
        group = end;
    }
}

}  // namespace kotoriba::track
