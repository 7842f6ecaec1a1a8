// Song files and downloaded song images from arbitrary bytes. The input is read
// twice: as it stands (a file or image of the input's size), and as a list of
// patches on an image of one of the sizes the readers tell apart, so that small
// inputs reach the trailers and blocks of the large layouts. Every song read is
// then walked by the operations that trust its counts.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "report/reporter.h"
#include "song/song_data.h"
#include "song/song_file.h"
#include "song/song_render.h"
#include "song_images.h"

namespace {

using namespace kotoriba;

void Exercise(SongData& song, Reporter& reporter) {
    const int cells = song.CellsInSong();
    const int beatsPerMeasure = song.beatsPerMeasure > 0 ? song.beatsPerMeasure : 1;
    for (int index = 0; index < cells; index += 7) {
        const int measure = index / (2 * beatsPerMeasure);
        const int cell = index % (2 * beatsPerMeasure);
        (void)song.NoteAt(measure, cell, index & 1);
        (void)song.LyricAt(measure, cell, index & 1);
    }
    (void)song.NoteRange(-1, -1);
    (void)RenderSongNotes(song);
    song.AbsorbShortRests();
    song.NormaliseCells();
    song.Transpose(5, true);
    song.SetChord(0, 0, 3, 4, 9, 1, false, reporter);
    auto copy = SongData::CopyMeasures(song, 0, 8);
    (void)RenderSongNotes(*copy);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    DiscardingSink sink;
    Reporter reporter(sink);

    const std::span<const std::uint8_t> input(data, size);
    Exercise(*LoadFromFileBytes(input, size, reporter), reporter);
    Exercise(*FromDownload(input, reporter), reporter);

    if (size == 0) return 0;
    const std::vector<std::uint8_t> image = PatchedSongImage(input);
    const std::size_t imageSize = image.size();
    // A file may claim more bytes than were read: the rest reads as 0.
    const std::size_t claimed = data[0] & 0x80 ? imageSize + 17 : imageSize;
    Exercise(*LoadFromFileBytes(image, claimed, reporter), reporter);
    Exercise(*FromDownload(image, reporter), reporter);
    return 0;
}
