// The whole MIDI import from arbitrary bytes: the bytes are written to a file
// and imported as the import dialog does (karaoke reader, rescale, channel
// roles, chords and key, melody to cells, lyrics), and the song is then walked.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "import/import_pipeline.h"
#include "platform/error_box.h"
#include "report/error_codes.h"
#include "song/song_data.h"
#include "walk_song.h"

namespace {

using namespace kotoriba;

std::filesystem::path InputPath() {
    std::filesystem::path dir = std::filesystem::exists("/dev/shm")
                                    ? std::filesystem::path("/dev/shm")
                                    : std::filesystem::temp_directory_path();
    return dir / ("kotoriba-fuzz-import-" + std::to_string(::getpid()) + ".mid");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static RecordingErrorSink sink;
    // Nobody reads the boxes of a fuzz run: no pause after them.
    static const bool installed = (InstallErrorSink(&sink), SetReportPause({}), true);
    (void)installed;
    static const std::filesystem::path path = InputPath();

    if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
        if (size > 0) std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
    auto song = SongData::CreateEmpty();
    const ImportResult result = ImportMidiFile(path, *song);
    (void)result;

    WalkSong(*song);
    // Cleared at the end, not the start: lines kept from one run to the next
    // look like a leak to libFuzzer, which then runs every input once more.
    sink.Clear();
    return 0;
}
