/*
 * Converts texts through Qt's codecs, with a fresh converter for each call so that no state
 * carries over.
 */
#include "song/ui/cp932_text.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QStringDecoder>
#include <QStringEncoder>

namespace kotoriba {

QString FromCp932(std::string_view bytes) {
    QStringDecoder decoder("windows-31j");
    return decoder.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

std::string ToCp932(const QString& text) {
    QStringEncoder encoder("windows-31j");
    const QByteArray bytes = encoder.encode(text);
    // The explicit size keeps zero bytes inside the text.
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

}  // namespace kotoriba
