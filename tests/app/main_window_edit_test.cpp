// Editing in the main window: every kind of edit from its key, its dialog or
// the palette, undone and redone to the same bytes; the cursor moved by
// clicks and keys; the caption's star; New, Save, Save As, Export MusicXML;
// and the question before an unsaved change is lost.

#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>

#include "app/file_dialog_answer.h"
#include "app/main_window.h"
#include "app/main_window_controls.h"
#include "app/song_information_dialog.h"
#include "controls/gui_test_app.h"
#include "notation/notation_input.h"
#include "notation/ui/sign_palette.h"
#include "report/reporter.h"
#include "song/song_edit.h"
#include "song/song_file.h"
#include "song/song_file_writer.h"
#include "song/ui/cp932_text.h"
#include "support/findings.h"
#include "support/song_cells.h"
#include "support/window_services.h"

namespace kotoriba {
namespace {

using test::H;
using test::R;
using test::T;
using Bytes = std::vector<std::uint8_t>;

// The edits' song in 70 measures: two pages.
std::unique_ptr<SongData> Song() { return test::EditingSong(70); }

// The song file at path as read.
std::unique_ptr<SongData> ReadSongFile(const QString& path) {
    DiscardingSink quiet;
    Reporter reporter(quiet);
    return LoadFromFile(path.toStdString(), 1, 4, 0, reporter);
}

// Runs act while answer is given to each modal box that comes up.
void WithModal(const std::function<void(QWidget&)>& answer, const std::function<void()>& act) {
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) answer(*modal);
    });
    timer.start(10);
    QWidget* active = QApplication::activeWindow();
    act();
    // As a desktop gives the window back its keys when a box has gone.
    if (active) QApplication::setActiveWindow(active);
}

// The save question answered by the button whose text starts with start.
std::function<void(QWidget&)> Answer(const QString& start) {
    return [start](QWidget& modal) {
        auto* box = qobject_cast<QMessageBox*>(&modal);
        if (!box) return;
        for (QAbstractButton* button : box->buttons()) {
            if (button->text().startsWith(start)) {
                button->click();
                return;
            }
        }
    };
}

class MainWindowEditTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        qputenv("XDG_DATA_HOME", dir_.path().toLocal8Bit());
        ASSERT_TRUE(services_.UseOutput({"record:" + Path("r.txt").toStdString(), ""}));
        window_ = std::make_unique<MainWindow>(test::WindowServicesOf(services_));
        window_->show();
        QApplication::setActiveWindow(window_.get());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    }
    void TearDown() override {
        window_.reset();
        qunsetenv("XDG_DATA_HOME");
        EXPECT_TRUE(errors_.Lines().empty());
    }

  public:  // the rows of a table call them
    QString Path(const char* name) const { return dir_.filePath(QString::fromLatin1(name)); }
    // The song written as the file name and opened.
    QString OpenSong(const char* name = "song.ksd") {
        const QString path = Path(name);
        FileFailure failure;
        EXPECT_TRUE(SaveSongFile(path.toStdString(), *Song(), &failure));
        window_->OpenSongPath(path);
        EXPECT_NE(window_->Song(), nullptr);
        return path;
    }
    Bytes Image() const { return SongFileImage(*window_->Song()); }
    void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : window_.get(), static_cast<Qt::Key>(key), modifiers);
    }
    void Type(const char* text) {
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClicks(focus ? focus : window_.get(), QString::fromUtf8(text));
    }
    // The cursor on the note that starts in slot of the song's cell.
    void PutCursor(int cell, int slot) {
        window_->StartEditing();
        window_->Editor().SetCursor({cell, slot});
        ASSERT_EQ(window_->Editor().Cursor(), (SlotPosition{cell, slot}));
    }

    QTemporaryDir dir_;
    test::TestServices services_;
    test::Findings& errors_ = services_.findings;
    std::unique_ptr<MainWindow> window_;
};

TEST_F(MainWindowEditTest, EveryKindOfEditIsUndoneAndRedoneToTheSameBytes) {
    struct Case {
        const char* name;
        SlotPosition cursor;
        std::function<void(MainWindowEditTest&, MainWindow&)> edit;
    };
    const int typedRo = *TypedNote(Notation::TozanShakuhachi, "r", 62);
    const Case kCases[] = {
        {"a semitone up", {0, 0}, [](auto& t, auto&) { t.Press(Qt::Key_Up); }},
        {"a semitone down", {2, 0}, [](auto& t, auto&) { t.Press(Qt::Key_Down); }},
        {"an octave up", {3, 1}, [](auto& t, auto&) { t.Press(Qt::Key_Up, Qt::ControlModifier); }},
        {"an octave down",
         {6, 0},
         [](auto& t, auto&) { t.Press(Qt::Key_Down, Qt::ControlModifier); }},
        {"a sign typed", {2, 0}, [](auto& t, auto&) { t.Type("t"); }},
        {"a sign from the palette",
         {6, 0},
         [typedRo](auto&, MainWindow& w) {
             w.ShowPalette();
             w.Palette()->ButtonOf(typedRo)->click();
         }},
        {"a rest", {6, 0}, [](auto& t, auto&) { t.Press(Qt::Key_0); }},
        {"a rest by Delete", {2, 0}, [](auto& t, auto&) { t.Press(Qt::Key_Delete); }},
        {"in two", {0, 0}, [](auto& t, auto&) { t.Press(Qt::Key_2, Qt::ControlModifier); }},
        {"a triplet", {2, 0}, [](auto& t, auto&) { t.Press(Qt::Key_3, Qt::ControlModifier); }},
        {"joined", {3, 0}, [](auto& t, auto&) { t.Press(Qt::Key_J, Qt::ControlModifier); }},
        {"held into the next cell", {2, 0}, [](auto& t, auto&) { t.Press(Qt::Key_Plus); }},
        {"tied over the bar line",
         {6, 0},
         [](auto& t, MainWindow& w) {
             t.Press(Qt::Key_Plus);
             EXPECT_EQ(w.Song()->cells[8].slot[0], slot::Hold);
         }},
        {"shorter", {8, 0}, [](auto& t, auto&) { t.Press(Qt::Key_Minus); }},
        {"a syllable",
         {3, 1},
         [](auto&, MainWindow& w) { EXPECT_TRUE(w.SetSyllableAtCursor(QStringLiteral("さ"))); }},
        {"a syllable by its dialog",
         {0, 0},
         [](auto&, MainWindow& w) {
             WithModal(
                 [](QWidget& modal) {
                     if (auto* input = qobject_cast<QInputDialog*>(&modal)) {
                         input->setTextValue(QStringLiteral("はる"));
                         input->accept();
                     }
                 },
                 [&] { w.EditSyllable(); });
         }},
        {"a chord",
         {4, 0},
         [](auto&, MainWindow& w) { EXPECT_TRUE(w.SetChordAtCursor(QStringLiteral("Dm7"))); }},
        {"a measure inserted before",
         {8, 0},
         [](auto& t, auto&) { t.Press(Qt::Key_Insert, Qt::ControlModifier); }},
        {"a measure inserted after",
         {0, 0},
         [](auto& t, auto&) { t.Press(Qt::Key_Insert, Qt::ControlModifier | Qt::ShiftModifier); }},
        {"a measure deleted",
         {0, 0},
         [](auto& t, auto&) { t.Press(Qt::Key_Delete, Qt::ControlModifier); }},
        {"bar lines a sixteenth later",
         {2, 0},
         [](auto& t, auto&) { t.Press(Qt::Key_Right, Qt::AltModifier); }},
        {"the song information",
         {0, 0},
         [](auto&, MainWindow& w) {
             WithModal(
                 [](QWidget& modal) {
                     if (auto* dialog = qobject_cast<SongInformationDialog*>(&modal)) {
                         dialog->findChild<QLineEdit*>(kTitleEditName)
                             ->setText(QStringLiteral("春の海"));
                         dialog->accept();
                     }
                 },
                 [&] { w.EditSongInformation(); });
         }},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        OpenSong();
        const QString caption = window_->windowTitle();
        const Bytes before = Image();
        PutCursor(c.cursor.cell, c.cursor.slot);
        c.edit(*this, *window_);
        const Bytes after = Image();
        EXPECT_NE(after, before);
        EXPECT_TRUE(window_->windowTitle().startsWith(u'*'))
            << window_->windowTitle().toStdString();
        Press(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(Image(), before);
        EXPECT_EQ(window_->windowTitle(), caption);  // back to the saved song: no star
        Press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(Image(), after);
        Press(Qt::Key_Z, Qt::ControlModifier);
        Press(Qt::Key_Y, Qt::ControlModifier);
        EXPECT_EQ(Image(), after);
        // Let the change go, for the next row's song.
        WithModal(Answer(QStringLiteral("保存しない")),
                  [&] { window_->OpenSongPath(Path("song.ksd")); });
    }
}

TEST_F(MainWindowEditTest, TheShownNotesChangeAndTypedSignsAreInTheShownKey) {
    OpenSong();
    testing::KeySpin(*window_).setValue(2);  // the score shows everything a tone higher
    PutCursor(0, 0);
    Press(Qt::Key_Up);
    EXPECT_EQ(window_->Song()->cells[0].slot[0], 61);
    EXPECT_EQ(window_->View().Items(0).front().note, 63);
    EXPECT_TRUE(window_->SetShownNote(65));
    EXPECT_EQ(window_->Song()->cells[0].slot[0], 63);
    // Typing: the sign's note as the score shows it, kept a tone lower.
    const int typed = *TypedNote(Notation::TozanShakuhachi, "t", 65);
    Type("t");
    EXPECT_EQ(window_->Song()->cells[0].slot[0], typed - 2);
}

TEST_F(MainWindowEditTest, TheCursorFollowsClicksArrowsAndPages) {
    OpenSong();
    EXPECT_FALSE(window_->Editing());
    // Without the cursor the arrows turn pages, as ever.
    Press(Qt::Key_Right);
    EXPECT_EQ(window_->FirstMeasure(), kMeasuresPerPage);
    Press(Qt::Key_Left);
    EXPECT_EQ(window_->FirstMeasure(), 0);

    // A click on the sixteenth 66 (cell 3, slot 1: the measure's sixth sixteenth).
    ScoreView& view = window_->View();
    QWidget* cell0 = window_->findChild<QWidget*>(CellControlName(0));
    QTest::mouseClick(cell0, Qt::LeftButton, {}, view.SignBox(0, 7).center().toPoint());
    EXPECT_TRUE(window_->Editing());
    EXPECT_EQ(window_->Editor().Cursor(), (SlotPosition{3, 1}));
    EXPECT_EQ(view.CursorCell(), 0);

    struct Step {
        int key;
        Qt::KeyboardModifiers modifiers;
        SlotPosition cursor;
        int firstMeasure;
    };
    const Step kSteps[] = {
        {Qt::Key_Right, Qt::NoModifier, {4, 0}, 0},           // the rest
        {Qt::Key_Left, Qt::NoModifier, {3, 1}, 0},            // back
        {Qt::Key_Right, Qt::ControlModifier, {8, 0}, 0},      // the next measure
        {Qt::Key_PageDown, Qt::NoModifier, {65 * 8, 0}, 64},  // a page on: the page follows
        {Qt::Key_End, Qt::NoModifier, {69 * 8, 0}, 64},
        {Qt::Key_PageUp, Qt::NoModifier, {5 * 8, 0}, 0},
        {Qt::Key_Home, Qt::NoModifier, {0, 0}, 0},
        {Qt::Key_Left, Qt::NoModifier, {0, 0}, 0},  // the song's start: a beep
    };
    for (const Step& step : kSteps) {
        Press(step.key, step.modifiers);
        EXPECT_EQ(window_->Editor().Cursor(), step.cursor) << step.key;
        EXPECT_EQ(window_->FirstMeasure(), step.firstMeasure) << step.key;
        EXPECT_EQ(view.CursorCell(), step.cursor.cell / 8 - step.firstMeasure) << step.key;
    }
    // Esc hides the cursor and leaves the window open.
    Press(Qt::Key_Escape);
    EXPECT_FALSE(window_->Editing());
    EXPECT_EQ(view.CursorCell(), -1);
    EXPECT_TRUE(window_->isVisible());
}

TEST_F(MainWindowEditTest, TextsTheSongCannotHoldAreRefusedWithAReason) {
    OpenSong();
    PutCursor(0, 0);
    const Bytes before = Image();
    const QString kRefused[] = {QStringLiteral("とても長い歌詞"), QStringLiteral("😀")};
    for (const QString& syllable : kRefused) {
        EXPECT_FALSE(window_->SetSyllableAtCursor(syllable));
        EXPECT_EQ(errors_.Lines().size(), 1u);
        errors_.Clear();
    }
    EXPECT_FALSE(window_->SetChordAtCursor(QStringLiteral("Hm")));
    EXPECT_EQ(errors_.Lines().size(), 1u);
    errors_.Clear();
    PutCursor(4, 0);  // a rest has no syllable
    EXPECT_FALSE(window_->SetSyllableAtCursor(QStringLiteral("あ")));
    EXPECT_EQ(errors_.Lines().size(), 1u);
    errors_.Clear();
    EXPECT_EQ(Image(), before);
    EXPECT_FALSE(window_->Editor().UndoStack().canUndo());
}

TEST_F(MainWindowEditTest, SaveWritesTheSongFileItCameFromAndAFailureLosesNothing) {
    const QString path = OpenSong();
    PutCursor(0, 0);
    Press(Qt::Key_Up);
    const Bytes edited = Image();
    ASSERT_TRUE(window_->windowTitle().startsWith(u'*'));

    // A folder that is not there: nothing written, the change still unsaved.
    EXPECT_FALSE(window_->SaveSongTo(Path("gone/song.ksd")));
    EXPECT_EQ(errors_.Lines().size(), 1u);
    errors_.Clear();
    EXPECT_TRUE(window_->windowTitle().startsWith(u'*'));

    Press(Qt::Key_S, Qt::ControlModifier);  // the file it came from, without a dialog
    EXPECT_FALSE(window_->windowTitle().startsWith(u'*'));
    std::unique_ptr<SongData> read = ReadSongFile(path);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(SongFileImage(*read), edited);
    // Opened again: the same song, nothing to ask.
    window_->OpenSongPath(path);
    EXPECT_EQ(Image(), edited);
}

TEST_F(MainWindowEditTest, ANewSongIsSavedAsAndExportedAsMusicXml) {
    window_->NewSong({3, 12, 0});
    ASSERT_NE(window_->Song(), nullptr);
    EXPECT_EQ(window_->Song()->measureCount, 12);
    EXPECT_EQ(window_->Song()->beatsPerMeasure, 3);
    EXPECT_TRUE(window_->Editing());
    EXPECT_EQ(window_->windowTitle(), QStringLiteral("無題 — Kotoriba"));
    Type("r");
    const Bytes edited = Image();

    // A new song has no file: Save asks for one.
    const QString path = Path("new.ksd");
    WithModal(
        [&](QWidget& modal) {
            if (auto* dialog = qobject_cast<QFileDialog*>(&modal))
                testing::AnswerFileDialog(*dialog, path);
        },
        [&] { EXPECT_TRUE(window_->SaveSong()); });
    EXPECT_EQ(window_->windowTitle(), QStringLiteral("new.ksd — Kotoriba"));
    std::unique_ptr<SongData> read = ReadSongFile(path);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(SongFileImage(*read), edited);

    for (const char* name : {"new.musicxml", "new.mxl"}) {
        ASSERT_TRUE(window_->ExportMusicXmlTo(Path(name))) << name;
        QFile file(Path(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_TRUE(file.read(4) == (QByteArray(name).endsWith(".mxl") ? "PK\x03\x04" : "<?xm"))
            << name;
    }
    EXPECT_FALSE(window_->ExportMusicXmlTo(Path("gone/new.musicxml")));
    EXPECT_EQ(errors_.Lines().size(), 1u);
    errors_.Clear();
}

TEST_F(MainWindowEditTest, AnUnsavedChangeIsKeptSavedOrLetGoAsTheUserAnswers) {
    const QString path = OpenSong();
    const QString other = Path("other.ksd");
    FileFailure failure;
    ASSERT_TRUE(SaveSongFile(other.toStdString(), *NewSong(4, 2), &failure));
    PutCursor(0, 0);
    Press(Qt::Key_Up);
    const Bytes edited = Image();

    // Cancel: the song and its change stay, for opening, New and closing alike.
    WithModal(Answer(QStringLiteral("キャンセル")), [&] { window_->OpenSongPath(other); });
    EXPECT_EQ(Image(), edited);
    WithModal(Answer(QStringLiteral("キャンセル")), [&] { window_->NewSong({4, 8, 0}); });
    EXPECT_EQ(Image(), edited);
    WithModal(Answer(QStringLiteral("キャンセル")), [&] { window_->close(); });
    EXPECT_TRUE(window_->isVisible());
    EXPECT_TRUE(window_->windowTitle().startsWith(u'*'));

    // Save: written to its file, then the other song opens.
    WithModal(Answer(QStringLiteral("保存する")), [&] { window_->OpenSongPath(other); });
    EXPECT_EQ(window_->Song()->measureCount, 2);
    std::unique_ptr<SongData> read = ReadSongFile(path);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(SongFileImage(*read), edited);

    // Let go: the window closes and the file stays as it was.
    PutCursor(0, 0);
    Press(Qt::Key_Up);
    WithModal(Answer(QStringLiteral("保存しない")), [&] { Press(Qt::Key_Q, Qt::ControlModifier); });
    EXPECT_FALSE(window_->isVisible());
    read = ReadSongFile(other);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->measureCount, 2);
    EXPECT_EQ(read->cells[0].slot[0], slot::Rest);
}

// The window has no menu bar: its context menu holds the file commands and,
// while the cursor shows, the edits at it, each with its key.
TEST_F(MainWindowEditTest, TheContextMenuOffersTheCommandsWithTheirKeys) {
    const QString path = OpenSong();
    PutCursor(0, 0);
    Press(Qt::Key_Up);
    const Bytes edited = Image();
    QStringList shown;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return;
        QAction* save = nullptr;
        for (QAction* action : menu->actions()) {
            shown << action->text() + u'|' + action->shortcut().toString();
            if (action->text().startsWith(QStringLiteral("上書き保存"))) save = action;
            if (QMenu* sub = action->menu()) {
                for (QAction* item : sub->actions())
                    shown << item->text() + u'|' + item->shortcut().toString();
            }
        }
        timer.stop();
        if (save) save->trigger();
        menu->close();
    });
    timer.start(10);
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(20, 20),
                            window_->mapToGlobal(QPoint(20, 20)));
    QApplication::sendEvent(window_.get(), &event);
    for (const char* item :
         {"新しい楽譜(&N)...|Ctrl+N", "上書き保存(&S)|Ctrl+S",
          "名前を付けて保存(&A)...|Ctrl+Shift+S", "MusicXML に書き出す(&X)...|Ctrl+E",
          "曲の情報(&I)...|Ctrl+I", "半音上げる|Up", "休符にする|0", "小節を削除|Ctrl+Del"}) {
        EXPECT_TRUE(shown.contains(QString::fromUtf8(item))) << item;
    }
    // The item did what its key does.
    EXPECT_FALSE(window_->windowTitle().startsWith(u'*'));
    std::unique_ptr<SongData> read = ReadSongFile(path);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(SongFileImage(*read), edited);
}

}  // namespace
}  // namespace kotoriba
