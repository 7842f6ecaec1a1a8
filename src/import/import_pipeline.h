#pragma once
// The whole MIDI import, from the file to the song's cells: read the (karaoke)
// file, rescale it to 96 ticks per quarter, find the channel roles, and write
// the melody into the song.

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

#include "import/channel_analysis.h"
#include "import/melody_import.h"

namespace kotoriba {

class SongData;

struct ImportResult : MelodyImport {
    std::array<ChannelRole, kChannelCount> roles{};
    int runnerUp = -1;         // the next best melody channel, -1 for none
    int upbeatSixteenths = 0;  // sixteenths before the first bar line
    // How much later the song's music sounds than the file's (ticks at 96 per
    // quarter): the rest the first measure starts with before an upbeat.
    std::int64_t musicDelay = 0;
};

// True for the names of MIDI files: ".mid", ".midi" and ".kar" (karaoke files)
// in any case.
bool IsMidiFilePath(const std::filesystem::path& path);

// Imports the MIDI file at path into song (which is Reset first); choices
// override the metre, tempo and key the import finds.
ImportResult ImportMidiFile(const std::filesystem::path& path, SongData& song, Reporter& reporter,
                            const ChannelOverride& channelOverride = {},
                            const ImportChoices& choices = {});

}  // namespace kotoriba
