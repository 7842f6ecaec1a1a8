/*
 * Gives tests typed access to the main window's controls, looked up by the names the application
 * gives them. The accessors go through Child, which ends the test program when a control is
 * missing, so callers get a valid reference without checking. The references belong to the window
 * and must not be used after it is destroyed.
 */
#pragma once
// The main window's controls as a test finds them: by their object names.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QScrollBar>
#include <QSpinBox>

#include "app/main_window.h"
#include "controls/offscreen_control.h"

namespace kotoriba::testing {

template <typename T>
T& Child(MainWindow& window, const QString& name) {
    // Only direct children are searched, so a control moved into a nested container is no longer
    // found. A control of the right name but another type gives null too.
    T* child = window.findChild<T*>(name, Qt::FindDirectChildrenOnly);
    if (!child) {
        ADD_FAILURE() << "no control named " << name.toStdString();
        // ADD_FAILURE only records the failure and goes on, and there is no object to return a
        // reference to, so the program has to stop here.
        std::abort();
    }
    return *child;
}

inline QComboBox& NotationCombo(MainWindow& w) { return Child<QComboBox>(w, kNotationComboName); }
inline QComboBox& DisplaySizeCombo(MainWindow& w) {
    return Child<QComboBox>(w, kDisplaySizeComboName);
}
inline QComboBox& LyricsCombo(MainWindow& w) { return Child<QComboBox>(w, kLyricsComboName); }
inline QSpinBox& TempoSpin(MainWindow& w) { return Child<QSpinBox>(w, kTempoSpinName); }
inline QSpinBox& KeySpin(MainWindow& w) { return Child<QSpinBox>(w, kKeySpinName); }
inline QScrollBar& PageScrollBar(MainWindow& w) { return Child<QScrollBar>(w, kPageScrollBarName); }
// The name is built from the cell number, so a number without a control ends in Child's abort.
inline OffscreenControl& CellControl(MainWindow& w, int cell) {
    return Child<OffscreenControl>(w, CellControlName(cell));
}
inline OffscreenControl& ButtonControl(MainWindow& w, int button) {
    return Child<OffscreenControl>(w, ButtonControlName(button));
}
inline OffscreenControl& HoleChartControl(MainWindow& w) {
    return Child<OffscreenControl>(w, kHoleChartControlName);
}
inline OffscreenControl& KeyboardChartControl(MainWindow& w) {
    return Child<OffscreenControl>(w, kKeyboardChartControlName);
}
inline QCheckBox& AccompanimentBox(MainWindow& w) {
    return Child<QCheckBox>(w, kAccompanimentBoxName);
}
inline QCheckBox& MuteMelodyBox(MainWindow& w) { return Child<QCheckBox>(w, kMuteMelodyBoxName); }

}  // namespace kotoriba::testing
