#pragma once
// The document information of a PDF file that Qt wrote: Qt sets its title
// but has no author, so the author is added by an incremental update (a new
// version of the information object appended with its own cross-reference
// section), the way PDF editors amend a file without moving a byte of it.

#include <QByteArray>
#include <QString>

namespace kotoriba {

// pdf with author in its document information; pdf itself when author is
// empty or the file's trailer cannot be read.
QByteArray WithDocumentAuthor(const QByteArray& pdf, const QString& author);

}  // namespace kotoriba
