#pragma once
// SongEditor: the edits of the open song, each one step on one undo stack,
// and the cursor they work at (the note or rest that starts in a slot). The
// window turns keys, clicks and dialogs into these calls and repaints when
// songChanged is emitted; undo and redo bring the song, byte for byte, and
// the cursor back.

#include <QObject>
#include <QString>
#include <QUndoStack>

#include "song/song_data.h"
#include "song/song_edit.h"

namespace kotoriba {

class SongEditor : public QObject {
    Q_OBJECT

  public:
    explicit SongEditor(QObject* parent = nullptr);

    // The song edited from now on (not owned; null for none): the cursor on
    // its first note, the undo stack emptied and clean.
    void SetSong(SongData* song);
    SongData* Song() const { return song_; }
    QUndoStack& UndoStack() { return stack_; }
    // An edit since the song was opened or last saved.
    bool Modified() const { return !stack_.isClean(); }
    // The song as it stands is saved.
    void MarkSaved() { stack_.setClean(); }

    SlotPosition Cursor() const { return cursor_; }
    // The cursor on the start of what sounds at position (within the song).
    void SetCursor(SlotPosition position);
    // The next or previous note or rest; false at the song's ends.
    bool MoveToNext();
    bool MoveToPrevious();
    // The first note or rest of a measure (clamped into the song).
    void MoveToMeasure(int measure);
    int CursorMeasure() const;

    // Edits at the cursor. Each is one undoable step named for the undo
    // menu; false, with nothing changed, where it cannot be done.
    bool SetNote(int note);
    bool ShiftPitch(int semitones);
    bool MakeRest();
    bool SplitInTwo();
    bool SplitInThree();
    bool JoinWithNext();
    bool HoldIntoNextCell();
    bool Shorten();
    // CP932 text of at most 7 bytes, under a note the score shows.
    bool SetSyllable(const std::string& cp932);
    // The chord of the cursor's beat, and of the beats after it that had the
    // same chord (empty: no chord).
    bool SetChord(const std::string& text);
    // An empty measure before the cursor's measure, or after it.
    bool InsertMeasure(bool after);
    bool DeleteMeasure();
    bool SetInformation(const SongInformation& information);
    // Every bar line a number of sixteenths later (earlier when negative) under
    // the music: a pickup set right. The cursor stays on its note.
    bool MoveBarLines(int sixteenths);

    // The beat the cursor is in, from the song's start.
    int CursorBeat() const;

  signals:
    // After every edit, undo and redo: the score is to be shown anew.
    void songChanged();
    void cursorMoved();

  private:
    friend class SongEditCommand;
    // Runs edit as one step named text; the cursor then goes where cursorAfter
    // says (asked after the edit; none: it stays), onto a start.
    using CursorAfter = std::function<SlotPosition()>;
    bool Apply(const QString& text, const std::function<bool(SongData&)>& edit,
               const CursorAfter& cursorAfter = {});
    void Restore(SlotPosition cursor);

    SongData* song_ = nullptr;
    SlotPosition cursor_;
    QUndoStack stack_;
};

}  // namespace kotoriba
