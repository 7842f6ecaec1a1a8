#include "app/program.h"

#include <QApplication>
#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QTimer>
#include <cstdio>

#include "app/audio_input.h"
#include "app/gui_error_sink.h"
#include "app/main_window.h"
#include "app/settings.h"
#include "app/sound_settings.h"
#include "import/ui/import_dialog.h"
#include "platform/atomic_file_writer.h"
#include "platform/midi_output.h"

namespace kotoriba {

bool SaveScreenshot(MainWindow& window, const QString& path) {
    window.show();
    QCoreApplication::processEvents();
    const QImage picture = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Encoded in memory, then written as a whole: a failed write leaves the
    // previous picture and says why.
    QByteArray png;
    QBuffer buffer(&png);
    FileFailure failure{std::filesystem::path(path.toStdString()), 0};
    const bool written =
        buffer.open(QIODevice::WriteOnly) && picture.save(&buffer, "PNG") &&
        WriteFileAtomically(failure.path,
                            std::span(reinterpret_cast<const std::uint8_t*>(png.constData()),
                                      static_cast<std::size_t>(png.size())),
                            &failure);
    if (!written) {
        std::fprintf(stderr, "kotoriba: cannot write %s\n", failure.Describe().c_str());
        return false;
    }
    return true;
}

std::unique_ptr<ErrorSink> MakeErrorSink(const CommandLine& options) {
    if (!options.screenshot.empty()) return std::make_unique<ScreenshotErrorSink>();
    return std::make_unique<GuiErrorSink>();
}

int RunProgram(const CommandLine& options) {
    // The synthesizer starts loading its SoundFont now, in the background.
    // A screenshot run, and one that forgets the kept choices, start from the
    // default output.
    const bool kept = options.screenshot.empty() && !options.resetSettings;
    const MidiOutputSetting setting =
        StartSoundSetting(options, kept ? LoadSoundSettings() : SoundSettings{});
    // An unknown device name changes nothing: the first playback then takes
    // the environment's setting.
    static_cast<void>(SetMidiOutputSetting(setting));

    MainWindow window(options);
    window.UseAudioInput(
        MakeAudioInput(StartAudioInputDevice(options, kept ? LoadAudioInputSetting() : QString())));
    StartWithSettings(window, options);
    if (!options.screenshot.empty()) {
        // Nobody is there to answer the import dialog of a MIDI file: the
        // screenshot shows the melody as its import button would bring it.
        QTimer::singleShot(0, [] {
            if (ImportDialog* dialog = ImportDialog::Instance()) {
                dialog->OnButtonPressed(static_cast<int>(ImportButton::Import));
                dialog->OnButtonReleased(static_cast<int>(ImportButton::Import));
            }
        });
    }
    // The window is on screen before the start file is opened, so that the
    // import dialog or a report about the file has the window behind it.
    window.show();
    window.ApplyStartOptions();
    if (!options.screenshot.empty()) {
        return SaveScreenshot(window, QString::fromStdString(options.screenshot)) ? 0 : 1;
    }
    window.exec();
    KeepSettings(window, options);
    return 0;
}

}  // namespace kotoriba
