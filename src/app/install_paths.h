#pragma once
// Where the program finds the files it ships with: share/kotoriba beside the
// bin folder of the running program. An installed tree (/usr/bin/kotoriba,
// /usr/share/kotoriba) and the build folder (build/bin, build/share/kotoriba)
// have the same layout.

#include <QString>
#include <string>

namespace kotoriba {

// programFolder/../share/kotoriba, cleaned.
QString SharedDataFolder(const QString& programFolder);
// The same for the running program.
QString SharedDataFolder();

// The SoundFont chosen when the program was installed (share/kotoriba/
// soundfont.sf2, a link to it); empty when it leads to no file.
QString InstalledSoundFont(const QString& sharedFolder);
// The same for the running program, as a file name for the synthesizer.
std::string InstalledSoundFontFile();

}  // namespace kotoriba
