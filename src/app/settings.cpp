/*
 * Carries the window's choices between a QSettings file and the controls that show them. At start
 * the kept values are read, checked against their ranges and put into the controls; after that a
 * change in one control writes the whole set again. The functions open the store anew through
 * OpenSettings, so they share the file and no object. The window's place is kept beside the
 * choices, under a key of its own. A screenshot run neither applies nor writes anything.
 */
#include "app/settings.h"

#include <QComboBox>
#include <QSettings>
#include <QSpinBox>

#include "app/main_window.h"

namespace kotoriba {

// One scope and name for every build: the file is ~/.config/kotoriba/kotoriba.conf.
QSettings OpenSettings() {
    // QSettings can be neither copied nor moved: returning it unnamed builds it in the caller's
    // place, which a named local would not allow.
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("kotoriba"),
                     QStringLiteral("kotoriba"));
}

namespace {

// A value edited by hand (or written by a later version) may be anything.
int ReadInt(const QSettings& store, const char* key, int low, int high, int fallback) {
    // A missing key gives an invalid QVariant, so ok turns false and the fallback is used. A tempo
    // of 500 converts well but lies above 340, so it gives 120.
    bool ok = false;
    const int value = store.value(QLatin1String(key)).toInt(&ok);
    return ok && value >= low && value <= high ? value : fallback;
}

}  // namespace

WindowSettings LoadWindowSettings() {
    const QSettings store = OpenSettings();
    const WindowSettings defaults;
    WindowSettings settings;
    settings.notation = ReadInt(store, "window/notation", 0, kNotationCount - 1, defaults.notation);
    settings.displaySize = ReadInt(store, "window/displaySize", 0, 1, defaults.displaySize);
    settings.lyrics = ReadInt(store, "window/lyrics", 0, 1, defaults.lyrics);
    settings.tempo = ReadInt(store, "window/tempo", kTempoMin, kTempoMax, defaults.tempo);
    settings.key = ReadInt(store, "window/key", kKeyMin, kKeyMax, defaults.key);
    return settings;
}

void SaveWindowSettings(const WindowSettings& settings) {
    QSettings store = OpenSettings();
    store.setValue(QStringLiteral("window/notation"), settings.notation);
    store.setValue(QStringLiteral("window/displaySize"), settings.displaySize);
    store.setValue(QStringLiteral("window/lyrics"), settings.lyrics);
    store.setValue(QStringLiteral("window/tempo"), settings.tempo);
    store.setValue(QStringLiteral("window/key"), settings.key);
    store.sync();
}

void ForgetWindowSettings() {
    QSettings store = OpenSettings();
    // Empties the whole store, the window's place and keys written by other code included.
    store.clear();
    store.sync();
}

QString WindowSettingsPath() { return OpenSettings().fileName(); }

namespace {

// The window's setting controls, found by their object names.
template <typename T>
T& Control(MainWindow& window, const char* name) {
    // findChild gives null when no child has this type and name, so the window's controls must be
    // built before any of these helpers is called.
    return *window.findChild<T*>(QString::fromLatin1(name));
}
QComboBox& NotationCombo(MainWindow& w) { return Control<QComboBox>(w, kNotationComboName); }
QComboBox& DisplaySizeCombo(MainWindow& w) { return Control<QComboBox>(w, kDisplaySizeComboName); }
QComboBox& LyricsCombo(MainWindow& w) { return Control<QComboBox>(w, kLyricsComboName); }
QSpinBox& TempoSpin(MainWindow& w) { return Control<QSpinBox>(w, kTempoSpinName); }
QSpinBox& KeySpin(MainWindow& w) { return Control<QSpinBox>(w, kKeySpinName); }

}  // namespace

WindowSettings SettingsOf(MainWindow& window) {
    WindowSettings settings;
    settings.notation = NotationCombo(window).currentIndex();
    settings.displaySize = DisplaySizeCombo(window).currentIndex();
    settings.lyrics = LyricsCombo(window).currentIndex();
    settings.tempo = TempoSpin(window).value();
    settings.key = KeySpin(window).value();
    return settings;
}

void ApplySettings(MainWindow& window, const WindowSettings& settings) {
    // A control already at the value emits no change signal, so its handlers run just for values
    // that differ.
    NotationCombo(window).setCurrentIndex(settings.notation);
    DisplaySizeCombo(window).setCurrentIndex(settings.displaySize);
    LyricsCombo(window).setCurrentIndex(settings.lyrics);
    TempoSpin(window).setValue(settings.tempo);
    KeySpin(window).setValue(settings.key);
}

namespace {

const char* const kPlaceKey = "window/place";

}  // namespace

void StartWithSettings(MainWindow& window, const CommandLine& options) {
    // Comes before the screenshot test, so a reset takes effect in a screenshot run too.
    if (options.resetSettings) ForgetWindowSettings();
    if (!options.screenshot.empty()) return;
    // Applied before the connections below are made; otherwise each setter would save a
    // half-applied set.
    ApplySettings(window, LoadWindowSettings());
    // Where the window was left; the platform keeps it on a screen there is.
    const QByteArray place = OpenSettings().value(QLatin1String(kPlaceKey)).toByteArray();
    // Empty on a first start or after a reset: the window then keeps its own size and place.
    if (!place.isEmpty()) window.restoreGeometry(place);
    // Kept at every change, so that a program ended by the session (or a
    // crash) still starts next time as it was left.
    const auto keep = [&window] { SaveWindowSettings(SettingsOf(window)); };
    for (QComboBox* combo :
         {&NotationCombo(window), &DisplaySizeCombo(window), &LyricsCombo(window)}) {
        QObject::connect(combo, &QComboBox::currentIndexChanged, &window, keep);
    }
    for (QSpinBox* spin : {&TempoSpin(window), &KeySpin(window)}) {
        QObject::connect(spin, &QSpinBox::valueChanged, &window, keep);
    }
}

void KeepSettings(MainWindow& window, const CommandLine& options) {
    if (!options.screenshot.empty()) return;
    SaveWindowSettings(SettingsOf(window));
    QSettings store = OpenSettings();
    // The place is written here and not at each change, unlike the choices.
    store.setValue(QLatin1String(kPlaceKey), window.saveGeometry());
    store.sync();
}

}  // namespace kotoriba
