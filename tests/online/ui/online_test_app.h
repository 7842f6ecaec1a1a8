#pragma once
// The online dialogs' tests: Qt WebEngine's switches are set before the test
// program's QApplication is made, and a wait on a condition with the event
// loop running.

#include <QTest>
#include <QTimer>
#include <chrono>
#include <functional>

#include "controls/gui_test_app.h"
#include "online/ui/web_engine_setup.h"

namespace kotoriba::testing {

inline const bool kWebEnginePrepared = [] {
    PrepareWebEngine();
    return true;
}();

// Runs the event loop until done() holds, for at most limit. The limit only
// keeps a broken test from hanging; a busy machine (WebEngine starting beside
// a parallel build) can take many seconds for a page or a list.
inline bool WaitFor(const std::function<bool()>& done,
                    std::chrono::milliseconds limit = std::chrono::seconds(60)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        QTest::qWait(10);
    }
    return true;
}

// Runs action once the modal dialog find() returns is open (checked from the
// event loop every 10 ms, for up to a minute: a modal dialog left open would
// hang the test).
template <typename Find, typename Action>
void WhenOpen(Find find, Action action, int tries = 6000) {
    QTimer::singleShot(10, [find, action, tries] {
        if (auto* dialog = find(); dialog && dialog->isVisible()) {
            action(*dialog);
        } else if (tries > 0) {
            WhenOpen(find, action, tries - 1);
        }
    });
}

}  // namespace kotoriba::testing
