/*
 * Builds a MIDI file in memory from the inside out. Events are gathered in a TrackBody at absolute
 * ticks, in whatever order is handy; Finish sorts them, turns ticks into delta times and returns
 * the body. PutChunk then puts an id and a length before each body, which is why a body must be
 * complete before it is written. RealLikeFile runs this path for every track and appends the
 * chunks after the header.
 */
#pragma once
// Standard MIDI Files built byte by byte for the benchmarks: chunks, a track
// body as a sequencer writes it, and a real-like karaoke file.

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace kotoriba::bench {

using Bytes = std::vector<std::uint8_t>;

// Most significant byte first, as MIDI files store numbers, whatever the byte order of the
// machine.
inline void PutU32(Bytes& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(v >> shift));
}

// Reads exactly four characters of id. The length counts the body alone, without the eight bytes
// of id and length.
inline void PutChunk(Bytes& out, const char* id, const Bytes& body) {
    out.insert(out.end(), id, id + 4);
    PutU32(out, static_cast<std::uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
}

// The resolution is split high byte first: 480 becomes 0x01 0xE0. The format and the track count
// each get only a low byte, so tracks must stay below 256.
inline Bytes Header(int format, int tracks, int resolution) {
    Bytes out = {'M',
                 'T',
                 'h',
                 'd',
                 0,
                 0,
                 0,
                 6,
                 0,
                 static_cast<std::uint8_t>(format),
                 0,
                 static_cast<std::uint8_t>(tracks),
                 static_cast<std::uint8_t>(resolution >> 8),
                 static_cast<std::uint8_t>(resolution)};
    return out;
}

// The body of a track chunk as a sequencer writes it: running status, note-offs
// as note-ons of velocity 0, events at absolute ticks put in time order.
class TrackBody {
  public:
    // The message must begin with its status byte, since Finish reads the first byte to tell
    // channel messages from metas. The growing order number keeps events of one tick in the order
    // they were added.
    void Channel(int tick, std::initializer_list<std::uint8_t> message) {
        events_.push_back({tick, order_++, Bytes(message)});
    }
    // The note-off shares the note-on's status byte, so running status can drop it when nothing
    // else comes between.
    void Note(int tick, int channel, int note, int velocity, int length) {
        const auto on = static_cast<std::uint8_t>(0x90 | channel);
        Channel(tick, {on, static_cast<std::uint8_t>(note), static_cast<std::uint8_t>(velocity)});
        Channel(tick + length, {on, static_cast<std::uint8_t>(note), 0});
    }
    // The length is written as a single byte, so text must stay under 128 bytes; a larger value
    // would read as the start of a longer number.
    void Meta(int tick, int type, const std::string& text) {
        Bytes bytes = {0xFF, static_cast<std::uint8_t>(type),
                       static_cast<std::uint8_t>(text.size())};
        bytes.insert(bytes.end(), text.begin(), text.end());
        events_.push_back({tick, order_++, std::move(bytes)});
    }
    Bytes Finish(int endTick) {
        std::stable_sort(events_.begin(), events_.end(), [](const Timed& a, const Timed& b) {
            return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
        });
        Bytes body;
        int now = 0;
        // 0 is no status byte, so the first channel message always writes its own.
        std::uint8_t running = 0;
        for (const Timed& e : events_) {
            PutVlq(body, e.tick - now);
            now = e.tick;
            const bool channel = e.bytes[0] < 0xF0;
            // Skips a status byte equal to the last one. A note 60 of 220 ticks on channel 0 gives
            // 90 3C and its velocity, then 81 5C for the delta and just 3C 00 for the end.
            const std::size_t from = channel && e.bytes[0] == running ? 1 : 0;
            body.insert(body.end(), e.bytes.begin() + static_cast<std::ptrdiff_t>(from),
                        e.bytes.end());
            running = channel ? e.bytes[0] : 0;  // a meta ends the running status
        }
        // An endTick before the last event gives a delta of 0, so the end never goes back in time.
        PutVlq(body, std::max(0, endTick - now));
        body.insert(body.end(), {0xFF, 0x2F, 0x00});
        return body;
    }

  private:
    // Writes seven bits a byte, highest group first, with the top bit set on all but the last: 480
    // is 3 * 128 + 96, so 0x83 0x60. The value must not be negative; five bytes hold any other
    // int.
    static void PutVlq(Bytes& out, int value) {
        std::uint8_t bytes[5];
        int n = 0;
        // The groups come out lowest first, hence the buffer; do-while makes 0 still yield one
        // byte.
        do bytes[n++] = static_cast<std::uint8_t>(value & 0x7F), value >>= 7;
        while (value > 0);
        while (n > 1) out.push_back(bytes[--n] | 0x80);
        out.push_back(bytes[0]);
    }
    struct Timed {
        int tick;
        int order;
        Bytes bytes;
    };
    std::vector<Timed> events_;
    int order_ = 0;
};

// A format 1 file laid out as a karaoke sequencer writes one, about 387 KB:
// a conductor track (tempos, markers), then 16 tracks of one channel each, at
// 480 ticks per quarter. The melody has a lyric on every note and bends; the
// bass and seven chord parts; the piano's sustain pedal; 16th-note drums; six
// string and pad parts with modulation, expression swells and bends.
inline Bytes RealLikeFile() {
    constexpr int kQuarter = 480;
    constexpr int kBar = 4 * kQuarter;
    constexpr int kBars = 232;
    constexpr int kEnd = kBars * kBar;
    // A fixed seed, so that repeated runs measure the same file. Adding or moving a call of random
    // changes all values drawn after it.
    std::uint32_t seed = 12345;
    auto random = [&seed](int n) {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(n));
    };
    std::vector<Bytes> tracks;
    TrackBody conductor;
    conductor.Meta(0, 0x03, "Real-like song");
    conductor.Meta(0, 0x58, std::string("\x04\x02\x18\x08", 4));
    for (int bar = 0; bar < kBars; bar += 8) {
        // Cycles through 500000, 516000 and 532000 microseconds per quarter; the first is stored
        // as 07 A1 20.
        const int us = 500000 + (bar % 24) * 2000;
        conductor.Meta(bar * kBar, 0x51,
                       std::string{static_cast<char>(us >> 16), static_cast<char>(us >> 8),
                                   static_cast<char>(us)});
        conductor.Meta(bar * kBar, 0x06, "Section " + std::to_string(bar / 8 + 1));
    }
    tracks.push_back(conductor.Finish(kEnd));
    for (int channel = 0; channel < 16; ++channel) {
        TrackBody track;
        const auto c = static_cast<std::uint8_t>(channel);
        track.Meta(0, 0x03, "Part " + std::to_string(channel + 1));
        // The bank select goes in before the program change of the same tick, because it takes
        // effect only with that change.
        track.Channel(0, {static_cast<std::uint8_t>(0xB0 | c), 0, 0});
        track.Channel(
            0, {static_cast<std::uint8_t>(0xC0 | c), static_cast<std::uint8_t>(channel * 5)});
        for (const std::uint8_t controller : {7, 10, 11, 91, 93}) {
            track.Channel(0, {static_cast<std::uint8_t>(0xB0 | c), controller,
                              static_cast<std::uint8_t>(64 + random(40))});
        }
        // Rises from the centre, 8192, and drops back to it on the last step, so no later note
        // stays detuned. With 12 steps the peak is 8192 + 1877 = 10069, sent low seven bits first
        // as 85, 78.
        auto bend = [&](int from, int steps, int spacing) {
            for (int k = 0; k <= steps; ++k) {
                const int value = k == steps ? 8192 : 8192 + (k * 2048) / steps;
                track.Channel(from + k * spacing, {static_cast<std::uint8_t>(0xE0 | c),
                                                   static_cast<std::uint8_t>(value & 0x7F),
                                                   static_cast<std::uint8_t>(value >> 7)});
            }
        };
        for (int bar = 0; bar < kBars; ++bar) {
            const int start = bar * kBar;
            // Stays within 48 to 59: bars 0 to 3 give 48, 53, 58 and 51.
            const int root = 48 + (bar * 5) % 12;
            if (channel == 0) {
                for (int i = 0; i < 8; ++i) {
                    const int tick = start + i * kQuarter / 2;
                    // Added before its note, so the lyric comes first at the shared tick; it also
                    // makes the note-on write its status byte again.
                    track.Meta(tick, 0x05, "\x82\xa0");
                    track.Note(tick, 0, 67 + random(12), 90 + random(20), kQuarter / 2 - 20);
                }
                bend(start + kQuarter, 12, 20);
            } else if (channel == 1) {
                for (int i = 0; i < 4; ++i)
                    track.Note(start + i * kQuarter, 1, root - 12, 100, kQuarter - 30);
            } else if (channel <= 8) {
                for (int half = 0; half < 2; ++half) {
                    // The interval also delays the note by as many ticks, so the chord's notes
                    // start at 0, 4 and 7 and do not all fall on one tick.
                    for (const int interval : {0, 4, 7}) {
                        track.Note(start + half * 2 * kQuarter + interval, channel,
                                   root + 12 + interval, 70 + random(20), 2 * kQuarter - 40);
                    }
                }
                for (int k = 0; k < 8; ++k) {
                    track.Channel(start + k * kQuarter / 2,
                                  {static_cast<std::uint8_t>(0xB0 | c), 11,
                                   static_cast<std::uint8_t>(80 + k * 4)});
                }
                if (channel == 2) {
                    track.Channel(start, {static_cast<std::uint8_t>(0xB0 | c), 64, 127});
                    // Lifts the pedal ten ticks before the next bar presses it again.
                    track.Channel(start + kBar - 10, {static_cast<std::uint8_t>(0xB0 | c), 64, 0});
                }
            } else if (channel == 9) {
                for (int i = 0; i < 16; ++i) {
                    // Each quarter note plays 36, 42, 38, 42.
                    const int drum = i % 4 == 0 ? 36 : i % 4 == 2 ? 38 : 42;
                    track.Note(start + i * kQuarter / 4, 9, drum, 80 + random(40), 30);
                }
            } else {
                for (int i = 0; i < 2; ++i) {
                    track.Note(start + i * 2 * kQuarter, channel, root + 24 + (channel % 3) * 4, 64,
                               2 * kQuarter - 10);
                }
                for (int k = 0; k < 16; ++k) {
                    const int tick = start + k * kQuarter / 4;
                    track.Channel(tick, {static_cast<std::uint8_t>(0xB0 | c), 1,
                                         static_cast<std::uint8_t>(k * 6)});
                    track.Channel(tick, {static_cast<std::uint8_t>(0xB0 | c), 11,
                                         static_cast<std::uint8_t>(100 - k * 2)});
                }
                // Bends during the second held note, from tick 1440 to 1680 of every other bar.
                if (bar % 2 == 0) bend(start + 3 * kQuarter, 16, 15);
            }
        }
        // All tracks end at the same tick. The conductor's last event is at bar 224, so its end
        // follows 8 * 1920 = 15360 ticks later.
        tracks.push_back(track.Finish(kEnd));
    }
    Bytes file = Header(1, static_cast<int>(tracks.size()), kQuarter);
    for (const Bytes& body : tracks) PutChunk(file, "MTrk", body);
    return file;
}

}  // namespace kotoriba::bench
