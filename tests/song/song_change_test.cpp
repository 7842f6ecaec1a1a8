/*
 * Records a chain of edits on a small song and compares whole file images to show that undoing and
 * redoing gives back the same bytes. Each edit runs on the state the one before it left, so the
 * changes are undone from the last to the first and redone from the first on. A second test covers
 * edits that leave nothing to undo.
 */
#include "song/song_change.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "song/song_data.h"
#include "song/song_edit.h"
#include "song/song_file_writer.h"
#include "support/song_cells.h"

namespace kotoriba {
namespace {

using test::H;
using test::T;

TEST(SongChange, UndoAndRedoGiveTheSameBytesBack) {
    auto song = test::SongOfCells(4, 4, {{60, H, T}, {62, 64, T}, {65, H, T}, {67, 69, 71}});
    SetFieldText(song->info.title, "title");
    // Ornament marks move with their measures and go with a deleted one.
    song->SetOrnament(0, 1, 0, true);
    song->SetOrnament(2, 0, 0, true);
    const std::vector<std::function<bool(SongData&)>> edits = {
        [](SongData& s) {
            return SetPitch(s, {0, 0}, 72);
        },
        [](SongData& s) { return InsertMeasures(s, 1, 3); },
        [](SongData& s) { return SetBeatChord(s, 2, "F#m7"); },
        [](SongData& s) {
            SongInformation information = InformationOf(s);
            information.beatsPerMeasure = 3;
            information.title = "another";
            return SetInformation(s, information);
        },
        [](SongData& s) { return DeleteMeasures(s, 0, 2); },
    };
    // Holds one image more than there are changes: states[i] is the song before change i and
    // states[i + 1] the song after it.
    std::vector<std::vector<std::uint8_t>> states = {SongFileImage(*song)};
    std::vector<SongChange> changes;
    for (const auto& edit : edits) {
        changes.push_back(SongChange::Record(*song, edit));
        ASSERT_FALSE(changes.back().Empty());
        states.push_back(SongFileImage(*song));
    }
    // The index is unsigned, so it is tested before it is lowered; a test for i >= 0 would never
    // end.
    for (std::size_t i = changes.size(); i-- > 0;) {
        changes[i].Undo(*song);
        EXPECT_TRUE(SongFileImage(*song) == states[i]) << i;
    }
    for (std::size_t i = 0; i < changes.size(); ++i) {
        changes[i].Redo(*song);
        EXPECT_TRUE(SongFileImage(*song) == states[i + 1]) << i;
    }
    EXPECT_LT(changes[0].Size(), 16u);  // one slot: a few bytes kept, not the song
}

TEST(SongChange, AnEditThatChangesNothingOrFailsIsNoChange) {
    auto song = test::SongOfCells(1, 4, {{60, H, T}});
    const auto before = SongFileImage(*song);
    EXPECT_TRUE(SongChange::Record(*song, [](SongData& s) {
                    return SetPitch(s, {0, 0}, 60);
                }).Empty());
    // The edit writes 70 into cell 3 and then returns false, so Record itself has to put the old
    // slot back.
    const SongChange refused = SongChange::Record(*song, [](SongData& s) {
        s.cells[3].slot[0] = 70;  // half done, then refused
        return false;
    });
    EXPECT_TRUE(refused.Empty());
    EXPECT_TRUE(SongFileImage(*song) == before);
}

}  // namespace
}  // namespace kotoriba
