/*
 * Decodes CP932 bytes into a QString, naming the code page windows-31j for Qt's decoder.
 */
#include "online/ui/online_look.h"

#include <QByteArray>
#include <QStringDecoder>

namespace kotoriba {

QString FromCp932(std::string_view bytes) {
    QStringDecoder decoder("windows-31j");
    return decoder.decode(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

}  // namespace kotoriba
