#include "song/ui/cp932_text.h"

#include <QByteArrayView>
#include <QStringDecoder>

namespace kotoriba {

QString FromCp932(std::string_view bytes) {
    QStringDecoder decoder("windows-31j");
    return decoder.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

}  // namespace kotoriba
