#pragma once
// The main window's and the import dialog's services from a TestServices.

#include "app/window_services.h"
#include "import/ui/import_dialog.h"
#include "support/test_services.h"

namespace kotoriba::test {

inline WindowServices WindowServicesOf(TestServices& services) {
    return {services.findings.reporter, services.notices, services.sound, services.playback};
}

inline ImportDialogServices ImportServicesOf(TestServices& services) {
    return {services.findings.reporter, services.notices, services.playback};
}

}  // namespace kotoriba::test
