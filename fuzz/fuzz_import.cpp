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
#include "report/reporter.h"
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
    DiscardingSink sink;
    Reporter reporter(sink);
    static const std::filesystem::path path = InputPath();

    if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
        if (size > 0) std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
    auto song = SongData::CreateEmpty();
    const ImportResult result = ImportMidiFile(path, *song, reporter);
    (void)result;

    WalkSong(*song);
    return 0;
}
