#include "midi/merge_order.h"

#include <algorithm>
#include <bit>
#include <utility>

namespace kotoriba::track {
namespace {

// The bits a number up to value needs (0 for 0).
int BitsFor(std::uint64_t value) { return std::bit_width(value); }

// The radix sort takes this many bits of the time and round a pass: the counts
// of a pass then stay in the first-level cache. The first two digits are
// counted as the keys are made, which covers the times of every real file.
constexpr int kDigitBits = 12;
constexpr std::size_t kDigits = std::size_t{1} << kDigitBits;
constexpr std::uint64_t kDigitMask = kDigits - 1;
constexpr int kCountedDigits = 2;

// Calls each(k, i, time, round) for every event in list order, its time the sum
// of the deltas (a negative one counting as 0) and its round its place among its
// list's events of that time.
template <class Each>
void ForEachEvent(std::span<const std::int32_t> deltas, std::span<const std::size_t> sizes,
                  Each each) {
    for (std::size_t k = 0, from = 0; k < sizes.size(); from += sizes[k++]) {
        std::uint64_t time = 0;
        std::uint64_t round = 0;
        for (std::size_t i = 0; i < sizes[k]; ++i) {
            const std::int32_t delta = deltas[from + i];
            round = i > 0 && delta <= 0 ? round + 1 : 0;
            time += static_cast<std::uint64_t>(std::max(delta, 0));
            each(k, i, time, round);
        }
    }
}

}  // namespace

MergeOrder::MergeOrder(std::span<const std::int32_t> deltas, std::span<const std::size_t> sizes) {
    std::size_t longest = 0;
    for (const std::size_t size : sizes) longest = std::max(longest, size);
    indexBits_ = BitsFor(longest == 0 ? 0 : longest - 1);
    const int listBits = BitsFor(sizes.empty() ? 0 : sizes.size() - 1);
    indexMask_ = (std::uint64_t{1} << indexBits_) - 1;
    listMask_ = (std::uint64_t{1} << listBits) - 1;
    sortShift_ = indexBits_ + listBits;
    const Fields fields = Measure(deltas, sizes);
    timeShift_ = sortShift_ + BitsFor(fields.mostRounds);
    std::uint64_t latest = fields.latest;
    std::vector<std::uint32_t> counts(kDigits * kCountedDigits, 0);
    if (BitsFor(latest) <= 64 - timeShift_) {
        BuildKeys(deltas, sizes, nullptr, counts);
    } else {
        // Times too large to be packed beside the rest (never in a real file)
        // are replaced by their ranks.
        ranks_.reserve(deltas.size());
        ForEachEvent(deltas, sizes,
                     [&](std::size_t, std::size_t, std::uint64_t time, std::uint64_t) {
                         ranks_.push_back(time);
                     });
        std::sort(ranks_.begin(), ranks_.end());
        ranks_.erase(std::unique(ranks_.begin(), ranks_.end()), ranks_.end());
        BuildKeys(deltas, sizes, &ranks_, counts);
        latest = ranks_.size() - 1;
    }
    // The keys stand in list order: sorting them by time and round alone, in a
    // stable sort, leaves the events of one time and round list by list.
    Sort(counts, timeShift_ - sortShift_ + BitsFor(latest));
}

MergeOrder::Fields MergeOrder::Measure(std::span<const std::int32_t> deltas,
                                       std::span<const std::size_t> sizes) const {
    // A list's times only grow: its last is its latest.
    Fields fields;
    for (std::size_t k = 0, from = 0; k < sizes.size(); from += sizes[k++]) {
        const std::span<const std::int32_t> list = deltas.subspan(from, sizes[k]);
        std::uint64_t time = 0;
        for (const std::int32_t delta : list)
            time += static_cast<std::uint64_t>(std::max(delta, 0));
        fields.latest = std::max(fields.latest, time);
        std::uint64_t round = 0;
        for (std::size_t i = 1; i < list.size(); ++i) {
            round = list[i] <= 0 ? round + 1 : 0;
            fields.mostRounds = std::max(fields.mostRounds, round);
        }
    }
    return fields;
}

void MergeOrder::BuildKeys(std::span<const std::int32_t> deltas, std::span<const std::size_t> sizes,
                           const std::vector<std::uint64_t>* ranks,
                           std::vector<std::uint32_t>& counts) {
    count_ = deltas.size();
    keys_ = std::make_unique_for_overwrite<std::uint64_t[]>(count_);
    std::uint64_t* key = keys_.get();
    const int roundBits = timeShift_ - sortShift_;
    std::uint32_t* const low = counts.data();
    std::uint32_t* const high = counts.data() + kDigits;
    // A list's times only grow: the second digits of what is sorted come in
    // runs, counted at the end of each run rather than one by one.
    std::uint64_t highDigit = 0;
    std::uint32_t run = 0;
    ForEachEvent(deltas, sizes,
                 [&](std::size_t k, std::size_t i, std::uint64_t time, std::uint64_t round) {
                     if (ranks != nullptr) {
                         time = static_cast<std::uint64_t>(
                             std::lower_bound(ranks->begin(), ranks->end(), time) - ranks->begin());
                     }
                     const std::uint64_t sorted = (time << roundBits) | round;
                     *key++ = (sorted << sortShift_) | (std::uint64_t{k} << indexBits_) | i;
                     ++low[sorted & kDigitMask];
                     const std::uint64_t digit = (sorted >> kDigitBits) & kDigitMask;
                     if (digit != highDigit) {
                         high[highDigit] += std::exchange(run, 0);
                         highDigit = digit;
                     }
                     ++run;
                 });
    high[highDigit] += run;
}

void MergeOrder::Sort(std::vector<std::uint32_t>& counts, int sortBits) {
    if (count_ == 0) return;
    auto scratch = std::make_unique_for_overwrite<std::uint64_t[]>(count_);
    const int passes = (sortBits + kDigitBits - 1) / kDigitBits;
    for (int pass = 0; pass < passes; ++pass) {
        const int shift = sortShift_ + pass * kDigitBits;
        const std::span<const std::uint64_t> keys(keys_.get(), count_);  // swapped each pass
        std::uint32_t* places = counts.data() + static_cast<std::size_t>(pass) * kDigits;
        if (pass >= kCountedDigits) {
            places = counts.data();
            std::fill(places, places + kDigits, 0);
            for (const std::uint64_t key : keys) ++places[(key >> shift) & kDigitMask];
        }
        // A digit that every key shares leaves the order as it is.
        if (places[(keys.front() >> shift) & kDigitMask] == count_) continue;
        std::uint32_t at = 0;
        for (std::size_t d = 0; d < kDigits; ++d) at += std::exchange(places[d], at);
        std::uint64_t* const out = scratch.get();
        for (const std::uint64_t key : keys) out[places[(key >> shift) & kDigitMask]++] = key;
        keys_.swap(scratch);
    }
}

}  // namespace kotoriba::track
