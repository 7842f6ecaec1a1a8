#pragma once
// SongSession: the song the window shows. It holds the open song and, for an
// imported MIDI file, its accompaniment (the file's other channels), and opens
// files: a song file is read, a MIDI file or a MusicXML score goes through
// the import dialog.

#include <QString>
#include <QWidget>
#include <filesystem>
#include <memory>
#include <optional>

#include "app/window_services.h"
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
    const std::optional<Accompaniment>& TheAccompaniment() const { return accompaniment_; }
    void SetAccompaniment(std::optional<Accompaniment> accompaniment);

  private:
    Opened Import(const std::filesystem::path& path, QWidget* parent);

    WindowServices services_;
    std::unique_ptr<SongData> song_;
    std::optional<Accompaniment> accompaniment_;
};

}  // namespace kotoriba
