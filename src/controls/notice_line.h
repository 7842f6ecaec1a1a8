#pragma once
// Notices: reports that the program repaired something and went on (a missing
// master volume set, a damaged event skipped). They go to a line in the window
// instead of a modal box; the line shows the newest, a click the full list,
// newest first.

#include <QLabel>
#include <QStringList>
#include <functional>
#include <vector>

namespace kotoriba {

// What stands before a notice where it is shown (UTF-8).
inline constexpr const char* kNoticeMark = "お知らせ: ";

// The program's notices, UI thread only.
class NoticeLog {
  public:
    static NoticeLog& Instance();

    // Adds a notice; callable from any thread (it is posted to the UI thread).
    static void Post(const QString& line);

    void Add(const QString& line);
    void Clear();
    // Newest first.
    const QStringList& Lines() const { return lines_; }

    // Called after every change; Unwatch with the same owner before it goes.
    void Watch(const void* owner, std::function<void()> changed);
    void Unwatch(const void* owner);

  private:
    void Changed();

    QStringList lines_;
    std::vector<std::pair<const void*, std::function<void()>>> watchers_;
};

// The notice line: the newest notice and how many there are; a click shows them all.
class NoticeLine : public QLabel {
  public:
    explicit NoticeLine(QWidget* parent = nullptr);
    ~NoticeLine() override;

    // The full list as the click shows it.
    static QString ListText();

  protected:
    void mousePressEvent(QMouseEvent* event) override;

  private:
    void Refresh();
};

}  // namespace kotoriba
