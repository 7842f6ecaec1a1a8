/*
 * Adds an author to a finished PDF by appending to it, leaving the existing bytes in place. The
 * last trailer yields the numbers of the information and root objects; the information dictionary
 * is then copied with an author entry added, followed by a one-entry cross-reference section and a
 * new trailer that points back to the old section. If a needed piece is not found, the input is
 * returned unchanged.
 */
#include "output/ui/pdf_document.h"

#include <optional>

namespace kotoriba {
namespace {

// The number after key in text (from), or nothing.
std::optional<qint64> NumberAfter(const QByteArray& text, const QByteArray& key, qsizetype from) {
    // Takes the first match at or after from and reads only the digits that follow, so "/Info 7 0
    // R" gives 7. A missing key, no digits or a number too large for qint64 gives nothing.
    qsizetype at = text.indexOf(key, from);
    if (at < 0) return std::nullopt;
    at += key.size();
    while (at < text.size() && (text[at] == ' ' || text[at] == '\r' || text[at] == '\n')) ++at;
    qsizetype end = at;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
    if (end == at) return std::nullopt;
    bool ok = false;
    const qint64 value = text.mid(at, end - at).toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

// The end of the dictionary that opens at start ("<<"): the index of its
// closing ">>", stepping over strings, which may hold any byte.
qsizetype DictionaryEnd(const QByteArray& text, qsizetype start) {
    int depth = 0;
    for (qsizetype i = start; i + 1 < text.size(); ++i) {
        const char c = text[i];
        if (c == '(') {
            int nesting = 1;
            for (++i; i < text.size() && nesting > 0; ++i) {
                if (text[i] == '\\') {
                    ++i;
                } else if (text[i] == '(') {
                    ++nesting;
                } else if (text[i] == ')') {
                    --nesting;
                }
            }
            // The loop above stops one past the closing parenthesis; stepping back lets the outer
            // ++i land on the character right after the string.
            --i;
        } else if (c == '<' && text[i + 1] == '<') {
            ++depth;
            ++i;
        } else if (c == '>' && text[i + 1] == '>') {
            if (--depth == 0) return i;
            // Both characters of the pair are used up. In "<</A<</B 1>>>>" the inner pair is at 10
            // and the outer at 12; without this step a false pair at 11 would end the search
            // early.
            ++i;
        }
    }
    return -1;
}

// A text string of the information dictionary: UTF-16BE with its mark, in hex.
QByteArray PdfTextString(const QString& text) {
    // "あ" (U+3042) becomes <FEFF3042>. Hex digits need no escaping, unlike parentheses in a
    // literal string.
    QByteArray bytes("\xFE\xFF", 2);
    for (const QChar c : text) {
        bytes.append(static_cast<char>(c.unicode() >> 8));
        bytes.append(static_cast<char>(c.unicode() & 0xFF));
    }
    return "<" + bytes.toHex().toUpper() + ">";
}

}  // namespace

QByteArray WithDocumentAuthor(const QByteArray& pdf, const QString& author) {
    if (author.isEmpty()) return pdf;
    const qsizetype startxref = pdf.lastIndexOf("startxref");
    const qsizetype trailer = pdf.lastIndexOf("trailer", startxref);
    if (startxref < 0 || trailer < 0) return pdf;
    const auto previous = NumberAfter(pdf, "startxref", startxref);
    const auto size = NumberAfter(pdf, "/Size", trailer);
    const auto info = NumberAfter(pdf, "/Info", trailer);
    const auto root = NumberAfter(pdf, "/Root", trailer);
    if (!previous || !size || !info || !root) return pdf;
    const QByteArray header = QByteArray::number(*info) + " 0 obj";
    // The leading newline keeps a search for object 2 from matching inside "12 0 obj".
    const qsizetype object = pdf.indexOf("\n" + header);
    const qsizetype open = object < 0 ? -1 : pdf.indexOf("<<", object);
    const qsizetype close = open < 0 ? -1 : DictionaryEnd(pdf, open);
    if (close < 0) return pdf;

    QByteArray update = pdf;
    if (!update.endsWith('\n')) update.append('\n');
    const qsizetype offset = update.size();
    // The copy stops just before the closing ">>", so the author joins the existing entries and
    // the dictionary is closed again afterwards.
    update += header + "\n" + pdf.mid(open, close - open) + "/Author " + PdfTextString(author) +
              "\n>>\nendobj\n";
    const qsizetype xref = update.size();
    // A cross-reference entry must be exactly 20 bytes: ten offset digits, then the ten characters
    // of " 00000 n \n".
    update += "xref\n" + QByteArray::number(*info) + " 1\n" +
              QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    // The object number is reused, so /Size stays the same; /Prev leads readers to the old section
    // for all other objects.
    update += "trailer\n<<\n/Size " + QByteArray::number(*size) + "\n/Info " +
              QByteArray::number(*info) + " 0 R\n/Root " + QByteArray::number(*root) +
              " 0 R\n/Prev " + QByteArray::number(*previous) + "\n>>\nstartxref\n" +
              QByteArray::number(xref) + "\n%%EOF\n";
    return update;
}

}  // namespace kotoriba
