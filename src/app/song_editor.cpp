/*
 * Runs the edits of a song it does not own and keeps them on an undo stack. An edit goes through
 * Apply, which records the change, puts the cursor on a valid start, pushes a command and emits
 * songChanged. Undo and redo come back through that command, which changes the song first and then
 * restores the cursor. The commands reach the song through the editor's pointer, so the stack must
 * be emptied whenever that pointer changes.
 */
#include "app/song_editor.h"

#include <QUndoCommand>
#include <algorithm>

#include "song/bar_lines.h"
#include "song/song_change.h"

namespace kotoriba {

// One edit on the stack: what it changed and where the cursor was before and after.
class SongEditCommand : public QUndoCommand {
  public:
    SongEditCommand(SongEditor& editor, const QString& text, SongChange change, SlotPosition before,
                    SlotPosition after)
        : QUndoCommand(text),
          editor_(editor),
          change_(std::move(change)),
          before_(before),
          after_(after) {}

    void undo() override {
        // The song goes first: Restore looks for the note's start in the song as it then stands.
        change_.Undo(*editor_.song_);
        editor_.Restore(before_);
    }
    void redo() override {
        // The edit was made before the command was pushed.
        if (done_) {
            // QUndoStack::push calls redo at once. That first call is swallowed, or the change
            // would be applied twice; later calls do the work.
            done_ = false;
            return;
        }
        change_.Redo(*editor_.song_);
        editor_.Restore(after_);
    }

  private:
    // The editor owns the stack that owns this command, so the reference stays valid.
    SongEditor& editor_;
    SongChange change_;
    SlotPosition before_;
    SlotPosition after_;
    bool done_ = true;
};

SongEditor::SongEditor(QObject* parent) : QObject(parent) {}

void SongEditor::SetSong(SongData* song) {
    // The old commands hold changes of the old song and must not run on the new one.
    stack_.clear();
    song_ = song;
    cursor_ = {};
    stack_.setClean();
    // Emitted for a null song too, so handlers must cope with having none.
    emit cursorMoved();
}

void SongEditor::SetCursor(SlotPosition position) {
    if (!song_) return;
    const int cells = song_->CellsInSong();
    if (cells == 0) return;
    position.cell = std::clamp(position.cell, 0, cells - 1);
    position.slot = std::clamp(position.slot, 0, kSlotsPerCell - 1);
    // A cell in two parts has its mark in slot 2, which is no place for the cursor: slot 2 becomes
    // slot 1 here.
    if (song_->cells[position.cell].slot[2] == slot::TwoPart)
        position.slot = std::min(position.slot, 1);
    const std::optional<SlotPosition> start = StartAt(*song_, position);
    // An unchanged cursor emits nothing, which is why Restore and Apply first move it to cell -1.
    if (!start || *start == cursor_) return;
    cursor_ = *start;
    emit cursorMoved();
}

bool SongEditor::MoveToNext() {
    if (!song_) return false;
    const std::optional<SlotPosition> next = NextStart(*song_, cursor_);
    if (next) SetCursor(*next);
    return next.has_value();
}

bool SongEditor::MoveToPrevious() {
    if (!song_) return false;
    const std::optional<SlotPosition> previous = PreviousStart(*song_, cursor_);
    if (previous) SetCursor(*previous);
    return previous.has_value();
}

void SongEditor::MoveToMeasure(int measure) {
    if (!song_ || song_->measureCount <= 0) return;
    measure = std::clamp(measure, 0, song_->measureCount - 1);
    // A measure held through from before has the held note.
    const std::optional<SlotPosition> first = FirstStartOf(*song_, measure);
    if (first && MeasureOf(*song_, *first) == measure) {
        SetCursor(*first);
    } else {
        // A beat is two cells: measure 3 of a 4/4 song begins at cell 3 * 2 * 4 = 24. SetCursor
        // then goes to the start of what sounds there.
        SetCursor({measure * 2 * song_->beatsPerMeasure, 0});
    }
}

int SongEditor::CursorMeasure() const { return song_ ? MeasureOf(*song_, cursor_) : 0; }

// Cells 4 and 5 are both in beat 2.
int SongEditor::CursorBeat() const { return cursor_.cell / 2; }

void SongEditor::Restore(SlotPosition cursor) {
    // No clamped position has cell -1, so SetCursor finds a difference and emits cursorMoved even
    // when the cursor returns to the same place, where the note may now be another.
    cursor_ = {-1, 0};
    SetCursor(cursor);
    emit songChanged();
}

bool SongEditor::Apply(const QString& text, const std::function<bool(SongData&)>& edit,
                       const CursorAfter& cursorAfter) {
    if (!song_) return false;
    // Record runs the edit on the song itself. An edit that changed nothing leaves no step on the
    // stack and no signal.
    SongChange change = SongChange::Record(*song_, edit);
    if (change.Empty()) return false;
    const SlotPosition before = cursor_;
    cursor_ = {-1, 0};
    // Done before the push, since the command keeps the resulting cursor_ for redo. Handlers of
    // cursorMoved thus see the edited song while the stack does not have the step yet.
    SetCursor(cursorAfter ? cursorAfter() : before);
    stack_.push(new SongEditCommand(*this, text, std::move(change), before, cursor_));
    emit songChanged();
    return true;
}

bool SongEditor::SetNote(int note) {
    // The edit reads cursor_ while it is still the old position; Apply moves it after the edit has
    // run.
    return Apply(tr("音の高さ"), [&](SongData& s) { return kotoriba::SetPitch(s, cursor_, note); });
}

bool SongEditor::ShiftPitch(int semitones) {
    // The free function needs its namespace, as the member of the same name hides it.
    return Apply(tr("音の高さ"),
                 [&](SongData& s) { return kotoriba::ShiftPitch(s, cursor_, semitones); });
}

bool SongEditor::MakeRest() {
    return Apply(tr("休符"), [&](SongData& s) { return kotoriba::MakeRest(s, cursor_); });
}

bool SongEditor::SplitInTwo() {
    return Apply(tr("二つに分ける"), [&](SongData& s) { return kotoriba::SplitInTwo(s, cursor_); });
}

bool SongEditor::SplitInThree() {
    return Apply(tr("三連符にする"),
                 [&](SongData& s) { return kotoriba::SplitInThree(s, cursor_); });
}

bool SongEditor::JoinWithNext() {
    return Apply(tr("次の音とつなぐ"),
                 [&](SongData& s) { return kotoriba::JoinWithNext(s, cursor_); });
}

bool SongEditor::HoldIntoNextCell() {
    return Apply(tr("音を延ばす"),
                 [&](SongData& s) { return kotoriba::HoldIntoNextCell(s, cursor_); });
}

bool SongEditor::Shorten() {
    return Apply(tr("音を縮める"),
                 [&](SongData& s) { return kotoriba::ShortenByACell(s, cursor_); });
}

bool SongEditor::SetSyllable(const std::string& cp932) {
    return Apply(tr("歌詞"), [&](SongData& s) { return kotoriba::SetSyllable(s, cursor_, cp932); });
}

bool SongEditor::SetChord(const std::string& text) {
    const int beat = CursorBeat();
    return Apply(tr("コード"), [&](SongData& s) { return SetBeatChord(s, beat, text); });
}

bool SongEditor::InsertMeasure(bool after) {
    // Checked here as well as in Apply, because beatsPerMeasure is read before Apply is called.
    if (!song_) return false;
    // The cursor goes to the new measure. From measure 2 in 4/4, inserting before puts it at cell
    // 16, inserting after at cell 24.
    const int measure = CursorMeasure() + (after ? 1 : 0);
    const int cellsPerMeasure = 2 * song_->beatsPerMeasure;
    return Apply(
        tr("小節の挿入"), [&](SongData& s) { return InsertMeasures(s, measure, 1); },
        [&] {
            return SlotPosition{measure * cellsPerMeasure, 0};
        });
}

bool SongEditor::DeleteMeasure() {
    if (!song_) return false;
    // The cursor takes the place where the measure began, now the start of the one that followed.
    // With the last of 8 measures in 4/4 gone, cell 56 is past the end and SetCursor clamps it to
    // 55.
    const int measure = CursorMeasure();
    const int cellsPerMeasure = 2 * song_->beatsPerMeasure;
    return Apply(
        tr("小節の削除"), [&](SongData& s) { return DeleteMeasures(s, measure, 1); },
        [&] {
            return SlotPosition{measure * cellsPerMeasure, 0};
        });
}

bool SongEditor::SetInformation(const SongInformation& information) {
    return Apply(tr("曲の情報"),
                 [&](SongData& s) { return kotoriba::SetInformation(s, information); });
}

bool SongEditor::MoveBarLines(int sixteenths) {
    int moved = 0;
    // A copy, because Apply has already set cursor_ to cell -1 when it asks where the cursor
    // should go.
    const SlotPosition before = cursor_;
    // The music sounds moved sixteenths later from the song's start: so does the cursor's note.
    return Apply(
        tr("小節線の移動"),
        [&](SongData& s) {
            // The free function's result is kept for the cursor, as it need not equal the number
            // asked for.
            moved = kotoriba::MoveBarLines(s, sixteenths);
            return true;
        },
        [&] {
            return SlotPosition{before.cell + (2 * before.slot + moved) / 2, 0};
        });
}

}  // namespace kotoriba
