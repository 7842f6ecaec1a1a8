/*
 * Checks how an EventBytes buffer behaves when it is allocated, copied, assigned and moved. One
 * loop runs the same steps for sizes on both sides of the inline limit, so storage inside the
 * object and on the heap must act alike. Contents turns the buffer into a vector before and after
 * each step, and the vectors are compared.
 */
#include "midi/event_bytes.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace kotoriba {
namespace {

std::vector<std::uint8_t> Contents(const EventBytes& bytes) {
    // A null pointer counts as no bytes, so a buffer without storage compares equal to an empty
    // vector.
    if (bytes.Data() == nullptr) return {};
    return {bytes.Data(), bytes.Data() + bytes.Capacity()};
}

TEST(EventBytes, CopiesAreDeepAndMovesHandTheBufferOver) {
    // Inside the object up to 12 bytes, on the heap beyond.
    for (const std::int32_t capacity : {0, 1, EventBytes::kInlineBytes, 13, 300}) {
        SCOPED_TRACE(capacity);
        EventBytes bytes;
        bytes.Allocate(capacity);
        EXPECT_EQ(bytes.Capacity(), capacity);
        EXPECT_EQ(Contents(bytes), std::vector<std::uint8_t>(capacity, 0));
        // Counting from 1 makes the first byte differ from the zero fill; at 300 bytes the cast
        // wraps, so index 255 holds 0 and index 256 holds 1.
        for (std::int32_t i = 0; i < capacity; ++i)
            bytes.MutableData()[i] = static_cast<std::uint8_t>(i + 1);
        const std::vector<std::uint8_t> expected = Contents(bytes);

        EventBytes copy = bytes;
        EXPECT_EQ(Contents(copy), expected);
        if (capacity > 0) {
            copy.MutableData()[0] = 0xEE;
            EXPECT_EQ(Contents(bytes), expected);  // the copy owns its bytes
        }
        copy = bytes;
        auto& self = copy;
        copy = self;
        EXPECT_EQ(Contents(copy), expected);

        EventBytes moved = std::move(copy);
        EXPECT_EQ(Contents(moved), expected);
        EXPECT_EQ(copy.Capacity(), 0);  // NOLINT(bugprone-use-after-move): moved from is empty
        EXPECT_EQ(copy.Data(), nullptr);
        // 40 bytes are over the inline limit, so the move assignment has a heap buffer to replace.
        EventBytes heap;
        heap.Allocate(40);
        heap = std::move(moved);  // the buffer it held is freed
        EXPECT_EQ(Contents(heap), expected);
    }
}

}  // namespace
}  // namespace kotoriba
