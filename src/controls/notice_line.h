#pragma once
// Notices: what the program repaired by itself and went on (a missing master
// volume set, a damaged event skipped), and the technical detail beside a
// message. They go to a line in the window instead of a box; the line shows
// the newest repair and how many notices there are, a click the full list,
// newest first.

#include <QCoreApplication>
#include <QLabel>
#include <QStringList>
#include <functional>
#include <vector>

namespace kotoriba {

// What stands before a notice where it is shown (UTF-8).
inline constexpr const char* kNoticeMark = QT_TRANSLATE_NOOP("kotoriba::NoticeLine", "お知らせ: ");
// kNoticeMark in the program's language.
inline QString NoticeMark() {
    return QCoreApplication::translate("kotoriba::NoticeLine", kNoticeMark);
}

enum class NoticeKind {
    Repair,  // shown on the line
    Detail,  // in the list only
};

// The program's notices; UI thread only. The program's edge makes one and
// hands it to the windows' notice lines and to the report sink.
class NoticeLog {
  public:
    void Add(const QString& line, NoticeKind kind = NoticeKind::Repair);
    void Clear();
    // Every notice, newest first.
    const QStringList& Lines() const { return lines_; }
    // The newest repair, or empty.
    QString NewestRepair() const;

    // Called after every change; Unwatch with the same owner before it goes.
    void Watch(const void* owner, std::function<void()> changed);
    void Unwatch(const void* owner);

  private:
    void Changed();

    QStringList lines_;
    std::vector<NoticeKind> kinds_;  // of lines_, in the same order
    std::vector<std::pair<const void*, std::function<void()>>> watchers_;
};

// The notice line: the newest repair and how many notices there are; a click
// shows them all.
class NoticeLine : public QLabel {
  public:
    explicit NoticeLine(NoticeLog& log, QWidget* parent = nullptr);
    ~NoticeLine() override;

    // The full list as the click shows it.
    QString ListText() const;

  protected:
    void mousePressEvent(QMouseEvent* event) override;

  private:
    void Refresh();

    NoticeLog& log_;
};

}  // namespace kotoriba
