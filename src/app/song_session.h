#pragma once
// SongSession: the song the window shows. It holds the open song and, for an
// imported MIDI file, its accompaniment (the file's other channels), the
// song file it belongs to and its editor (the cursor, the edits and their one
// undo stack), and opens files: a song file is read, a MIDI file or a
// MusicXML score goes through the import dialog. It saves the song as a song
// file and exports it as MusicXML.

#include <QString>
#include <QWidget>
#include <filesystem>
#include <memory>
#include <optional>

#include "app/new_song_dialog.h"
#include "app/song_editor.h"
#include "app/window_services.h"
#include "notation/notation_tables.h"
#include "practice/accompaniment.h"
#include "report/diagnostic.h"
#include "song/song_data.h"

namespace kotoriba {

class SongSession {
  public:
    explicit SongSession(const WindowServices& services);

    struct Opened {
        bool imported = false;  // the import dialog ran
        bool songLeft = false;  // false: the dialog's cancel button deleted the song
        // The plain words on a file read with trouble, for once it is shown.
        std::optional<Diagnostic> fileMessage;
        // What the import simplified, told once after it (empty: nothing).
        QString importNotice;
    };
    // Opens the file at path (the import dialog over parent). A song file
    // that cannot be read opens as 32 empty measures of 4/4 in C; a dialog
    // closed without importing leaves the song, and its accompaniment, as
    // they were.
    Opened Open(const std::filesystem::path& path, QWidget* parent);

    SongData* Song() const { return song_.get(); }
    SongEditor& Editor() { return editor_; }
    // An edit since the song was opened, made or saved.
    bool Modified() const { return editor_.Modified(); }
    // The song file the song was read from or last saved to; empty for an
    // import, a new song or a file that held no song (Save asks for a name).
    const std::filesystem::path& File() const { return file_; }

    // A new song of empty measures, with no file.
    void New(const NewSongChoice& choice);
    // Writes the song as the song file at path, whole or not at all; from
    // then on path is its file and the song counts as saved. False (the
    // reason reported) when nothing was written.
    bool Save(const std::filesystem::path& path, Reporter& reporter);
    // Writes the song as a MusicXML score (.mxl compressed) for notation's
    // instrument; false (reported) when nothing was written.
    bool ExportMusicXml(const std::filesystem::path& path, Notation notation, Reporter& reporter);
    const std::optional<Accompaniment>& TheAccompaniment() const { return accompaniment_; }
    void SetAccompaniment(std::optional<Accompaniment> accompaniment);

  private:
    Opened Import(const std::filesystem::path& path, QWidget* parent);

    // A new song (or none) on screen: its editor starts afresh.
    void Replaced(std::filesystem::path file);

    WindowServices services_;
    std::unique_ptr<SongData> song_;
    std::optional<Accompaniment> accompaniment_;
    std::filesystem::path file_;
    SongEditor editor_;
};

}  // namespace kotoriba
