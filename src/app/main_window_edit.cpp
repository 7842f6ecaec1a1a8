// Editing from the main window: the cursor on the score (a click, F2, the
// arrows), the edit keys and their context menu, the palette of signs, the
// song information, New, Save, Save As and Export MusicXML, and the question
// before an unsaved change would be lost. The window has no menu bar: the
// commands are in its context menu, each with its shortcut.

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>

#include "app/data_folder.h"
#include "app/main_window.h"
#include "app/song_information_dialog.h"
#include "import/musicxml_reader.h"
#include "notation/notation_input.h"
#include "notation/ui/sign_palette.h"
#include "report/error_codes.h"
#include "song/song_file.h"
#include "song/song_tables.h"
#include "song/ui/cp932_text.h"

namespace kotoriba {
namespace {

// The caption of a song that has no information and no file yet.
const char* const kUntitled = QT_TRANSLATE_NOOP("kotoriba::MainWindow", "無題");

// A syllable's bytes in the song file.
constexpr std::size_t kMaxSyllableBytes = 7;

// The keys the cursor takes while it shows. Shift is no part of a symbol
// key ("+" is Shift+= on many keyboards).
struct EditCommand {
    const char* label;  // null: a move, not offered in the menu
    QKeyCombination key;
    QKeyCombination alternative;
    // Returns false when the move or edit could not be made. The key handler and the menu both
    // answer that with a beep.
    bool (*run)(MainWindow&);
};

// Moves the cursor by whole measures, or returns false and leaves it alone when the target lies
// outside the song. A step of 0 passes the check and counts as done, so Page Up in the first
// measure gives no beep.
bool MoveByMeasures(MainWindow& w, int measures) {
    SongEditor& editor = w.Editor();
    const int measure = editor.CursorMeasure() + measures;
    if (measure < 0 || !w.Song() || measure >= w.Song()->measureCount) return false;
    editor.MoveToMeasure(measure);
    return true;
}

// Stands for "no second key". EditKey tests for it by name, because a key event can itself carry
// Key_unknown and would otherwise match every entry without an alternative.
constexpr QKeyCombination kNoKey = QKeyCombination(Qt::Key_unknown);

// One table serves both EditKey and the context menu, so a key and its menu item cannot drift
// apart. EditKey takes the first entry that matches, and the menu lists the labelled ones in this
// order. Several entries use w.Song() without a null check, so they may run only with a song open.
const EditCommand kEditCommands[] = {
    {nullptr, Qt::Key_Left, kNoKey, [](MainWindow& w) { return w.Editor().MoveToPrevious(); }},
    {nullptr, Qt::Key_Right, kNoKey, [](MainWindow& w) { return w.Editor().MoveToNext(); }},
    {nullptr, Qt::CTRL | Qt::Key_Left, kNoKey, [](MainWindow& w) { return MoveByMeasures(w, -1); }},
    {nullptr, Qt::CTRL | Qt::Key_Right, kNoKey, [](MainWindow& w) { return MoveByMeasures(w, 1); }},
    {nullptr, Qt::Key_PageUp, kNoKey,
     [](MainWindow& w) {
         // The step is cut to the measures before the cursor, since MoveByMeasures refuses a
         // target out of range. From measure 70 it moves 64 back to 6; from measure 10 it moves 10
         // back to 0.
         return MoveByMeasures(w, -std::min(kMeasuresPerPage, w.Editor().CursorMeasure()));
     }},
    {nullptr, Qt::Key_PageDown, kNoKey,
     [](MainWindow& w) {
         // The measures after the cursor's. In a song of 100 with the cursor at 50, left is 49, so
         // Page Down lands on the last measure, 99, instead of being refused.
         const int left = w.Song()->measureCount - 1 - w.Editor().CursorMeasure();
         return MoveByMeasures(w, std::min(kMeasuresPerPage, left));
     }},
    {nullptr, Qt::Key_Home, kNoKey,
     [](MainWindow& w) { return MoveByMeasures(w, -w.Editor().CursorMeasure()); }},
    {nullptr, Qt::Key_End, kNoKey,
     [](MainWindow& w) {
         // The last measure is measureCount - 1, as measures count from 0.
         return MoveByMeasures(w, w.Song()->measureCount - 1 - w.Editor().CursorMeasure());
     }},
    {QT_TRANSLATE_NOOP("kotoriba::MainWindow", "半音上げる"), Qt::Key_Up, kNoKey,
     [](MainWindow& w) { return w.Editor().ShiftPitch(1); }},
    {QT_TRANSLATE_NOOP("kotoriba::MainWindow", "半音下げる"), Qt::Key_Down, kNoKey,
     [](MainWindow& w) { return w.Editor().ShiftPitch(-1); }},
    {QT_TRANSLATE_NOOP("kotoriba::MainWindow", "1 オクターブ上げる"), Qt::CTRL | Qt::Key_Up, kNoKey,
     [](MainWindow& w) { return w.Editor().ShiftPitch(12); }},
    {QT_TRANSLATE_NOOP("kotoriba::MainWindow", "1 オクターブ下げる"), Qt::CTRL | Qt::Key_Down,
     kNoKey, [](MainWindow& w) { return w.Editor().ShiftPitch(-12); }},
    {QT_TRANSLATE_NOOP("kotoriba::MainWindow", "休符にする"), Qt::Key_0, Qt::Key_Delete,
     [](MainWindow& w) { return w.Editor().MakeRest(); }},
    {QT_TRANSLATE_NOOP("kotoriba::MainWindow", "二つに分ける"), Qt::CTRL | Qt::Key_2, kNoKey,
     [](MainWindow& w) { return w.Editor().SplitInTwo(); }},
    {QT_TRANSLATE_NOOP("kotoriba::MainWindow", "三連符にする"), Qt::CTRL | Qt::Key_3, kNoKey,
     [](MainWindow& w) { return w.Editor().SplitInThree(); }},
    {QT_TRANSLATE_NOOP("kotoriba::MainWindow", "次の音とつなぐ"), Qt::CTRL | Qt::Key_J, kNoKey,
     [](MainWindow& w) { return w.Editor().JoinWithNext(); }},
    {QT_TRANSLATE_NOOP("kotoriba::MainWindow", "次の枠まで延ばす（小節線を越えてタイ）"),
     Qt::Key_Plus, Qt::Key_Equal, [](MainWindow& w) { return w.Editor().HoldIntoNextCell(); }},
    {QT_TRANSLATE_NOOP("kotoriba::MainWindow", "一枠縮める"), Qt::Key_Minus, kNoKey,
     [](MainWindow& w) { return w.Editor().Shorten(); }},
    {QT_TRANSLATE_NOOP("kotoriba::MainWindow", "歌詞(&L)..."), Qt::CTRL | Qt::Key_L, kNoKey,
     [](MainWindow& w) {
         // The entry reports success whatever the dialog's outcome: cancelling is no failed edit,
         // and a refused text is reported by SetSyllableAtCursor.
         w.EditSyllable();
         return true;
     }},
    {QT_TRANSLATE_NOOP("kotoriba::MainWindow", "コード(&K)..."), Qt::CTRL | Qt::Key_K, kNoKey,
     [](MainWindow& w) {
         w.EditChord();
         return true;
     }},
    {QT_TRANSLATE_NOOP("kotoriba::MainWindow", "前に小節を挿入"), Qt::CTRL | Qt::Key_Insert, kNoKey,
     [](MainWindow& w) { return w.Editor().InsertMeasure(false); }},
    {QT_TRANSLATE_NOOP("kotoriba::MainWindow", "後ろに小節を挿入"),
     Qt::CTRL | Qt::SHIFT | Qt::Key_Insert, kNoKey,
     [](MainWindow& w) { return w.Editor().InsertMeasure(true); }},
    {QT_TRANSLATE_NOOP("kotoriba::MainWindow", "小節を削除"), Qt::CTRL | Qt::Key_Delete, kNoKey,
     [](MainWindow& w) { return w.Editor().DeleteMeasure(); }},
    {QT_TRANSLATE_NOOP("kotoriba::MainWindow", "小節線を 16 分音符ぶん前へ"),
     Qt::ALT | Qt::Key_Left, kNoKey, [](MainWindow& w) { return w.Editor().MoveBarLines(-1); }},
    {QT_TRANSLATE_NOOP("kotoriba::MainWindow", "小節線を 16 分音符ぶん後ろへ"),
     Qt::ALT | Qt::Key_Right, kNoKey, [](MainWindow& w) { return w.Editor().MoveBarLines(1); }},
    {QT_TRANSLATE_NOOP("kotoriba::MainWindow", "編集を終える"), Qt::Key_Escape, kNoKey,
     [](MainWindow& w) {
         // Esc is in the table so that EditKey takes it while the cursor shows. It then ends the
         // editing rather than counting as an unhandled key.
         w.StopEditing();
         return true;
     }},
};

bool IsSymbolKey(int key) {
    return key == Qt::Key_Plus || key == Qt::Key_Minus || key == Qt::Key_Equal;
}

// Brings a key event to the form used in the table. The keypad flag is dropped so that keypad
// arrows, 0 and minus match the plain entries. Shift goes only for the symbol keys: Shift with
// Key_Plus becomes plain Key_Plus, while Ctrl+Shift+Insert keeps both modifiers.
QKeyCombination Pressed(const QKeyEvent& event) {
    Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
    if (IsSymbolKey(event.key())) modifiers &= ~Qt::ShiftModifier;
    return QKeyCombination(modifiers, static_cast<Qt::Key>(event.key()));
}

// Opens a picker for cells: a plain left click puts the cursor there. The
// click goes on to the cell (a Shift+click picks the practice loop).
class CursorPicker : public QObject {
  public:
    CursorPicker(QObject* parent, std::function<void(int, QPointF)> clicked)
        : QObject(parent), clicked_(std::move(clicked)) {}
    // One filter watches every cell, so each cell carries its own index under this property. A
    // widget without it would read as cell 0.
    static constexpr const char* kCellProperty = "kotoribaEditCell";

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonPress) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            // The modifiers must be exactly none, so a click with Shift, Ctrl or Alt leaves the
            // cursor where it is.
            if (mouse->button() == Qt::LeftButton && mouse->modifiers() == Qt::NoModifier)
                clicked_(watched->property(kCellProperty).toInt(), mouse->position());
        }
        return false;
    }

  private:
    std::function<void(int, QPointF)> clicked_;
};

// A name for a file of the song: its title, else the name it has.
QString SuggestedName(const SongData& song, const QString& path) {
    // Trimmed, so a title of nothing but spaces counts as missing and the file's name is used
    // instead.
    QString name = FromCp932(FieldText(song.info.title)).trimmed();
    // completeBaseName drops only the last extension: "a.b.ksd" gives "a.b".
    if (name.isEmpty()) name = QFileInfo(path).completeBaseName();
    if (name.isEmpty()) name = QCoreApplication::translate("kotoriba::MainWindow", kUntitled);
    // Not a path: a title may hold a slash.
    for (QChar& c : name) {
        // Callers pass the result to QDir::filePath, where a slash would name another folder.
        // "A/B" becomes "A_B".
        if (c == u'/' || c == u'\\' || c.category() == QChar::Other_Control) c = u'_';
    }
    return name;
}

}  // namespace

// Wires the editor's signals, the cells' clicks and the window's shortcuts. The cell controls must
// exist before it runs, and it is meant for one call: a second would connect every signal and add
// every shortcut again.
void MainWindow::CreateEditing() {
    SongEditor& editor = song_.Editor();
    connect(&editor, &SongEditor::songChanged, this, &MainWindow::OnSongEdited);
    connect(&editor, &SongEditor::cursorMoved, this, [this] {
        // The editor can move its cursor while none is shown; the page must not turn for that.
        if (!editing_ || !Song()) return;
        // Whole division gives the page: measure 70 is on page 1, the page whose first measure is
        // 64.
        const int page = Editor().CursorMeasure() / kMeasuresPerPage;
        if (page != firstMeasure_ / kMeasuresPerPage) {
            {
                // The bar must not signal this change, as ShowPage is called directly below and
                // the page would otherwise be turned twice.
                const QSignalBlocker blocker(controls_.pageScrollBar);
                controls_.pageScrollBar->setValue(page);
            }
            ShowPage(page);
        } else {
            ShowEditCursor();
        }
    });
    // The undo stack signals this when it enters or leaves its clean state, by undo and redo too.
    // UpdateCaption then asks the session afresh whether the star belongs there.
    connect(&editor.UndoStack(), &QUndoStack::cleanChanged, this, &MainWindow::UpdateCaption);

    auto* picker = new CursorPicker(this, [this](int cell, QPointF at) { ClickCell(cell, at); });
    for (int i = 0; i < kCellCount; ++i) {
        // Set before the filter is installed, so that the first click already finds the cell's
        // index.
        cellControls_[i]->setProperty(CursorPicker::kCellProperty, i);
        cellControls_[i]->installEventFilter(picker);
    }

    // The window's own commands, whatever has the focus (an edit field keeps
    // its own Ctrl+Z).
    struct Shortcut {
        // A list, because redo answers to two key sequences.
        QList<QKeySequence> keys;
        std::function<void()> run;
    };
    const Shortcut shortcuts[] = {
        {{QKeySequence(Qt::CTRL | Qt::Key_N)}, [this] { NewSong(); }},
        {{QKeySequence(Qt::CTRL | Qt::Key_S)}, [this] { SaveSong(); }},
        {{QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)}, [this] { SaveSongAs(); }},
        {{QKeySequence(Qt::CTRL | Qt::Key_E)}, [this] { ExportMusicXml(); }},
        {{QKeySequence(Qt::CTRL | Qt::Key_I)}, [this] { EditSongInformation(); }},
        {{QKeySequence(Qt::Key_F2)}, [this] { StartEditing(); }},
        {{QKeySequence(Qt::CTRL | Qt::Key_Z)}, [this] { Editor().UndoStack().undo(); }},
        {{QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)},
         [this] { Editor().UndoStack().redo(); }},
    };
    for (const Shortcut& shortcut : shortcuts) {
        auto* action = new QAction(this);
        action->setShortcuts(shortcut.keys);
        // The connection keeps its own copy of run, so the local table may go when this method
        // returns.
        connect(action, &QAction::triggered, this, shortcut.run);
        // A shortcut works only once its action belongs to a widget; being the window's child
        // object is not enough.
        addAction(action);
    }
}

// Adds the file, undo and song commands, and while editing a submenu of the cursor's commands.
// Enabled states and undo texts are read here once, so the menu fits only the moment at which it
// is built.
void MainWindow::AddEditItems(QMenu& menu) {
    auto add = [&](QMenu& into, const QString& text, QKeySequence key, std::function<void()> run,
                   bool enabled = true) {
        QAction* action = into.addAction(text);
        action->setShortcut(key);
        // Shown in the menu; the window's shortcuts and keys do the work.
        action->setShortcutContext(Qt::WidgetShortcut);
        action->setEnabled(enabled);
        connect(action, &QAction::triggered, this, std::move(run));
    };
    const bool song = Song() != nullptr;
    add(menu, tr("新しい楽譜(&N)..."), QKeySequence(Qt::CTRL | Qt::Key_N), [this] { NewSong(); });
    add(
        menu, tr("上書き保存(&S)"), QKeySequence(Qt::CTRL | Qt::Key_S), [this] { SaveSong(); },
        song);
    add(
        menu, tr("名前を付けて保存(&A)..."), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S),
        [this] { SaveSongAs(); }, song);
    add(
        menu, tr("MusicXML に書き出す(&X)..."), QKeySequence(Qt::CTRL | Qt::Key_E),
        [this] { ExportMusicXml(); }, song);
    menu.addSeparator();
    QUndoStack& stack = Editor().UndoStack();
    // The item names the step it would undo. The handler holds a reference to the editor's stack,
    // which must outlive the menu.
    add(
        menu, tr("元に戻す(&U) %1").arg(stack.undoText()), QKeySequence(Qt::CTRL | Qt::Key_Z),
        [&stack] { stack.undo(); }, stack.canUndo());
    // The menu can show one key here; the window's own action for redo takes Ctrl+Shift+Z as well.
    add(
        menu, tr("やり直し(&R) %1").arg(stack.redoText()), QKeySequence(Qt::CTRL | Qt::Key_Y),
        [&stack] { stack.redo(); }, stack.canRedo());
    add(
        menu, tr("曲の情報(&I)..."), QKeySequence(Qt::CTRL | Qt::Key_I),
        [this] { EditSongInformation(); }, song);
    add(
        menu, tr("楽譜を編集する(&E)"), QKeySequence(Qt::Key_F2), [this] { StartEditing(); },
        song && !editing_);
    add(
        menu, tr("音符の記号(&P)..."), QKeySequence(), [this] { ShowPalette(); }, song);
    // The commands below act on the note at the cursor, so without a shown cursor they are left
    // out.
    if (!editing_) return;
    QMenu* atCursor = menu.addMenu(tr("カーソルの音符(&C)"));
    for (const EditCommand& command : kEditCommands) {
        if (!command.label) continue;
        // The table holds untranslated labels, as it is built before any translation can be looked
        // up; tr does that here. The function pointer is copied into the handler, which then does
        // not depend on the loop variable.
        add(*atCursor, tr(command.label), QKeySequence(command.key), [this, run = command.run] {
            if (!run(*this)) QApplication::beep();
        });
    }
}

// Tries the command table first and only then takes the key's text as a note. So 0, plus, equals
// and minus keep their commands in every notation and do not reach TypeNote.
bool MainWindow::EditKey(QKeyEvent* event) {
    if (!editing_ || !Song()) return false;
    const QKeyCombination pressed = Pressed(*event);
    for (const EditCommand& command : kEditCommands) {
        if (pressed != command.key &&
            (command.alternative == kNoKey || pressed != command.alternative))
            continue;
        // At an end, or where an edit cannot be made: a beep, nothing changed.
        if (!command.run(*this)) QApplication::beep();
        // The key counts as taken even when the command failed, so that it does not go on to do
        // something else in the window.
        return true;
    }
    const Qt::KeyboardModifiers modifiers = pressed.keyboardModifiers();
    // Only plain or shifted keys type notes. An unlisted combination with Ctrl or Alt is left to
    // the caller, as is a key without text.
    if ((modifiers & ~Qt::ShiftModifier) != Qt::NoModifier || event->text().isEmpty()) return false;
    return TypeNote(event->text());
}

// Only committed text can type a note; text still being composed is ignored. A commit that is no
// note in the current notation is dropped without a beep.
void MainWindow::inputMethodEvent(QInputMethodEvent* event) {
    // Kana typed through an input method: ロ ツ レ チ リ ハ ヒ.
    if (editing_ && !event->commitString().isEmpty()) TypeNote(event->commitString());
    event->accept();
}

void MainWindow::StartEditing() {
    if (!Song()) {
        QApplication::beep();
        return;
    }
    // Set before the cursor moves, because the cursorMoved handler ignores moves while editing_ is
    // false.
    editing_ = true;
    setAttribute(Qt::WA_InputMethodEnabled, true);
    // The cursor comes onto the page shown.
    const int measure = Editor().CursorMeasure();
    // The page shown covers firstMeasure_ up to, but not including, firstMeasure_ + 64. With 64
    // shown first, a cursor at measure 10 moves to 64, while one at 100 stays, so editing resumes
    // where it was left.
    if (measure < firstMeasure_ || measure >= firstMeasure_ + kMeasuresPerPage)
        Editor().MoveToMeasure(firstMeasure_);
    // Needed even after a move, since a cursor already on the page sends no signal that would draw
    // it.
    ShowEditCursor();
    // Takes the focus from a spin or combo, which would use the arrow keys for itself.
    setFocus(Qt::OtherFocusReason);
}

// Hides the cursor but leaves the editor's position as it is, so StartEditing can take it up again
// on the same page.
void MainWindow::StopEditing() {
    editing_ = false;
    setAttribute(Qt::WA_InputMethodEnabled, false);
    if (scoreView_) scoreView_->ClearCursor();
}

// Translates the editor's position, counted in the song's cells, to the view's, counted in
// measures from the top of the page and signs within the measure. Without editing or a song it
// removes the frame instead.
void MainWindow::ShowEditCursor() {
    if (!scoreView_) return;
    SongData* song = Song();
    if (!editing_ || !song) {
        scoreView_->ClearCursor();
        return;
    }
    const SlotPosition cursor = Editor().Cursor();
    const int measure = Editor().CursorMeasure();
    // A measure holds two song cells per beat. With 4 beats, song cell 27 in measure 3 is 27 - 24
    // = 3 within the measure, and slot 1 there gives position 2 * 3 + 1 = 7. ClickCell does the
    // reverse.
    const int cellInMeasure = cursor.cell - measure * 2 * song->beatsPerMeasure;
    // A triplet's third note has no sign: its frame goes beside the second's.
    scoreView_->SetCursor(measure - firstMeasure_, 2 * cellInMeasure + std::min(cursor.slot, 1),
                          cursor.slot == 2);
}

void MainWindow::ClickCell(int cell, QPointF point) {
    SongData* song = Song();
    if (!song || cell < 0 || cell >= kCellCount) return;
    const int measure = firstMeasure_ + cell;
    // The page's cells after the song's last measure are empty: a click there neither moves the
    // cursor nor starts editing.
    if (measure >= song->measureCount) return;
    // A negative answer is taken as the measure's first position.
    const int position = std::max(0, scoreView_->PositionAt(cell, point));
    // As in StartEditing, this comes before the cursor is set, so that the cursorMoved handler
    // does not ignore the move.
    editing_ = true;
    setAttribute(Qt::WA_InputMethodEnabled, true);
    // Two positions make one song cell. Position 7 in measure 3 of a song with 4 beats is cell 24
    // + 3 = 27, slot 1. The remainder is 0 or 1, so a click cannot reach a triplet's third note;
    // the arrows are for that.
    Editor().SetCursor({measure * 2 * song->beatsPerMeasure + position / 2, position % 2});
    ShowEditCursor();
    // The keys go to the score, not to a field clicked before.
    setFocus(Qt::MouseFocusReason);
}

// The result says whether text was understood as a note, not whether the song changed. A
// recognised note that cannot be set still returns true, after a beep, so the key is not offered
// elsewhere.
bool MainWindow::TypeNote(const QString& text) {
    SongData* song = Song();
    if (!editing_ || !song) return false;
    const SlotPosition cursor = Editor().Cursor();
    const int value = song->cells[cursor.cell].slot[cursor.slot];
    // The register is judged by the note as shown, after the key shift, since that is what the
    // player sees. A negative slot value is no note, and -1 passes that on.
    const int near = value >= 0 ? ShiftedNote(value, keyShift_) : -1;
    const std::optional<int> typed = TypedNote(CurrentNotation(), text.toStdString(), near);
    if (!typed) return false;
    // Typing the note that is already there changes nothing, but it is no mistake and gets no
    // beep.
    if (!SetShownNote(*typed) && *typed != near) QApplication::beep();
    return true;
}

bool MainWindow::SetShownNote(int note) {
    if (!Song()) return false;
    // The score shows the notes moved by the key spin; the song keeps them as written.
    const int written = note - keyShift_;
    // The song keeps MIDI note numbers. With the key at +2, shown note 60 is written as 58; with
    // the key at +12, shown note 5 would be -7 and is refused.
    if (written < 0 || written > 127) return false;
    return Editor().SetNote(written);
}

bool MainWindow::SetSyllableAtCursor(const QString& text) {
    SongData* song = Song();
    if (!song) return false;
    const std::string cp932 = ToCp932(text);
    // Converting there and back finds characters that CP932 lacks: they do not return as they were
    // typed.
    if (FromCp932(cp932) != text) {
        services_.reporter.Error(
            message::kText, {tr("歌詞に、楽譜ファイルに書けない文字があります。").toStdString()});
        return false;
    }
    // The limit is in bytes, not characters. Three full-width characters take 6 bytes and fit,
    // four take 8 and do not; half-width ones take one each.
    if (cp932.size() > kMaxSyllableBytes) {
        services_.reporter.Error(
            message::kText,
            {tr("歌詞が長すぎます（一つの音符に全角 3 文字、半角 7 文字まで）。").toStdString()});
        return false;
    }
    const SlotPosition cursor = Editor().Cursor();
    const int measure = Editor().CursorMeasure();
    const int cellInMeasure = cursor.cell - measure * 2 * song->beatsPerMeasure;
    // An unchanged text succeeds at once, without an edit and without the error below, which
    // speaks of something else. Slot 2 has no lyric of its own to compare.
    if (cursor.slot < 2 && song->LyricAt(measure, cellInMeasure, cursor.slot) == cp932) return true;
    if (Editor().SetSyllable(cp932)) return true;
    services_.reporter.Error(
        message::kText, {tr("歌詞は、楽譜に記号のある音符の下にだけ付けられます。").toStdString()});
    return false;
}

bool MainWindow::SetChordAtCursor(const QString& text) {
    SongData* song = Song();
    if (!song) return false;
    const std::string typed = text.trimmed().toStdString();
    // An empty text skips the parsing, because it is how the user removes the chord.
    if (!typed.empty() && !ParseChordSymbol(typed)) {
        services_.reporter.Error(
            message::kText,
            {tr("「%1」はコード名として読めません（C、Am、F#7、Bbm7 などと書きます）。")
                 .arg(text.trimmed())
                 .toStdString()});
        return false;
    }
    Editor().SetChord(typed);  // false: the beat has that chord already
    return true;
}

void MainWindow::EditSyllable() {
    SongData* song = Song();
    if (!editing_ || !song) {
        QApplication::beep();
        return;
    }
    const SlotPosition cursor = Editor().Cursor();
    const int measure = Editor().CursorMeasure();
    const int cellInMeasure = cursor.cell - measure * 2 * song->beatsPerMeasure;
    // A triplet's third note, slot 2, has no lyric to look up, so its field starts empty.
    const QString current =
        cursor.slot < 2 ? FromCp932(song->LyricAt(measure, cellInMeasure, cursor.slot)) : QString();
    // Tells a cancelled dialog from one accepted with an empty field. Both can give an empty text,
    // but only the second clears the syllable.
    bool ok = false;
    const QString text = QInputDialog::getText(
        this, tr("歌詞"), tr("この音符の歌詞（全角 3 文字まで、空にすると消えます）:"),
        QLineEdit::Normal, current, &ok);
    if (ok) SetSyllableAtCursor(text);
}

void MainWindow::EditChord() {
    SongData* song = Song();
    if (!editing_ || !song) {
        QApplication::beep();
        return;
    }
    // The beat is clamped to the chord table, so the lookup stays inside it wherever the cursor
    // stands.
    const BeatChord& chord = song->beatChords[std::clamp(Editor().CursorBeat(), 0, kMaxBeats - 1)];
    const std::string_view name = FieldText(chord.chordA);
    QString current = QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
    // "Skip" and fields that begin with a hyphen are not chord names to edit, so the dialog opens
    // empty for them.
    if (current == QStringLiteral("Skip") || current.startsWith(u'-')) current.clear();
    bool ok = false;
    const QString text = QInputDialog::getText(this, tr("コード"),
                                               tr("この拍からのコード名（空にするとコードなし）:"),
                                               QLineEdit::Normal, current, &ok);
    if (ok) SetChordAtCursor(text);
}

void MainWindow::EditSongInformation() {
    if (!Song()) {
        QApplication::beep();
        return;
    }
    // Run gives no value when the dialog is cancelled, and the song is then left alone. Unlike the
    // syllable and the chord, this needs no cursor, only a song.
    if (const auto chosen = SongInformationDialog::Run(this, InformationOf(*Song())))
        Editor().SetInformation(*chosen);
}

// Null until ShowPalette has run for the first time.
SignPalette* MainWindow::Palette() const { return palette_; }

void MainWindow::ShowPalette() {
    // The window is made on first use and kept after that, so its place on the screen and its
    // connection last between showings.
    if (!paletteWindow_) {
        paletteWindow_ = new QDialog(this, Qt::Tool);
        paletteWindow_->setWindowTitle(tr("音符の記号"));
        // Showing the palette leaves the main window active, so typing on the score goes on.
        paletteWindow_->setAttribute(Qt::WA_ShowWithoutActivating);
        palette_ = new SignPalette(paletteWindow_);
        auto* layout = new QVBoxLayout(paletteWindow_);
        layout->setContentsMargins(2, 2, 2, 2);
        layout->addWidget(palette_);
        connect(palette_, &SignPalette::noteChosen, this, [this](int note) {
            // A sign may be chosen before there is a cursor. Editing starts first, which puts the
            // cursor on the page shown, and the note is set there.
            if (!editing_) StartEditing();
            if (!SetShownNote(note)) QApplication::beep();
            // The keys go on to the score, not to the palette.
            activateWindow();
            setFocus(Qt::OtherFocusReason);
        });
    }
    // Done at each showing, since the notation may have changed while the palette was hidden.
    palette_->SetNotation(CurrentNotation());
    paletteWindow_->show();
    paletteWindow_->raise();
}

// Brings the window in line with the song after a change. The page is corrected first, as the
// scroll bar and the refill both depend on firstMeasure_.
void MainWindow::OnSongEdited() {
    SongData* song = Song();
    if (!song) return;
    // Its takes' marks were for the notes as they were.
    listen_->Forget();
    // Deleting measures can remove the page shown. If it began at measure 128 and the last page is
    // now 1, it falls back to 64.
    firstMeasure_ = std::min(firstMeasure_, kMeasuresPerPage * LastPage());
    {
        // Setting a smaller range can itself change the bar's value, so the signals are held back
        // for both calls.
        const QSignalBlocker blocker(controls_.pageScrollBar);
        controls_.pageScrollBar->setRange(0, LastPage());
        controls_.pageScrollBar->setValue(firstMeasure_ / kMeasuresPerPage);
    }
    RefillView();
    UpdateCaption();
    // The tempo spin follows the song's tempo when the song information changes it.
    const int tempo = static_cast<std::int16_t>(song->info.tempo & 0xFFFF);
    // Compared with the song's last known tempo, not with the spin. A tempo the user chose on the
    // spin therefore survives edits to notes and gives way only when the song's own tempo changes.
    if (tempo != shownSongTempo_) {
        shownSongTempo_ = tempo;
        // The spin limits the value to its own range; shownSongTempo_ keeps the song's number, so
        // the comparison above still holds next time.
        controls_.tempo->setValue(tempo);
    }
}

void MainWindow::UpdateCaption() {
    if (!Song()) return;
    QString caption = WindowTitleFor(ShownSongName());
    if (song_.Modified()) caption.prepend(u'*');
    setWindowTitle(caption);
}

// Falls back from the title to the file's name and then to the untitled name. It is empty only
// without a song.
QString MainWindow::ShownSongName() const {
    if (!Song()) return {};
    const QString name = SongName(*Song(), captionPath_);
    return name.isEmpty() ? tr(kUntitled) : name;
}

void MainWindow::NewSong() {
    // The question about unsaved changes comes after this dialog, in the other NewSong, so
    // cancelling here asks nothing.
    if (const std::optional<NewSongChoice> chosen = NewSongDialog::Run(this)) NewSong(*chosen);
}

void MainWindow::NewSong(const NewSongChoice& choice) {
    // Asked before anything is touched: a refusal leaves the song, its playback and its takes as
    // they were.
    if (!ConfirmDiscard()) return;
    // The playback and the takes belong to the old song, so both end before it is replaced.
    if (Playing()) StopPlayback();
    listen_->Forget();
    song_.New(choice);
    UpdateAccompanimentBoxes();
    // With an empty path the caption cannot fall back to the previous song's file name.
    ShowNewSong(QString());
    // Comes last, as it places the cursor by the song and page just shown.
    StartEditing();
}

bool MainWindow::SaveSong() {
    if (!Song()) {
        QApplication::beep();
        return false;
    }
    if (song_.File().empty()) return SaveSongAs();
    return SaveSongTo(QString::fromStdString(song_.File().string()));
}

bool MainWindow::SaveSongAs() {
    if (!Song()) {
        QApplication::beep();
        return false;
    }
    // Beside the song's file; else in the user's archive, where the library finds it.
    QString folder = QFileInfo(QString::fromStdString(song_.File().string())).absolutePath();
    // Without a file, the folder worked out above is only the current directory, so it is
    // replaced. The start folder serves when the archive has not been made yet.
    if (song_.File().empty()) {
        folder = UserArchiveFolder();
        if (!QFileInfo(folder).isDir()) folder = startFolder_;
    }
    QFileDialog dialog(
        this, tr("名前を付けて保存"),
        QDir(folder).filePath(SuggestedName(*Song(), captionPath_) + QStringLiteral(".ksd")),
        tr("楽譜ファイル (*.ksd)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // A name typed without an extension gets this one.
    dialog.setDefaultSuffix(QStringLiteral("ksd"));
    // False also tells ConfirmDiscard that nothing was saved, so a cancelled dialog keeps the song
    // open.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    return SaveSongTo(dialog.selectedFiles().front());
}

bool MainWindow::SaveSongTo(const QString& path) {
    if (!Song()) return false;
    // On failure the reason has gone to the reporter, and the caption keeps the name and star it
    // had.
    if (!song_.Save(path.toStdString(), services_.reporter)) return false;
    // Set before the caption is updated, which reads it for a song without a title.
    captionPath_ = path;
    UpdateCaption();
    return true;
}

void MainWindow::ExportMusicXml() {
    if (!Song()) {
        QApplication::beep();
        return;
    }
    QString folder = startFolder_;
    if (!song_.File().empty())
        folder = QFileInfo(QString::fromStdString(song_.File().string())).absolutePath();
    const QString plain = tr("MusicXML (*.musicxml)");
    const QString compressed = tr("圧縮した MusicXML (*.mxl)");
    QFileDialog dialog(
        this, tr("MusicXML に書き出す"),
        QDir(folder).filePath(SuggestedName(*Song(), captionPath_) + QStringLiteral(".musicxml")),
        plain + QStringLiteral(";;") + compressed);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("musicxml"));
    // The default suffix follows the chosen format; otherwise a name typed without an extension
    // would be given .musicxml under the compressed filter too. The lambda refers to local
    // variables, which live as long as the dialog does.
    connect(&dialog, &QFileDialog::filterSelected, &dialog, [&](const QString& filter) {
        dialog.setDefaultSuffix(filter == compressed ? QStringLiteral("mxl")
                                                     : QStringLiteral("musicxml"));
    });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    ExportMusicXmlTo(dialog.selectedFiles().front());
}

// Writes a copy in the current notation. The caption's path stays as it is, so a later save does
// not go to the exported file.
bool MainWindow::ExportMusicXmlTo(const QString& path) {
    if (!Song()) return false;
    return song_.ExportMusicXml(path.toStdString(), CurrentNotation(), services_.reporter);
}

// Must be called before the song is replaced or the window closes. It returns true at once when
// there is no song or nothing is unsaved.
bool MainWindow::ConfirmDiscard() {
    if (!Song() || !song_.Modified()) return true;
    QMessageBox box(QMessageBox::Question, tr("楽譜の変更"),
                    tr("「%1」は変更されています。保存しますか？").arg(ShownSongName()),
                    QMessageBox::NoButton, this);
    box.setObjectName(QStringLiteral("saveChangesBox"));
    QPushButton* save = box.addButton(tr("保存する(&S)"), QMessageBox::AcceptRole);
    QPushButton* discard = box.addButton(tr("保存しない(&N)"), QMessageBox::DestructiveRole);
    QPushButton* keep = box.addButton(tr("キャンセル"), QMessageBox::RejectRole);
    box.setDefaultButton(save);
    // Esc and the box's own close button count as Cancel, so dismissing the question loses
    // nothing.
    box.setEscapeButton(keep);
    box.exec();
    if (box.clickedButton() == discard) return true;
    // Passes on the result of saving: if the file dialog is cancelled or the writing fails, the
    // caller must not go on.
    if (box.clickedButton() == save) return SaveSong();
    return false;
}

void MainWindow::done(int result) {
    // Returning without calling QDialog::done is what keeps the window open.
    if (!ConfirmDiscard()) return;
    QDialog::done(result);
}

}  // namespace kotoriba
