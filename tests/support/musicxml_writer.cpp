/*
 * Builds MusicXML by joining strings from the inside out: notes, rests and attributes are joined
 * by the caller, wrapped into measures, and placed in parts that become one score. Text is
 * inserted as given, without escaping, so arguments must already be valid XML content. For a
 * compressed score, the document and a container entry naming it are packed together with libzip.
 */
#include "support/musicxml_writer.h"

#include <zip.h>

#include <stdexcept>

namespace kotoriba::testing {

// The first character is the step, the signs after it add up to the alteration, and what is left
// is the octave: "F##5" gives F, 2 and 5, "Bb3" gives B, -1 and 3. An empty pitch makes substr(1)
// throw.
std::string XmlNote(std::string_view pitch, int duration, std::string_view extra) {
    std::string step(pitch.substr(0, 1));
    std::string_view rest = pitch.substr(1);
    int alter = 0;
    while (!rest.empty() && (rest.front() == '#' || rest.front() == 'b')) {
        alter += rest.front() == '#' ? 1 : -1;
        rest.remove_prefix(1);
    }
    std::string xml = "<note><pitch><step>" + step + "</step>";
    // The schema fixes the order step, alter, octave; a natural note leaves alter out.
    if (alter != 0) xml += "<alter>" + std::to_string(alter) + "</alter>";
    xml += "<octave>" + std::string(rest) + "</octave></pitch><duration>" +
           std::to_string(duration) + "</duration>" + std::string(extra) + "</note>";
    return xml;
}

std::string XmlRest(int duration, std::string_view extra) {
    return "<note><rest/><duration>" + std::to_string(duration) + "</duration>" +
           std::string(extra) + "</note>";
}

std::string XmlLyric(std::string_view text, std::string_view syllabic) {
    return "<lyric number=\"1\"><syllabic>" + std::string(syllabic) + "</syllabic><text>" +
           std::string(text) + "</text></lyric>";
}

std::string XmlAttributes(int divisions, int beats, int beatType, int fifths,
                          std::string_view mode) {
    return "<attributes><divisions>" + std::to_string(divisions) + "</divisions><key><fifths>" +
           std::to_string(fifths) + "</fifths><mode>" + std::string(mode) +
           "</mode></key><time><beats>" + std::to_string(beats) + "</beats><beat-type>" +
           std::to_string(beatType) + "</beat-type></time></attributes>";
}

// The attributes are ready-made text such as number="1".
std::string XmlMeasure(std::string_view content, std::string_view measureAttributes) {
    return "<measure " + std::string(measureAttributes) + ">" + std::string(content) + "</measure>";
}

std::string XmlScore(const std::vector<XmlPart>& parts, std::string_view header) {
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<score-partwise version=\"3.1\">" +
        std::string(header) + "<part-list>";
    for (std::size_t i = 0; i < parts.size(); ++i) {
        // The ids come from the index here and again in the second loop. Both must count alike, or
        // a part would not match its entry in the part list.
        const std::string id = "P" + std::to_string(i + 1);
        xml += "<score-part id=\"" + id + "\"><part-name>" + parts[i].name + "</part-name>";
        if (!parts[i].instrument.empty()) {
            xml += "<score-instrument id=\"" + id + "-I1\"><instrument-name>" +
                   parts[i].instrument + "</instrument-name></score-instrument>";
        }
        xml += "</score-part>";
    }
    xml += "</part-list>";
    for (std::size_t i = 0; i < parts.size(); ++i) {
        xml += "<part id=\"P" + std::to_string(i + 1) + "\">" + parts[i].measures + "</part>";
    }
    return xml + "</score-partwise>\n";
}

void WriteZip(const std::filesystem::path& path,
              const std::vector<std::pair<std::string, std::string>>& entries) {
    int error = 0;
    // ZIP_TRUNCATE empties an archive that already exists, so entries of an earlier file do not
    // stay in it.
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive) throw std::runtime_error("cannot create " + path.string());
    for (const auto& [name, bytes] : entries) {
        // The 0 leaves the buffer with its owner, and libzip reads it only in zip_close. The loop
        // therefore binds by reference: a copy made for each round would be gone by then.
        zip_source_t* source = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
        if (!source || zip_file_add(archive, name.c_str(), source, ZIP_FL_OVERWRITE) < 0) {
            // The archive takes over the source only when adding succeeds; after a failure it must
            // be freed here.
            zip_source_free(source);
            zip_discard(archive);
            throw std::runtime_error("cannot add " + name);
        }
    }
    // Compressing and writing happen in this call, so a full disk or a bad path can first show
    // here. A failed close leaves the archive open, hence the discard.
    if (zip_close(archive) != 0) {
        zip_discard(archive);
        throw std::runtime_error("cannot write " + path.string());
    }
}

// Readers of compressed MusicXML look for this text in the entry META-INF/container.xml; rootPath
// must equal the name of the score's entry.
std::string XmlContainer(std::string_view rootPath) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><container><rootfiles><rootfile "
           "full-path=\"" +
           std::string(rootPath) +
           "\" media-type=\"application/vnd.recordare.musicxml+xml\"/></rootfiles></container>";
}

}  // namespace kotoriba::testing
