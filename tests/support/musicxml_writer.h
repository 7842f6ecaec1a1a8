#pragma once
// Builders of small MusicXML scores for the tests: notes, rests, attributes
// and measures as XML text, a partwise score around them, and an .mxl
// container holding given entries.

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kotoriba::testing {

// A note: pitch as "C4", "Bb3", "F#5"; extra goes inside the note element
// (<tie type="stop"/>, <voice>2</voice>, <chord/>, <lyric>...).
std::string XmlNote(std::string_view pitch, int duration, std::string_view extra = "");
std::string XmlRest(int duration, std::string_view extra = "");
// A lyric of verse 1.
std::string XmlLyric(std::string_view text, std::string_view syllabic = "single");
// Attributes with divisions, a time signature and a key.
std::string XmlAttributes(int divisions, int beats, int beatType, int fifths = 0,
                          std::string_view mode = "major");
std::string XmlMeasure(std::string_view content, std::string_view measureAttributes = "");

struct XmlPart {
    XmlPart(std::string n, std::string m, std::string i = "")
        : name(std::move(n)), measures(std::move(m)), instrument(std::move(i)) {}
    std::string name;
    std::string measures;
    std::string instrument;
};
// A score-partwise document with parts P1, P2, ...; header goes before the part list.
std::string XmlScore(const std::vector<XmlPart>& parts, std::string_view header = "");

// Writes a zip file holding entries (name, bytes), deflated.
void WriteZip(const std::filesystem::path& path,
              const std::vector<std::pair<std::string, std::string>>& entries);
// The container.xml that names rootPath.
std::string XmlContainer(std::string_view rootPath);

}  // namespace kotoriba::testing
