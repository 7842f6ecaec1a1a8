#include "online/ui/web_engine_setup.h"

#include <unistd.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QtGlobal>
#include <cstdio>

namespace kotoriba {
namespace {

// The first line of a /proc/sys file as a number; -1 when there is none.
long SystemNumber(const char* path) {
    QFile file(QString::fromLatin1(path));
    if (!file.open(QIODevice::ReadOnly)) return -1;
    bool ok = false;
    const long value = file.readLine().trimmed().toLong(&ok);
    return ok ? value : -1;
}

}  // namespace

std::string SandboxUnavailableReason() {
    if (::geteuid() == 0) return "Chromium cannot run its sandbox as root";
    // Qt WebEngine's sandbox is made of user namespaces; without them
    // Chromium would not start at all.
    if (SystemNumber("/proc/sys/user/max_user_namespaces") == 0)
        return "this system allows no user namespaces (user.max_user_namespaces is 0)";
    if (SystemNumber("/proc/sys/kernel/unprivileged_userns_clone") == 0)
        return "this system allows no user namespaces (kernel.unprivileged_userns_clone is 0)";
    if (SystemNumber("/proc/sys/kernel/apparmor_restrict_unprivileged_userns") == 1)
        return "AppArmor restricts user namespaces "
               "(kernel.apparmor_restrict_unprivileged_userns is 1)";
    return {};
}

void PrepareWebEngine() {
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    auto add = [&flags](const char* flag) {
        if (flags.contains(flag)) return;
        if (!flags.isEmpty()) flags += ' ';
        flags += flag;
    };
    add("--disable-background-networking");
    add("--disable-component-update");
    if (qgetenv("QT_QPA_PLATFORM") == "offscreen") add("--disable-gpu");
    // The sandbox stays on wherever it can run; where it cannot, the store
    // page would not open at all, so it runs without one, and says so.
    if (const std::string reason = SandboxUnavailableReason(); !reason.empty()) {
        add("--no-sandbox");
        std::fprintf(stderr, "kotoriba: the store page runs without Chromium's sandbox: %s\n",
                     reason.c_str());
    }
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

}  // namespace kotoriba
