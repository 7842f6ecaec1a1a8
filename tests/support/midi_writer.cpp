/*
 * Serialises MIDI files in memory, valid or deliberately damaged. Each chunk call appends encoded
 * bytes to that chunk's body in call order; identifier and length are put in front only when an
 * image is asked for, so the length can be counted then or replaced by a claimed one. The writer's
 * image is an optional MacBinary block, the file header and the chunk images in the order added,
 * and it reaches disk through WriteBytes. Arguments are not range-checked: values are cut to bytes
 * as they come.
 */
#include "support/midi_writer.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <random>
#include <stdexcept>
#include <string>
#include <system_error>

namespace kotoriba::testing {
namespace {

// Keeps the low eight bits, so a negative number becomes its two's complement byte: -3 gives 0xFD.
std::uint8_t Byte(int v) { return static_cast<std::uint8_t>(v & 0xFF); }

void PutU32(Bytes& out, std::uint32_t v) {
    // Most significant byte first, as MIDI wants: 6 becomes 00 00 00 06. shift has to be signed,
    // since it reaches -8 to end the loop.
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(v >> shift));
}

// With KOTORIBA_KEEP_MIDI_FIXTURES naming a folder, every MIDI image the tests
// build or write is also kept there (named by its content), so that the files can
// be fed to two builds of the tool and their outputs compared.
void KeepFixture(const Bytes& bytes) {
    const char* folder = std::getenv("KOTORIBA_KEEP_MIDI_FIXTURES");
    if (folder == nullptr || *folder == '\0') return;
    // std::hash has no specialisation for a byte vector, hence the string. Equal content gives an
    // equal name, so a repeated image overwrites its own copy.
    const std::string text(bytes.begin(), bytes.end());
    const std::filesystem::path path =
        std::filesystem::path(folder) /
        ("fixture-" + std::to_string(std::hash<std::string>{}(text)) + ".mid");
    // The folder must already exist: when the open fails nothing is written and the test goes on.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

}  // namespace

Bytes Vlq(std::uint32_t v) {
    // Seven bits a byte, lowest group first. For 480 this pushes 0x60, then 0x83, and the result
    // is 83 60. Zero still gives one byte, 00. Values above 0x0FFFFFFF would need a fifth byte.
    Bytes reversed{static_cast<std::uint8_t>(v & 0x7F)};
    while ((v >>= 7) != 0) reversed.push_back(static_cast<std::uint8_t>((v & 0x7F) | 0x80));
    // Turned round, the one byte without the 0x80 flag comes last, which is how a reader finds the
    // end.
    return Bytes(reversed.rbegin(), reversed.rend());
}

// The common path of the event methods: delta, then the bytes unchanged. Returning the chunk lets
// calls be chained.
MidiChunk& MidiChunk::Event(std::uint32_t delta, std::initializer_list<std::uint8_t> bytes) {
    const Bytes d = Vlq(delta);
    body_.insert(body_.end(), d.begin(), d.end());
    body_.insert(body_.end(), bytes.begin(), bytes.end());
    return *this;
}

// Channels count from 0 to 15 and are ORed into the status byte: channel 9 gives 0x99.
MidiChunk& MidiChunk::NoteOn(std::uint32_t delta, int channel, int note, int velocity) {
    return Event(delta, {Byte(0x90 | channel), Byte(note), Byte(velocity)});
}

// The channel is not masked: 16 would turn the status 0x80 into 0x90, a note-on.
MidiChunk& MidiChunk::NoteOff(std::uint32_t delta, int channel, int note, int velocity) {
    return Event(delta, {Byte(0x80 | channel), Byte(note), Byte(velocity)});
}

MidiChunk& MidiChunk::Program(std::uint32_t delta, int channel, int program) {
    return Event(delta, {Byte(0xC0 | channel), Byte(program)});
}

MidiChunk& MidiChunk::Control(std::uint32_t delta, int channel, int controller, int value) {
    return Event(delta, {Byte(0xB0 | channel), Byte(controller), Byte(value)});
}

// The bend is a 14-bit value sent as two 7-bit halves, low half first; lsb 0 with msb 64 is 8192,
// the centre.
MidiChunk& MidiChunk::PitchBend(std::uint32_t delta, int channel, int lsb, int msb) {
    return Event(delta, {Byte(0xE0 | channel), Byte(lsb), Byte(msb)});
}

// Three bytes, high byte first: 500000 microseconds (120 quarters a minute) gives 07 A1 20. Bits
// above the 24th are dropped.
MidiChunk& MidiChunk::Tempo(std::uint32_t delta, std::uint32_t us) {
    return Event(delta, {0xFF, 0x51, 0x03, Byte(us >> 16), Byte(us >> 8), Byte(us)});
}

// The last two bytes stay the same for every metre: 24 MIDI clocks to a metronome click and eight
// 32nd notes to a quarter.
MidiChunk& MidiChunk::TimeSignature(std::uint32_t delta, int numerator, int denominatorPower) {
    return Event(delta, {0xFF, 0x58, 0x04, Byte(numerator), Byte(denominatorPower), 0x18, 0x08});
}

// Flats are negative sharps, so three flats are passed as -3 and stored as FD.
MidiChunk& MidiChunk::KeySignature(std::uint32_t delta, int sharps, int minor) {
    return Event(delta, {0xFF, 0x59, 0x02, Byte(sharps), Byte(minor)});
}

// The length is itself variable-length: 200 bytes of text are announced as 81 48, an empty text as
// 00.
MidiChunk& MidiChunk::Meta(std::uint32_t delta, int type, std::string_view bytes) {
    Event(delta, {0xFF, Byte(type)});
    const Bytes length = Vlq(static_cast<std::uint32_t>(bytes.size()));
    body_.insert(body_.end(), length.begin(), length.end());
    body_.insert(body_.end(), bytes.begin(), bytes.end());
    return *this;
}

// The length counts the body with its closing F7 but not the F0 in front.
MidiChunk& MidiChunk::SysEx(std::uint32_t delta, std::initializer_list<std::uint8_t> body) {
    Event(delta, {0xF0});
    const Bytes length = Vlq(static_cast<std::uint32_t>(body.size()));
    body_.insert(body_.end(), length.begin(), length.end());
    body_.insert(body_.end(), body.begin(), body.end());
    return *this;
}

// The universal real-time message to all devices. The volume is 14 bits, low half first; the low
// half is fixed at 0, so volume is the high half, 0 to 127.
MidiChunk& MidiChunk::MasterVolume(std::uint32_t delta, int volume) {
    return SysEx(delta, {0x7F, 0x7F, 0x04, 0x01, 0x00, Byte(volume), 0xF7});
}

MidiChunk& MidiChunk::EndOfTrack(std::uint32_t delta) { return Event(delta, {0xFF, 0x2F, 0x00}); }

MidiChunk& MidiChunk::Raw(std::uint32_t delta, std::initializer_list<std::uint8_t> bytes) {
    return Event(delta, bytes);
}

MidiChunk& MidiChunk::Append(const Bytes& bytes) {
    body_.insert(body_.end(), bytes.begin(), bytes.end());
    return *this;
}

// Changes the length field alone; the body is still written whole, so the two can disagree.
MidiChunk& MidiChunk::ClaimLength(std::uint32_t length) {
    claimedLength_ = length;
    return *this;
}

Bytes MidiChunk::Image() const {
    Bytes out(id_.begin(), id_.end());
    // A chunk identifier is exactly four bytes: a shorter one is padded with spaces, a longer one
    // cut.
    out.resize(4, ' ');
    // The true length leaves out the eight bytes of identifier and length. A claim of 0 is still a
    // claim, because the optional is then set.
    PutU32(out, claimedLength_.value_or(static_cast<std::uint32_t>(body_.size())));
    out.insert(out.end(), body_.begin(), body_.end());
    return out;
}

// The reference points into a vector, and the next AddTrack may move its elements. Finish one
// track before adding another.
MidiChunk& MidiWriter::AddTrack(std::string id) {
    chunks_.emplace_back(std::move(id));
    return chunks_.back();
}

MidiWriter& MidiWriter::ClaimTracks(int count) {
    claimedTracks_ = count;
    return *this;
}

MidiWriter& MidiWriter::WithMacBinary() {
    macBinary_ = true;
    return *this;
}

Bytes MidiWriter::Image() const {
    Bytes out;
    if (macBinary_) {
        // Only the name is filled in: its length in byte 1 and its eight characters from byte 2.
        // The rest of the 128 bytes stay zero.
        out.assign(128, 0);
        out[1] = 8;
        std::copy_n("song.mid", 8, out.begin() + 2);
    }
    const int tracks = claimedTracks_.value_or(static_cast<int>(chunks_.size()));
    // The length 6 covers three 16-bit numbers, high byte first: format, track count and
    // resolution. A resolution of 96 is written as 00 60.
    const std::uint8_t header[] = {'M',
                                   'T',
                                   'h',
                                   'd',
                                   0,
                                   0,
                                   0,
                                   6,
                                   0,
                                   Byte(format_),
                                   Byte(tracks >> 8),
                                   Byte(tracks),
                                   Byte(resolution_ >> 8),
                                   Byte(resolution_)};
    out.insert(out.end(), std::begin(header), std::end(header));
    for (const MidiChunk& chunk : chunks_) {
        const Bytes image = chunk.Image();
        out.insert(out.end(), image.begin(), image.end());
    }
    // WriteTo passes the same bytes on to WriteBytes, which keeps a .mid again; the equal name
    // makes that a rewrite, not a second copy.
    KeepFixture(out);
    return out;
}

std::filesystem::path MidiWriter::WriteTo(const std::filesystem::path& path) const {
    return WriteBytes(path, Image());
}

TempDir::TempDir() {
    static std::atomic<int> counter{0};
    std::random_device random;
    // The random number keeps test processes running side by side apart, the counter the objects
    // within one process.
    path_ = std::filesystem::temp_directory_path() /
            ("kotoriba-test-" + std::to_string(random()) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
    // The overload with an error code does not throw on a failed removal; an exception leaving a
    // destructor would end the test program.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path WriteBytes(const std::filesystem::path& path, const Bytes& bytes) {
    // This function takes bytes of any kind, so the extension decides what counts as a MIDI
    // fixture.
    if (path.extension() == ".mid") KeepFixture(bytes);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // Catches a failed open as well, since that already puts the stream in its failed state.
    if (!out) throw std::runtime_error("cannot write test file " + path.string());
    return path;
}

}  // namespace kotoriba::testing
