#pragma once
// A file dialog answered as a user would answer it: by typing the path into
// its file name field and pressing the accept button.

#include <QFileDialog>
#include <QLineEdit>
#include <QString>

namespace kotoriba::testing {

// selectFile() alone leaves the name field untouched while the field has the
// focus, which on a loaded machine it may already have; accept() then finds
// only the folder, moves into it and stays open. Typing the whole path works
// whatever the focus and whatever folder the dialog shows.
inline void AnswerFileDialog(QFileDialog& dialog, const QString& path) {
    dialog.selectFile(path);
    auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (!name) name = dialog.findChild<QLineEdit*>();
    if (name) name->setText(path);
    QMetaObject::invokeMethod(&dialog, "accept");
}

}  // namespace kotoriba::testing
