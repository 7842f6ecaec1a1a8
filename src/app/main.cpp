#include <QApplication>
#include <QFont>
#include <QTranslator>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/language_choice.h"
#include "app/program.h"
#include "controls/dialog_units.h"
#include "controls/queued_ui_poster.h"
#include "online/ui/web_engine_setup.h"

int main(int argc, char** argv) {
    using namespace kotoriba;
    const std::vector<std::string> args(argv + 1, argv + argc);
    const CommandLineResult parsed = ParseCommandLine(args);
    // The command line's own words, in the run's language before Qt starts.
    const std::unique_ptr<QTranslator> words =
        LoadProgramTranslation(LanguageOfRun(parsed.options));
    const CommandLineWords translate = [&words](const char* text) {
        return words ? words->translate("kotoriba::CommandLine", text).toStdString()
                     : std::string();
    };
    if (parsed.status == CommandLineResult::Status::Help) {
        std::printf("%s", HelpText(translate).c_str());
        return 0;
    }
    if (parsed.status == CommandLineResult::Status::Version) {
        std::printf("%s\n", VersionText().c_str());
        return 0;
    }
    if (parsed.status == CommandLineResult::Status::Error) {
        std::fprintf(stderr, "kotoriba: %s\n%s\n", ErrorText(parsed, translate).c_str(),
                     UsageLine(translate).c_str());
        return 2;
    }
    // A screenshot needs no display.
    if (!parsed.options.screenshot.empty() && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }

    // The store page's web view shares the GUI's OpenGL contexts and needs a
    // few Chromium switches here.
    PrepareWebEngine();
    // The command line is ours alone: Qt gets no options from it.
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    QApplication::setApplicationName(QStringLiteral("kotoriba"));
    // The player's threads hand their effects on windows to this thread.
    const ScopedQueuedUiPoster uiPoster;
    QFont font(QString::fromLatin1(kDialogFontFamily));
    font.setPixelSize(kDialogFontPixels);
    QApplication::setFont(font);
    // The program's words and Qt's own (the file and print dialogs) in one language.
    const InstalledTranslations translations(LanguageOfRun(parsed.options));

    return RunProgram(parsed.options);
}
