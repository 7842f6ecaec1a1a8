/*
 * Checks that song edits can be undone and redone exactly, that refused edits leave no trace, and
 * that the cursor settles where a note starts. The tests own the song and give the editor a bare
 * pointer, so the effect of an edit is read from the song itself, as the bytes of its file image.
 * An edit runs from SetSong and SetCursor through the edit call to the undo stack, which also
 * decides what Modified() answers. SetSong has to come first, since it supplies the song and
 * starts an empty stack.
 */
#include "app/song_editor.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <functional>

#include "controls/gui_test_app.h"
#include "song/song_file_writer.h"
#include "support/song_cells.h"

namespace kotoriba {
namespace {

using test::H;
using test::R;
using test::T;

// The edits' song in three measures.
std::unique_ptr<SongData> Song() { return test::EditingSong(3); }

// One table drives the edits through the same round: edit, undo, redo. Comparing whole file images
// catches a side effect in a part of the song that the edit was not meant to touch.
TEST(SongEditor, EveryEditIsUndoneAndRedoneToTheSameBytes) {
    struct Case {
        const char* name;
        SlotPosition cursor;
        // Returns whether the edit was done; a refusal ends the test at the ASSERT below, because
        // there would be nothing to undo.
        std::function<bool(SongEditor&)> edit;
    };
    const Case kCases[] = {
        {"a note", {2, 0}, [](SongEditor& e) { return e.SetNote(70); }},
        {"a semitone up", {0, 0}, [](SongEditor& e) { return e.ShiftPitch(1); }},
        {"an octave down", {3, 1}, [](SongEditor& e) { return e.ShiftPitch(-12); }},
        {"a rest", {6, 0}, [](SongEditor& e) { return e.MakeRest(); }},
        {"in two", {0, 0}, [](SongEditor& e) { return e.SplitInTwo(); }},
        {"in three", {2, 0}, [](SongEditor& e) { return e.SplitInThree(); }},
        {"joined", {3, 0}, [](SongEditor& e) { return e.JoinWithNext(); }},
        {"held into the next cell", {2, 0}, [](SongEditor& e) { return e.HoldIntoNextCell(); }},
        {"shorter", {8, 0}, [](SongEditor& e) { return e.Shorten(); }},
        {"a syllable", {3, 1}, [](SongEditor& e) { return e.SetSyllable("\x82\xb3"); }},
        {"a chord", {4, 0}, [](SongEditor& e) { return e.SetChord("Dm7"); }},
        {"a measure before", {8, 0}, [](SongEditor& e) { return e.InsertMeasure(false); }},
        {"a measure after", {8, 0}, [](SongEditor& e) { return e.InsertMeasure(true); }},
        {"a measure deleted", {8, 0}, [](SongEditor& e) { return e.DeleteMeasure(); }},
        {"bar lines a sixteenth later", {2, 0}, [](SongEditor& e) { return e.MoveBarLines(1); }},
        {"bar lines a beat earlier", {6, 0}, [](SongEditor& e) { return e.MoveBarLines(-4); }},
        {"the information",
         {0, 0},
         [](SongEditor& e) {
             // Starts from the song's own information, so just these three fields differ. They
             // must still arrive as a single step with a single songChanged.
             SongInformation information = InformationOf(*e.Song());
             information.title = "t";
             information.beatsPerMeasure = 3;
             information.tempo = 96;
             return e.SetInformation(information);
         }},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        auto song = Song();
        SongEditor editor;
        editor.SetSong(song.get());
        editor.SetCursor(c.cursor);
        // SetCursor moves a position inside a held note back to that note's start, so a case must
        // name a start or the later cursor comparisons would fail.
        ASSERT_EQ(editor.Cursor(), c.cursor);
        const auto before = SongFileImage(*song);
        QSignalSpy changed(&editor, &SongEditor::songChanged);
        ASSERT_TRUE(c.edit(editor));
        EXPECT_EQ(changed.count(), 1);
        EXPECT_TRUE(editor.Modified());
        const auto after = SongFileImage(*song);
        EXPECT_FALSE(after == before);
        // Taken before the undo, which puts the cursor back where the edit began; the redo must
        // return it here.
        const SlotPosition cursorAfter = editor.Cursor();
        editor.UndoStack().undo();
        EXPECT_TRUE(SongFileImage(*song) == before);
        EXPECT_EQ(editor.Cursor(), c.cursor);
        EXPECT_FALSE(editor.Modified());
        editor.UndoStack().redo();
        EXPECT_TRUE(SongFileImage(*song) == after);
        EXPECT_EQ(editor.Cursor(), cursorAfter);
        // One signal each for the edit, the undo and the redo.
        EXPECT_EQ(changed.count(), 3);
        EXPECT_FALSE(editor.UndoStack().undoText().isEmpty());
    }
}

TEST(SongEditor, WhatCannotBeDoneLeavesNoStep) {
    auto song = Song();
    SongEditor editor;
    editor.SetSong(song.get());
    // Cell 3 holds two parts, {3, 0} and {3, 1}, so this note cannot be divided or shortened
    // further.
    editor.SetCursor({3, 0});  // a sixteenth
    EXPECT_FALSE(editor.SplitInTwo());
    EXPECT_FALSE(editor.Shorten());
    EXPECT_FALSE(editor.SetNote(64));  // the same note
    EXPECT_FALSE(editor.SetSyllable("eightbyt"));
    EXPECT_FALSE(editor.SetChord("H"));
    EXPECT_EQ(editor.UndoStack().count(), 0);
    EXPECT_FALSE(editor.Modified());
}

TEST(SongEditor, TheCursorGoesFromNoteToNoteAndMeasureToMeasure) {
    auto song = Song();
    SongEditor editor;
    editor.SetSong(song.get());
    EXPECT_EQ(editor.Cursor(), (SlotPosition{0, 0}));
    EXPECT_FALSE(editor.MoveToPrevious());
    std::vector<SlotPosition> visited;
    // Records a position before moving on, so the first and the last are both in the list;
    // MoveToNext returns false at the last one and ends the loop.
    do {
        visited.push_back(editor.Cursor());
    } while (editor.MoveToNext());
    EXPECT_EQ(visited,
              (std::vector<SlotPosition>{{0, 0}, {2, 0}, {3, 0}, {3, 1}, {4, 0}, {6, 0}, {8, 0}}));
    editor.SetCursor({13, 1});  // inside the tied note
    EXPECT_EQ(editor.Cursor(), (SlotPosition{8, 0}));
    editor.MoveToMeasure(5);  // beyond the song: its last measure, all held from measure 2
    EXPECT_EQ(editor.Cursor(), (SlotPosition{8, 0}));
    editor.MoveToMeasure(0);
    EXPECT_EQ(editor.Cursor(), (SlotPosition{0, 0}));
}

TEST(SongEditor, SavedIsCleanUntilTheNextEditOrAnUndo) {
    auto song = Song();
    SongEditor editor;
    editor.SetSong(song.get());
    QSignalSpy clean(&editor.UndoStack(), &QUndoStack::cleanChanged);
    editor.SetCursor({0, 0});
    ASSERT_TRUE(editor.ShiftPitch(2));
    EXPECT_TRUE(editor.Modified());
    // Saving keeps the undo step and only moves the clean mark. The undo therefore leaves the
    // saved state and the redo comes back to it.
    editor.MarkSaved();
    EXPECT_FALSE(editor.Modified());
    editor.UndoStack().undo();
    EXPECT_TRUE(editor.Modified());
    editor.UndoStack().redo();
    EXPECT_FALSE(editor.Modified());
    EXPECT_GE(clean.count(), 3);
    // Even the same pointer counts as a new song: the steps so far are dropped.
    editor.SetSong(song.get());  // another song: nothing to undo
    EXPECT_EQ(editor.UndoStack().count(), 0);
    EXPECT_FALSE(editor.Modified());
}

}  // namespace
}  // namespace kotoriba
