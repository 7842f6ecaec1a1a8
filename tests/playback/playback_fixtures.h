#pragma once
// What the player's tests share: sequences as the song renderer builds them, a
// recording MIDI output and a sink to wait for the player's findings on.

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "midi/midi_format0.h"
#include "platform/midi_output.h"
#include "report/reporter.h"
#include "support/findings.h"

namespace kotoriba::testing {

inline constexpr std::int32_t kQuarter = 960;  // ticks per quarter of a created sequence
// 600 beats per minute: a quarter note (96 ticks at the played resolution) is 100 ms.
inline constexpr std::int32_t kFastTempo = 100000;

struct Note {
    std::int32_t delta;  // ticks at 960 per quarter since the previous note's start
    std::int32_t note;
    std::int32_t duration;
    std::int32_t velocity = 100;
};

// A sequence as the song renderer builds it: tempo, program, notes, End of Track.
inline MidiFormat0 Song(std::int32_t tempoUs, std::int32_t program,
                        const std::vector<Note>& notes) {
    Reporter& reporter = test::Discarded();
    MidiFormat0 sequence;
    MidiTrack& track = *sequence.Track();
    if (tempoUs > 0) track.AddTempo(tempoUs, reporter);
    track.AddProgramChange(0, program, reporter);
    for (const Note& n : notes) track.AddNote(0, n.delta, n.note, n.velocity, n.duration);
    track.AddEndOfTrack(0, reporter);
    return sequence;
}

// Keeps the findings of the player's threads and lets a test wait for them;
// like every sink, it never holds the reporting thread.
class WaitingCollector : public DiagnosticSink {
  public:
    void Receive(Diagnostic diagnostic) override {
        {
            std::lock_guard lock(mutex_);
            found_.push_back(std::move(diagnostic));
        }
        changed_.notify_all();
    }
    // Waits (5 s at most) until count findings have come.
    bool WaitFor(std::size_t count) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(5),
                                 [&] { return found_.size() >= count; });
    }
    std::vector<std::string> Lines() {
        std::lock_guard lock(mutex_);
        return DescribeAll(found_);
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    Diagnostics found_;
};

// A recording MIDI output: every message a port receives, as "b0 7b 00"-style
// text, and the device ids asked for. A port may be told to refuse program
// changes, any short message, the reset or the close. Thread-safe: the player
// sends from its play and timer threads.

inline std::string Hex(std::span<const std::uint8_t> bytes) {
    std::string text;
    for (std::uint8_t byte : bytes) {
        char part[4];
        std::snprintf(part, sizeof part, "%02x", byte);
        if (!text.empty()) text += ' ';
        text += part;
    }
    return text;
}

struct Refusals {
    bool programChange = false;  // refuse Cn messages only
    bool shortMessage = false;   // refuse every short message
    bool reset = false;
    bool close = false;
};

class FakeMidiOutput : public MidiOutput {
  public:
    // count devices; the devices in openCodes answer Open with their code.
    explicit FakeMidiOutput(int count = 1, std::map<int, int> openCodes = {})
        : count_(count), openCodes_(std::move(openCodes)) {}

    int DeviceCount() override { return count_; }
    MidiOpenResult Open(int deviceId) override {
        std::lock_guard lock(journal_->mutex);
        journal_->opened.push_back(deviceId);
        const auto code = openCodes_.find(deviceId);
        if (code != openCodes_.end() && code->second != midi_out::kOk) return {code->second, {}};
        return {midi_out::kOk, std::make_unique<Port>(journal_, refusals)};
    }

    std::vector<std::string> Messages() const {
        std::lock_guard lock(journal_->mutex);
        return journal_->messages;
    }
    std::vector<int> Opened() const {
        std::lock_guard lock(journal_->mutex);
        return journal_->opened;
    }
    void Clear() {
        std::lock_guard lock(journal_->mutex);
        journal_->messages.clear();
        journal_->opened.clear();
    }
    // Waits (5 s at most) until the messages so far satisfy done.
    bool WaitFor(const std::function<bool(const std::vector<std::string>&)>& done) const {
        std::unique_lock lock(journal_->mutex);
        return journal_->changed.wait_for(lock, std::chrono::seconds(5),
                                          [&] { return done(journal_->messages); });
    }

    Refusals refusals;  // for the ports opened from now on

  private:
    struct Journal {
        mutable std::mutex mutex;
        std::condition_variable changed;
        std::vector<std::string> messages;
        std::vector<int> opened;
    };

    class Port : public MidiOutPort {
      public:
        Port(std::shared_ptr<Journal> journal, Refusals refusals)
            : journal_(std::move(journal)), refusals_(refusals) {}
        int ShortMessage(std::uint32_t packed) override {
            const std::uint8_t bytes[3] = {std::uint8_t(packed), std::uint8_t(packed >> 8),
                                           std::uint8_t(packed >> 16)};
            Add(Hex(std::span(bytes, ShortMessageLength(bytes[0]))));
            const bool refused =
                refusals_.shortMessage || (refusals_.programChange && (bytes[0] & 0xF0) == 0xC0);
            return refused ? midi_out::kError : midi_out::kOk;
        }
        int LongMessage(std::span<const std::uint8_t> bytes) override {
            Add(Hex(bytes));
            return midi_out::kOk;
        }
        int Reset() override {
            Add("reset");
            return refusals_.reset ? midi_out::kError : midi_out::kOk;
        }
        int Close() override {
            Add("close");
            return refusals_.close ? midi_out::kError : midi_out::kOk;
        }

      private:
        void Add(std::string message) {
            {
                std::lock_guard lock(journal_->mutex);
                journal_->messages.push_back(std::move(message));
            }
            journal_->changed.notify_all();
        }
        std::shared_ptr<Journal> journal_;
        Refusals refusals_;
    };

    std::shared_ptr<Journal> journal_ = std::make_shared<Journal>();
    int count_;
    std::map<int, int> openCodes_;
};

}  // namespace kotoriba::testing
