// The MusicXML reader from arbitrary bytes (plain XML, or an .mxl container
// when they start as a zip does), then every part (at most four) imported
// into a song and made into its preview, and the song walked.

#include <cstddef>
#include <cstdint>
#include <span>

#include "import/musicxml_import.h"
#include "import/musicxml_reader.h"
#include "report/error_codes.h"
#include "report/reporter.h"
#include "song/song_data.h"
#include "walk_song.h"

namespace {

using namespace kotoriba;

constexpr std::size_t kPartsTried = 4;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    DiscardingSink sink;
    Reporter reporter(sink);

    const MusicXmlRead read = ReadMusicXml(std::span<const std::uint8_t>(data, size));
    if (read.status != MusicXmlStatus::Ok) return 0;
    (void)DefaultMusicXmlPart(read.score);
    auto song = SongData::CreateEmpty();
    const std::size_t parts =
        read.score.parts.size() < kPartsTried ? read.score.parts.size() : kPartsTried;
    for (std::size_t part = 0; part < parts; ++part) {
        (void)PartLabel(read.score.parts[part]);
        const MusicXmlImport result =
            ImportMusicXml(read.score, static_cast<int>(part), *song, reporter);
        (void)result;
        (void)MusicXmlPreview(read.score, static_cast<int>(part), reporter);
        WalkSong(*song);
    }
    return 0;
}
