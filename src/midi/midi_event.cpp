/*
 * Manages an event's data buffer and builds two ready-made events. The buffer keeps kSlack spare
 * bytes past the data, so its capacity and length differ: ByteAt and SetByteAt go by the capacity,
 * CopyDataTo by length.
 */
#include "midi/midi_event.h"

#include <algorithm>
#include <cstring>

namespace kotoriba {

void MusicEvent::SetLongData(const std::uint8_t* bytes, std::int32_t n) {
    if (n <= 0) return;
    // SetData comes here for n of 5 or more, as 4 + 8 still fits the 12 inline bytes. bytes must
    // not point into this event's own buffer, which is replaced before the copy.
    bytes_.Allocate(n + kSlack);
    std::memcpy(bytes_.MutableData(), bytes, static_cast<std::size_t>(n));
    length = n;
}

void MusicEvent::Reserve(std::int32_t n) {
    if (n < 0) n = 0;
    // Worked out before the move below, which leaves bytes_ with capacity 0.
    const std::int32_t keep = HasData() ? std::min(length, bytes_.Capacity()) : 0;
    // The old buffer is taken out first, so that the new one can be allocated in its place.
    const EventBytes old = std::move(bytes_);
    bytes_.Allocate(n + kSlack);
    if (keep > 0) {
        std::memcpy(bytes_.MutableData(), old.Data(),
                    static_cast<std::size_t>(std::min(keep, n + kSlack)));
    }
}

std::uint8_t MusicEvent::ByteAt(std::int32_t i, Reporter& reporter) const {
    if (!HasData() || i < 0 || i >= bytes_.Capacity()) {
        reporter.Error(muev::kDataError);
        return 0;
    }
    return Data()[i];
}

void MusicEvent::SetByteAt(std::int32_t i, std::uint8_t b) {
    if (i < 0) return;
    // After SetData with 3 bytes the capacity is 11, so i = 11 reserves 12 + 8 = 20 bytes; length
    // stays 3.
    if (i >= bytes_.Capacity()) Reserve(i + 1);
    bytes_.MutableData()[i] = b;
}

std::int32_t MusicEvent::CopyDataTo(std::uint8_t* out, Reporter& reporter) const {
    if (!HasData()) {
        reporter.Error(muev::kDataError);
        return 0;
    }
    std::memcpy(out, Data(), static_cast<std::size_t>(length));
    return length;
}

void MidiEvent::Copy(const MidiEvent* other, Reporter& reporter) {
    if (other == nullptr) {
        reporter.Error(mdev::kGeneric);
        return;
    }
    *this = *other;
}

MidiEvent TempoEvent(std::int32_t us) {
    MidiEvent event;
    event.kind = EventKind::Meta;
    event.type = meta::kTempo;
    event.value = us;
    // 500000 is 0x07A120 and gives 07 A1 20; value and the bytes agree only from 0 to 0xFFFFFF.
    const std::uint8_t bytes[3] = {static_cast<std::uint8_t>(us >> 16),
                                   static_cast<std::uint8_t>(us >> 8),
                                   static_cast<std::uint8_t>(us)};
    event.SetData(bytes, 3);
    return event;
}

MidiEvent MasterVolumeEvent(std::int32_t volume) {
    MidiEvent event;
    event.kind = EventKind::SysEx;
    event.type = sysex::kMasterVolume;
    event.value = volume;
    // The second byte counts the seven that follow it, F7 included, so it must change with the
    // message's length.
    const std::uint8_t bytes[9] = {
        0xF0, 0x07, 0x7F, 0x7F, 0x04, 0x01, 0x00, static_cast<std::uint8_t>(volume), 0xF7};
    event.SetData(bytes, 9);
    return event;
}

}  // namespace kotoriba
