#include "import/karaoke_midi_file.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <optional>

#include "import/chord_analysis.h"
#include "midi/midi_format1.h"
#include "song/cp932.h"

namespace kotoriba {
namespace {

// Section markers of XF lyrics, as CP932 bytes.
constexpr std::string_view kIntroMark = "<\x83\x43\x83\x93\x83\x67\x83\x8d";  // <イントロ
constexpr std::string_view kInterludeMark = "<\x8a\xd4\x91\x74";              // <間奏
constexpr std::string_view kEndingMark =
    "<\x83\x47\x83\x93\x83\x66\x83\x42\x83\x93\x83\x4f";       // <エンディング
constexpr std::string_view kInterlude = "\x8a\xd4\x91\x74";    // 間奏
constexpr std::string_view kEnd = "\x83\x47\x83\x93\x83\x68";  // エンド

constexpr std::string_view kLineBreak = "\r\n";
constexpr std::string_view kBlankLine = "\r\n\r\n";

bool ChunkIdIs(std::span<const std::uint8_t> image, std::int64_t position, std::string_view id) {
    return position >= 0 && position + 8 <= static_cast<std::int64_t>(image.size()) &&
           std::memcmp(image.data() + position, id.data(), 4) == 0;
}

std::int64_t ChunkLength(std::span<const std::uint8_t> image, std::int64_t position) {
    const std::uint8_t* p = image.data() + position + 4;
    return (std::int64_t{p[0]} << 24) | (std::int64_t{p[1]} << 16) | (std::int64_t{p[2]} << 8) |
           std::int64_t{p[3]};
}

// True when the whole chunk at position lies inside the image.
bool ChunkFits(std::span<const std::uint8_t> image, std::int64_t position) {
    return position + 8 + ChunkLength(image, position) <= static_cast<std::int64_t>(image.size());
}

// A track parsed from the chunk at position, or nullptr when it was refused.
std::unique_ptr<MidiTrack> ParseChunk(std::span<const std::uint8_t> image, std::int64_t position,
                                      ParseContext& context) {
    auto track = std::make_unique<MidiTrack>(kFileCapacity);
    if (track->FromChunk(image, static_cast<std::int32_t>(position), kFileCapacity, context) == 0)
        return nullptr;
    return track;
}

MidiTrack EmptyNotesTrack() {
    MidiTrack track(kFileCapacity);
    track.SetState(TrackState::Notes);
    return track;
}

bool StartsWithAt(std::string_view text, std::size_t position, std::string_view mark) {
    return text.substr(position, mark.size()) == mark;
}

// The length of the first of marks that stands at text[position]; 0 for none.
std::size_t MarkAt(std::string_view text, std::size_t position,
                   std::initializer_list<std::string_view> marks) {
    for (std::string_view mark : marks) {
        if (StartsWithAt(text, position, mark)) return mark.size();
    }
    return 0;
}

bool IsText(const MidiEvent& e) { return e.kind == EventKind::Meta && e.type == meta::kText; }

// The text events of a karaoke track: its header lines ("@" and a letter)
// and its syllables.
struct KarTexts {
    int header = 0;
    int syllables = 0;
};

KarTexts CountKarTexts(const MidiTrack& track) {
    KarTexts texts;
    for (const MidiEvent& e : track.Events()) {
        if (!IsText(e)) continue;
        const std::string_view text = MetaText(e);
        if (text.starts_with('@')) {
            ++texts.header;
        } else if (!text.empty()) {
            ++texts.syllables;
        }
    }
    return texts;
}

// Whether the image holds a text meta event (FF 01, a length, the text) whose
// text starts with "@", a karaoke header line.
bool HasKarHeaderText(std::span<const std::uint8_t> image) {
    constexpr std::uint8_t kMeta = 0xFF;
    constexpr std::uint8_t kTextType = 0x01;
    // memchr finds the next FF many times quicker than a loop over the bytes.
    const std::uint8_t* const begin = image.data();
    for (std::size_t i = 0; i + 3 < image.size(); ++i) {
        const void* meta = std::memchr(begin + i, kMeta, image.size() - 3 - i);
        if (meta == nullptr) break;
        i = static_cast<std::size_t>(static_cast<const std::uint8_t*>(meta) - begin);
        if (image[i + 1] != kTextType) continue;
        std::size_t j = i + 2;
        while (j < image.size() && (image[j] & 0x80) != 0 && j < i + 6) ++j;  // the length
        if (j + 1 < image.size() && image[j + 1] == '@') return true;
    }
    return false;
}

// The lyric events that the syllables of a karaoke track make, at their times.
MidiTrack KarLyrics(const MidiTrack& words, Reporter& reporter) {
    MidiTrack lyrics(kFileCapacity);
    lyrics.SetState(TrackState::Notes);
    std::int64_t pending = 0;
    for (const MidiEvent& e : words.Events()) {
        pending += std::max<std::int32_t>(e.delta, 0);
        if (!IsText(e)) continue;
        const std::string_view text = MetaText(e);
        if (text.empty() || text.starts_with('@')) continue;
        MidiEvent lyric;
        lyric.kind = EventKind::Meta;
        lyric.type = meta::kLyric;
        lyric.channel = e.channel;
        lyric.delta = static_cast<std::int32_t>(std::min<std::int64_t>(pending, 0x0FFFFFFF));
        pending = 0;
        const std::string syllable = KarSyllable(text);
        lyric.SetData(reinterpret_cast<const std::uint8_t*>(syllable.data()),
                      static_cast<std::int32_t>(syllable.size()));
        lyric.length = static_cast<std::int32_t>(syllable.size());
        if (lyrics.Append(std::move(lyric), reporter) < 0) break;
    }
    return lyrics;
}

}  // namespace

std::string KarSyllable(std::string_view text) {
    std::string syllable(text);
    for (char& c : syllable) {
        if (c == '\\') c = '<';  // a new page, as XF lyrics mark it
    }
    return syllable;
}

std::unique_ptr<MidiTrack> KarWordsTrack(std::span<const std::uint8_t> image) {
    // Most files are no karaoke files: one without a text event that starts
    // with "@" is passed over without parsing its tracks again.
    if (!HasKarHeaderText(image)) return nullptr;
    // A damaged words track only loses its syllables: nothing of it is said.
    DiscardingSink discarded;
    Reporter silent(discarded);
    ParseContext context(silent);
    std::unique_ptr<MidiTrack> best;
    int bestSyllables = 0;
    constexpr std::int64_t kHeaderBytes = 14;  // "MThd", its length 6 and six bytes
    for (std::int64_t position = kHeaderBytes;
         position + 8 <= static_cast<std::int64_t>(image.size()) && ChunkFits(image, position);
         position += 8 + ChunkLength(image, position)) {
        if (!ChunkIdIs(image, position, "MTrk")) continue;
        context.runningStatus = 0;
        std::unique_ptr<MidiTrack> track = ParseChunk(image, position, context);
        if (!track) continue;
        const KarTexts texts = CountKarTexts(*track);
        if (texts.header > 0 && texts.syllables > bestSyllables) {
            bestSyllables = texts.syllables;
            best = std::move(track);
        }
    }
    if (!best) return nullptr;
    return std::make_unique<MidiTrack>(KarLyrics(*best, silent));
}

std::string_view MetaText(const MidiEvent& event) {
    if (!event.HasData() || event.length <= 0) return {};
    const std::size_t n = static_cast<std::size_t>(std::min(event.length, event.DataCapacity()));
    std::string_view text(reinterpret_cast<const char*>(event.Data()), n);
    return text.substr(0, text.find('\0'));
}

KaraokeMidiFile::KaraokeMidiFile(const std::filesystem::path& path, Reporter& reporter)
    : sequence_(kFileCapacity) {
    Read(path, reporter);
    if (sequence_.Track() == nullptr || sequence_.Track()->State() != TrackState::Notes) {
        sequence_.SetTrack(EmptyNotesTrack());
    }
    sequence_.SetState(TrackState::Notes);
}

void KaraokeMidiFile::Read(const std::filesystem::path& path, Reporter& reporter) {
    if (!sequence_.Load(path, reporter) || sequence_.Image().empty()) return;

    const std::span<const std::uint8_t> loaded = sequence_.Image();
    // A file beyond the reader's capacity is refused as the MIDI reader refuses
    // it (M1DT 0x03000019 for format 1, GENE 0x0100000A for format 0), never cut
    // at the capacity and imported.
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    const bool tooLarge = !error && size > static_cast<std::uintmax_t>(kFileCapacity);
    if (FormatOf(loaded) != 0) {
        if (tooLarge) {
            reporter.Error(m1dt::kTooLarge);
            return;
        }
        // A karaoke file's syllables are the text events of its words track;
        // once the tracks are merged, a text event of another track (a name
        // written as text) could no longer be told from them.
        lyricsTrack_ = KarWordsTrack(loaded);
        // Format 1 (or anything else): merged into one track and rebuilt as a format 0
        // image, which holds no XF chunks.
        std::optional<MidiFormat0> merged =
            MidiFormat1::MergedImage(loaded, true, reporter, kFileCapacity);
        if (!merged) return;  // no track: already reported by the format-1 reader
        // The read-back is worked out on the merged notes where it changes
        // nothing but their order within a tick.
        bool readBack = merged->ReadBackNotes(reporter);
        if (!readBack) {
            merged->ToOnOff(reporter);
            readBack = merged->BuildAndReadBack(reporter);
        }
        sequence_ = std::move(*merged);
        if (readBack) return;  // the track as the rebuilt image would read back
    }
    if (!sequence_.ReadHeader(&reporter)) return;
    if (tooLarge) {
        reporter.Error(gene::kDataTooLarge);
        return;
    }

    const std::span<const std::uint8_t> image = sequence_.Image();
    std::int64_t position = sequence_.Position();
    if (!ChunkIdIs(image, position, "MTrk")) return;  // a plain file without a track chunk
    const std::int64_t length = ChunkLength(image, position);
    ParseContext context(reporter);
    MidiTrack main(kFileCapacity);
    if (main.FromChunk(image, static_cast<std::int32_t>(position), kFileCapacity, context) == 0) {
        return;  // refused and reported by the parser
    }
    main.ToNotes(reporter);
    sequence_.SetTrack(std::move(main));
    ReadXfChunks(position + 8 + length, context);
}

void KaraokeMidiFile::ReadXfChunks(std::int64_t position, const ParseContext& context) {
    const std::span<const std::uint8_t> image = sequence_.Image();
    if (!ChunkIdIs(image, position, "XFIH") || !ChunkFits(image, position)) return;
    // Problems inside the XF chunks are passed over without a word: the lyrics are
    // a bonus, the melody is what the user imports.
    DiscardingSink discarded;
    Reporter silent(discarded);
    ParseContext xf(silent);
    xf.runningStatus = context.runningStatus;
    const std::int64_t infoSize = 8 + ChunkLength(image, position);
    infoImage_.assign(image.begin() + position, image.begin() + position + infoSize);
    infoTrack_ = ParseChunk(image, position, xf);
    position += infoSize;
    if (!ChunkIdIs(image, position, "XFKM") || !ChunkFits(image, position)) return;
    lyricsTrack_ = ParseChunk(image, position, xf);
}

void KaraokeMidiFile::SetLyricsTrack(MidiTrack track) {
    lyricsTrack_ = std::make_unique<MidiTrack>(std::move(track));
}

void KaraokeMidiFile::RescaleTo(std::int32_t newRes, Reporter& reporter) {
    const std::int32_t oldRes = sequence_.Resolution();
    // A division of 0 ticks per quarter gives no scale: the ticks are taken as they stand.
    if (oldRes <= 0 || newRes <= 0) {
        sequence_.SetResolution(newRes);
        return;
    }
    if (lyricsTrack_) {
        if (lyricsTrack_->State() == TrackState::OnOff) lyricsTrack_->ToNotes(reporter);
        lyricsTrack_->Rescale(oldRes, newRes, false, reporter);
        lyricsTrack_->ToOnOff(reporter);
    }
    sequence_.RescaleTo(newRes, reporter);
}

bool KaraokeMidiFile::HasXfChords() const { return kotoriba::HasXfChords(MainTrack()); }

std::string KaraokeMidiFile::BuildLyricsText() const {
    return lyricsTrack_ ? kotoriba::BuildLyricsText(*lyricsTrack_) : std::string();
}

std::string BuildLyricsText(const MidiTrack& lyrics) {
    std::string joined;
    for (const MidiEvent& e : lyrics.Events()) {
        if (e.kind != EventKind::Meta || e.type != meta::kLyric) continue;
        const std::string_view text = MetaText(e);
        for (std::size_t i = 0; i < text.size() && joined.size() < kMaxLyricsTextBytes;) {
            const std::size_t n = Cp932CharLength(text, i);
            if (n == 1 && text[i] == '/') {
                joined += kLineBreak;
            } else {
                joined.append(text, i, n);
            }
            i += n;
        }
    }

    std::string out;
    for (std::size_t i = 0; i < joined.size() && out.size() < kMaxLyricsTextBytes;) {
        if (const std::size_t skip = MarkAt(joined, i, {kIntroMark, kEndingMark, kInterludeMark})) {
            i += skip;
            continue;
        }
        const std::size_t n = Cp932CharLength(joined, i);
        if (n == 2) {
            out.append(joined, i, 2);
        } else if (joined[i] == '<') {
            if (!out.empty()) out += kBlankLine;
        } else if (joined[i] == '^') {
            out += ' ';
        } else if (joined[i] == '[') {
            out += '(';
        } else if (joined[i] == ']') {
            out += ')';
        } else {
            out += joined[i];
        }
        i += n;
    }
    if (out.size() > kMaxLyricsTextBytes) out = std::string(Cp932Prefix(out, kMaxLyricsTextBytes));
    return out;
}

std::string CollapseBlankLines(std::string_view text) {
    std::size_t i = text.find_first_not_of(kLineBreak);
    if (i == std::string_view::npos) return {};
    std::string out;
    out.reserve(text.size());
    while (i < text.size()) {
        if (StartsWithAt(text, i, "\r\n\r\n\r\n")) {
            out += kBlankLine;
            i = text.find_first_not_of(kLineBreak, i);
            if (i == std::string_view::npos) break;
            continue;
        }
        out += text[i];
        ++i;
    }
    return out;
}

std::string CleanSyllable(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        if (const std::size_t skip = MarkAt(text, i, {kIntroMark, kInterlude, kEnd})) {
            i += skip;
            continue;
        }
        const std::size_t n = Cp932CharLength(text, i);
        if (n == 2 || std::string_view("/<>[]^").find(text[i]) == std::string_view::npos) {
            out.append(text, i, n);
        }
        i += n;
    }
    return out;
}

}  // namespace kotoriba
