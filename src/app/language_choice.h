#pragma once
// The language a run of the program speaks.

#include <QLocale>

#include "app/command_line.h"
#include "language/language.h"

namespace kotoriba {

// --language, else the kept setting, else the desktop's locale. A screenshot
// or --reset-settings run shows what a first start shows: the kept setting
// does not count there.
Language LanguageOfRun(const CommandLine& options, const QLocale& locale = QLocale::system());

}  // namespace kotoriba
