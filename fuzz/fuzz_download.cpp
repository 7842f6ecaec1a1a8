// Downloaded song images from arbitrary bytes: the image as it stands, then the
// song read from it walked by the operations that trust its counts.

#include <cstddef>
#include <cstdint>
#include <span>

#include "report/reporter.h"
#include "song/song_data.h"
#include "song/song_file.h"
#include "song/song_render.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kotoriba;
    DiscardingSink sink;
    Reporter reporter(sink);

    auto song = FromDownload(std::span<const std::uint8_t>(data, size), reporter);
    const int cells = song->CellsInSong();
    const int beats = song->beatsPerMeasure > 0 ? song->beatsPerMeasure : 1;
    for (int index = 0; index < cells; index += 5) {
        (void)song->NoteAt(index / (2 * beats), index % (2 * beats), index & 1);
        (void)song->LyricAt(index / (2 * beats), index % (2 * beats), index & 1);
    }
    (void)song->NoteRange(-1, -1);
    (void)RenderSongNotes(*song);
    song->Transpose(-7, false);
    (void)RenderSongNotes(*song);
    return 0;
}
