#pragma once
// EmptyScoreHint: what the score area says while no song is open: how to
// open one, and the recent files, each opened with a click (or Tab and Enter).
// It lies over the empty cells, which show through around it.

#include <QFrame>
#include <QRect>
#include <QStringList>

class QLabel;

namespace kotoriba {

inline constexpr const char* kEmptyScoreHintName = "emptyScoreHint";
// Its place in the window, over the middle of the empty cells.
inline constexpr QRect kEmptyScoreHintRect(200, 160, 660, 330);

class EmptyScoreHint : public QFrame {
    Q_OBJECT

  public:
    explicit EmptyScoreHint(QWidget* parent);

    // The files listed, newest first.
    void SetRecentFiles(const QStringList& files);
    const QStringList& RecentFiles() const { return files_; }
    // The text shown, links included, as rich text.
    QString Text() const;
    // The label Tab stops at to reach the links.
    QLabel& Label() const { return *text_; }

  signals:
    void FileChosen(const QString& path);

  private:
    QLabel* text_ = nullptr;
    QStringList files_;
};

}  // namespace kotoriba
