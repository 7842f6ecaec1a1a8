#pragma once
// The bytes of one event: a buffer of a few bytes inside the event, so that a
// full track of channel messages and short metas needs no allocation per
// event, and a larger one on the heap.

#include <cstdint>
#include <cstring>
#include <utility>

namespace kotoriba {

class EventBytes {
  public:
    // Buffers up to this size live inside the object (a 4-byte time signature and its slack).
    static constexpr std::int32_t kInlineBytes = 12;

    EventBytes() = default;
    EventBytes(const EventBytes& other) { *this = other; }
    EventBytes& operator=(const EventBytes& other);
    // A move takes the buffer as it stands and leaves other without one.
    EventBytes(EventBytes&& other) noexcept { Take(other); }
    EventBytes& operator=(EventBytes&& other) noexcept {
        if (this != &other) {
            Release();
            Take(other);
        }
        return *this;
    }
    ~EventBytes() { Release(); }

    // Replaces the buffer by capacity zero bytes; 0 or less leaves none.
    void Allocate(std::int32_t capacity);
    // Replaces the buffer by capacity bytes inside the object (0 < capacity <= kInlineBytes,
    // n <= capacity): the n bytes, then zeros.
    void AssignInline(const std::uint8_t* bytes, std::int32_t n, std::int32_t capacity) {
        Release();
        std::memset(storage_, 0, sizeof storage_);
        std::memcpy(storage_, bytes, static_cast<std::size_t>(n));
        capacity_ = capacity;
    }
    // The buffer, or nullptr without one.
    const std::uint8_t* Data() const {
        if (capacity_ == 0) return nullptr;
        return capacity_ <= kInlineBytes ? storage_ : Heap();
    }
    std::uint8_t* MutableData() { return const_cast<std::uint8_t*>(std::as_const(*this).Data()); }
    // Bytes in the buffer (0 without one).
    std::int32_t Capacity() const { return capacity_; }

  private:
    // A heap buffer's address is kept in the same bytes as an inline buffer: moving
    // one is then a plain copy of the object's bytes.
    static_assert(sizeof(std::uint8_t*) <= kInlineBytes);
    std::uint8_t* Heap() const {
        std::uint8_t* p;
        std::memcpy(&p, storage_, sizeof p);
        return p;
    }
    void SetHeap(std::uint8_t* p) { std::memcpy(storage_, &p, sizeof p); }
    void Release() noexcept {
        if (capacity_ > kInlineBytes) delete[] Heap();
        capacity_ = 0;
    }
    void Take(EventBytes& other) noexcept {
        capacity_ = other.capacity_;
        std::memcpy(storage_, other.storage_, sizeof storage_);
        other.capacity_ = 0;
    }

    std::int32_t capacity_ = 0;
    std::uint8_t storage_[kInlineBytes] = {};  // the bytes, or the heap buffer's address
};

}  // namespace kotoriba
