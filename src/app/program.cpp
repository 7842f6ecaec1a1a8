#include "app/program.h"

#include <QApplication>
#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QTimer>
#include <cstdio>

#include "app/audio_input.h"
#include "app/gui_report_sink.h"
#include "app/main_window.h"
#include "app/settings.h"
#include "app/single_instance.h"
#include "app/sound_settings.h"
#include "import/ui/import_dialog.h"
#include "platform/atomic_file_writer.h"
#include "platform/file_access.h"
#include "platform/midi_output.h"
#include "platform/timer.h"
#include "playback/playback_control.h"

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

std::shared_ptr<MidiOutput> MakeMidiOutput(MidiOutputSetting setting, std::string& device) {
    // The synthesizer starts loading its SoundFont now, in the background.
    std::shared_ptr<MidiOutput> output = SelectMidiOutput(setting);
    if (!output) {
        // An unknown device name: the environment's setting holds.
        setting.device = MidiOutputSettingFromEnvironment().device;
        output = SelectMidiOutput(setting);
    }
    if (!output) {
        std::fprintf(stderr, "kotoriba: unknown MIDI output \"%s\"; no MIDI output is used\n",
                     setting.device.c_str());
        setting.device = "none";
        output = SelectMidiOutput(setting);
    }
    device = setting.device;
    return output;
}

namespace {

// Nobody is there to answer the import dialog of a MIDI file in a screenshot
// run: the screenshot shows the melody as its import button would bring it.
void ImportOnceTheDialogShows() {
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<ImportDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        dialog->OnButtonPressed(static_cast<int>(ImportButton::Import));
        dialog->OnButtonReleased(static_cast<int>(ImportButton::Import));
    });
}

// Whether this run is the user's one window, which later starts hand their
// files to; a test's run never is.
enum class Instance { Single, Alone };

int RunWindow(const CommandLine& options, const WindowServices& services, Instance instance) {
    MainWindow window(services, options);
    InstanceServer server;
    if (instance == Instance::Single && options.screenshot.empty() && server.Listen()) {
        QObject::connect(&server, &InstanceServer::FileHanded, &window,
                         &MainWindow::TakeHandedFile);
    }
    // A screenshot run, and one that forgets the kept choices, start from the
    // default input.
    const bool kept = options.screenshot.empty() && !options.resetSettings;
    window.UseAudioInput(
        MakeAudioInput(StartAudioInputDevice(options, kept ? LoadAudioInputSetting() : QString())));
    StartWithSettings(window, options);
    if (!options.screenshot.empty()) ImportOnceTheDialogShows();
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

int RunWithServices(const CommandLine& options, NoticeLog& notices, DiagnosticSink& sink,
                    MidiOutputChoice& sound, Instance instance) {
    Reporter reporter(sink);
    ThreadTimer timer;
    PlaybackControl playback([&] { return PlaybackServices{timer, sound.Output(), reporter}; });
    return RunWindow(options, WindowServices{reporter, notices, sound, playback}, instance);
}

// The output a run starts with: the kept sound settings (none for a screenshot
// run or one that forgets the kept choices) under the command line's.
std::shared_ptr<MidiOutput> StartOutput(const CommandLine& options, std::string& device) {
    const bool kept = options.screenshot.empty() && !options.resetSettings;
    return MakeMidiOutput(StartSoundSetting(options, kept ? LoadSoundSettings() : SoundSettings{}),
                          device);
}

}  // namespace

int RunProgram(const CommandLine& options) {
    // A second start opens its file in the window that runs, and ends.
    if (options.screenshot.empty() && HandToRunningInstance(QString::fromStdString(options.file))) {
        return 0;
    }
    std::string device;
    std::shared_ptr<MidiOutput> output = StartOutput(options, device);
    MidiOutputChoice sound(std::move(output), device);
    NoticeLog notices;
    if (!options.screenshot.empty()) {
        ScreenshotReportSink sink(notices);
        return RunWithServices(options, notices, sink, sound, Instance::Alone);
    }
    GuiReportSink sink(notices, sound);
    return RunWithServices(options, notices, sink, sound, Instance::Single);
}

int RunProgram(const CommandLine& options, DiagnosticSink& sink) {
    std::string device;
    std::shared_ptr<MidiOutput> output = StartOutput(options, device);
    MidiOutputChoice sound(std::move(output), device);
    NoticeLog notices;
    return RunWithServices(options, notices, sink, sound, Instance::Alone);
}

}  // namespace kotoriba
