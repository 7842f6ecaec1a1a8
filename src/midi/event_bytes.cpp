/*
 * Copies and allocates event buffers so that each object owns its heap block alone.
 */
#include "midi/event_bytes.h"

namespace kotoriba {

// Without the self test, Allocate would free the very bytes about to be copied.
EventBytes& EventBytes::operator=(const EventBytes& other) {
    if (this == &other) return *this;
    if (other.capacity_ <= kInlineBytes) {
        Release();
        capacity_ = other.capacity_;
        std::memcpy(storage_, other.storage_, sizeof storage_);
    } else {
        Allocate(other.capacity_);
        std::memcpy(MutableData(), other.Data(), static_cast<std::size_t>(other.capacity_));
    }
    return *this;
}

void EventBytes::Allocate(std::int32_t capacity) {
    // Leaves capacity_ at 0 until the new buffer is in place, so a throwing new leaves an empty
    // object.
    Release();
    if (capacity <= 0) return;
    if (capacity <= kInlineBytes) {
        std::memset(storage_, 0, sizeof storage_);
    } else {
        SetHeap(new std::uint8_t[static_cast<std::size_t>(capacity)]());
    }
    capacity_ = capacity;
}

}  // namespace kotoriba
