/*
 * Merges Chromium switches into an environment variable, keeping those already there, and turns on
 * shared OpenGL contexts.
 */
#include "online/ui/web_engine_setup.h"

#include <unistd.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QtGlobal>

namespace kotoriba {

void PrepareWebEngine() {
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    auto add = [&flags](const char* flag) {
        // A substring test: a switch contained in a longer one also counts as present.
        if (flags.contains(flag)) return;
        if (!flags.isEmpty()) flags += ' ';
        flags += flag;
    };
    add("--disable-background-networking");
    add("--disable-component-update");
    if (qgetenv("QT_QPA_PLATFORM") == "offscreen") add("--disable-gpu");
    if (geteuid() == 0) add("--no-sandbox");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
    // Qt requires this attribute before the application object is constructed.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

}  // namespace kotoriba
