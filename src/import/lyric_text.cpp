/*
 * Brings the lyrics and names of a MIDI file to CP932 bytes. PrepareLyrics changes the file in
 * place: karaoke text events first become lyric events, then lyric events judged to be UTF-8 are
 * converted, in the main track and in a separate lyrics track. The judgement rests on byte
 * patterns alone, and text not recognised as UTF-8 keeps its bytes. The title and song information
 * functions only read the file and judge each name by itself.
 */
#include "import/lyric_text.h"

#include <iconv.h>

#include <cstdint>
#include <vector>

#include "import/karaoke_midi_file.h"

namespace kotoriba {
namespace {

constexpr std::size_t kMaxMetaBytes = 256;

bool IsLyric(const MidiEvent& e) { return e.kind == EventKind::Meta && e.type == meta::kLyric; }
bool IsText(const MidiEvent& e) { return e.kind == EventKind::Meta && e.type == meta::kText; }

// An emptied event stays in the track with length 0, so its delta still counts towards the times
// of later events. The callers pass freshly built strings, so SetData does not read from the bytes
// it replaces.
void SetText(MidiEvent& e, std::string_view text) {
    text = text.substr(0, kMaxMetaBytes);
    if (text.empty()) {
        e.length = 0;
        return;
    }
    e.SetData(reinterpret_cast<const std::uint8_t*>(text.data()),
              static_cast<std::int32_t>(text.size()));
    e.length = static_cast<std::int32_t>(text.size());
}

// One converter per call: iconv keeps shift state, and imports are rare.
class Cp932Converter {
  public:
    // iconv_open takes the target encoding first. It reports failure as the handle value -1, which
    // Valid tests; Convert needs a valid handle.
    Cp932Converter() : handle_(iconv_open("CP932", "UTF-8")) {}
    ~Cp932Converter() {
        if (Valid()) iconv_close(handle_);
    }
    // The destructor closes the handle, so a copy would close it a second time.
    Cp932Converter(const Cp932Converter&) = delete;
    Cp932Converter& operator=(const Cp932Converter&) = delete;

    bool Valid() const { return handle_ != reinterpret_cast<iconv_t>(-1); }

    std::string Convert(std::string_view text) {
        std::string out;
        std::size_t i = 0;
        while (i < text.size()) {
            // One UTF-8 character at a time, so that one CP932 lacks is replaced alone.
            const unsigned char lead = static_cast<unsigned char>(text[i]);
            const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
            std::string in(text.substr(i, length));
            i += length;
            // A CP932 character takes at most two bytes, so one character cannot run out of room
            // here.
            char buffer[8];
            char* inPtr = in.data();
            std::size_t inLeft = in.size();
            char* outPtr = buffer;
            std::size_t outLeft = sizeof buffer;
            if (iconv(handle_, &inPtr, &inLeft, &outPtr, &outLeft) ==
                static_cast<std::size_t>(-1)) {
                // Null arguments put the converter back in its initial state, so a failed
                // character does not affect the next one.
                iconv(handle_, nullptr, nullptr, nullptr, nullptr);
                out += '?';
            } else {
                out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
            }
        }
        return out;
    }

  private:
    iconv_t handle_;
};

}  // namespace

// Collects the payload bits of each sequence into code so that its range can be checked. E3 81 82
// starts as 3, becomes 0xC1, then 0x3042. Empty text is valid.
bool IsValidUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        std::size_t extra = 0;
        std::uint32_t code = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if (c >= 0xC2 && c <= 0xDF) {
            extra = 1, code = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2, code = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3, code = c & 0x07;
        } else {
            return false;
        }
        if (i + extra >= text.size()) return false;
        for (std::size_t k = 1; k <= extra; ++k) {
            const unsigned char t = static_cast<unsigned char>(text[i + k]);
            if ((t & 0xC0) != 0x80) return false;
            code = (code << 6) | (t & 0x3F);
        }
        // Overlong forms, surrogates and code points past U+10FFFF are no UTF-8.
        if ((extra == 2 && code < 0x800) || (extra == 3 && (code < 0x10000 || code > 0x10FFFF)) ||
            (code >= 0xD800 && code <= 0xDFFF)) {
            return false;
        }
        i += extra + 1;
    }
    return true;
}

// Checks only the byte structure: single bytes are ASCII or half-width katakana (A1-DF), other
// leads need a trail byte. A pair with no character assigned to it still passes.
bool IsValidCp932(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x80 || (c >= 0xA1 && c <= 0xDF)) {
            ++i;
            continue;
        }
        if (!((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) || i + 1 >= text.size()) {
            return false;
        }
        const unsigned char t = static_cast<unsigned char>(text[i + 1]);
        if (t < 0x40 || t == 0x7F || t > 0xFC) return false;
        i += 2;
    }
    return true;
}

bool LooksLikeUtf8(std::string_view text) {
    if (!IsValidUtf8(text)) return false;
    if (!IsValidCp932(text)) return true;
    // Here both encodings fit. In valid UTF-8 a byte from E0 up can only lead a three- or
    // four-byte character. "ああ" (E3 81 82 E3 81 82) also pairs up as CP932, but its E3 decides for
    // UTF-8; "é" (C3 A9) reads as two katakana and gives false, as does plain ASCII.
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0xE0) return true;
    }
    return false;
}

std::string Utf8ToCp932(std::string_view text) {
    Cp932Converter converter;
    if (!converter.Valid()) return std::string(text);
    return converter.Convert(text);
}

bool ConvertUtf8Lyrics(MidiTrack& track) {
    // One syllable may be too short to tell the encodings apart, so all lyrics are judged as one
    // text and converted together or not at all.
    std::string joined;
    for (const MidiEvent& e : track.Events()) {
        if (IsLyric(e)) joined += MetaText(e);
    }
    if (!LooksLikeUtf8(joined)) return false;
    Cp932Converter converter;
    if (!converter.Valid()) return false;
    for (MidiEvent& e : track.Events()) {
        if (IsLyric(e)) SetText(e, converter.Convert(MetaText(e)));
    }
    return true;
}

bool KarTextsToLyrics(MidiTrack& track) {
    bool header = false;
    // This pass changes nothing: a lyric event anywhere, even after the header lines, must leave
    // the whole track as it was.
    for (const MidiEvent& e : track.Events()) {
        if (IsLyric(e)) return false;
        if (IsText(e) && MetaText(e).starts_with('@')) header = true;
    }
    if (!header) return false;
    for (MidiEvent& e : track.Events()) {
        if (!IsText(e)) continue;
        const std::string_view text = MetaText(e);
        // Header lines stay text events, which is why KarTitle can still find "@T" after the
        // conversion.
        if (text.empty() || text.starts_with('@')) continue;
        e.type = meta::kLyric;
        SetText(e, KarSyllable(text));
    }
    return true;
}

void PrepareLyrics(KaraokeMidiFile& file, Reporter& reporter) {
    if (MidiTrack* main = file.Sequence().Track()) {
        // A karaoke file of several tracks has its syllables from its words track already.
        if (file.LyricsTrack() == nullptr) KarTextsToLyrics(*main);
        // Has to follow KarTextsToLyrics, since it looks at lyric events only and would pass over
        // syllables still stored as text events.
        ConvertUtf8Lyrics(*main);
    }
    if (file.LyricsTrack() != nullptr) {
        // LyricsTrack gives read-only access, so the conversion works on a copy, which replaces
        // the file's track only when something was converted.
        MidiTrack lyrics(kFileCapacity);
        lyrics.SetState(file.LyricsTrack()->State());
        for (const MidiEvent& e : file.LyricsTrack()->Events()) lyrics.Append(e, reporter);
        if (ConvertUtf8Lyrics(lyrics)) file.SetLyricsTrack(std::move(lyrics));
    }
}

namespace {

// A name as the song keeps it: without the blanks around it, in CP932.
std::string NameText(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    // Trimming cannot have split a character: the space byte 0x20 is below every trail byte of
    // CP932 (from 0x40) and UTF-8 (from 0x80).
    if (LooksLikeUtf8(text)) return Utf8ToCp932(text);
    return std::string(text);
}

// The colon-separated fields after tag of the first text event that starts
// with it, in the XF information chunk or else the main track; none without one.
std::vector<std::string_view> XfFields(const KaraokeMidiFile& file, std::string_view tag) {
    // InfoTrack is null for a file without that chunk. The returned views point into the events of
    // file, so they hold only while those stay unchanged.
    for (const MidiTrack* track : {file.InfoTrack(), &file.MainTrack()}) {
        if (!track) continue;
        for (const MidiEvent& e : track->Events()) {
            if (!IsText(e)) continue;
            std::string_view text = MetaText(e);
            if (!text.starts_with(tag)) continue;
            text.remove_prefix(tag.size());
            std::vector<std::string_view> fields;
            for (std::size_t at = 0;;) {
                const std::size_t colon = text.find(':', at);
                // Empty fields are kept so that later ones hold their index: "L1:Title::Poet"
                // gives "L1", "Title", "" and "Poet". For the last field colon is npos, and substr
                // stops at the end of the text.
                fields.push_back(text.substr(at, colon - at));
                if (colon == std::string_view::npos) break;
                at = colon + 1;
            }
            return fields;
        }
    }
    return {};
}

// Field index of fields as a name; "" when it is missing, empty or "-".
std::string XfName(const std::vector<std::string_view>& fields, std::size_t index) {
    if (index >= fields.size()) return {};
    std::string name = NameText(fields[index]);
    // Compared after trimming, so a dash with spaces around it also counts as no name.
    return name == "-" ? std::string() : name;
}

}  // namespace

std::string TrackTitle(const KaraokeMidiFile& file) {
    for (const MidiEvent& e : file.MainTrack().Events()) {
        if (e.kind != EventKind::Meta || e.type != meta::kTrackName) continue;
        std::string title = NameText(MetaText(e));
        // A blank track name does not end the search; the next one is tried.
        if (!title.empty()) return title;
    }
    return {};
}

std::string KarTitle(const KaraokeMidiFile& file) {
    for (const MidiEvent& e : file.MainTrack().Events()) {
        if (!IsText(e) || !MetaText(e).starts_with("@T")) continue;
        // A bare "@T" ends the search with an empty title.
        return NameText(MetaText(e).substr(2));  // the first "@T" line; later ones name the singer
    }
    return {};
}

XfSongInfo XfInformation(const KaraokeMidiFile& file) {
    const std::vector<std::string_view> header = XfFields(file, "XFhd:");
    const std::vector<std::string_view> language = XfFields(file, "XFln:");
    XfSongInfo info;
    info.title = XfName(language, 1);
    info.composer = XfName(language, 2);
    // Indexes count from 0 after the tag, so 6 and 7 are the seventh and eighth fields. The header
    // only fills in a name the language line leaves empty; the title has no such fallback.
    if (info.composer.empty()) info.composer = XfName(header, 6);
    info.lyricist = XfName(language, 3);
    if (info.lyricist.empty()) info.lyricist = XfName(header, 7);
    return info;
}

}  // namespace kotoriba
