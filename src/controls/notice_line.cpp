/*
 * Keeps one program-wide list of notices and shows the newest in a label. A post from another
 * thread becomes a queued call to Add on the application's thread; Add and Clear change the list
 * and then run the watchers, through which each label rebuilds its text. A label registers when it
 * is built and must unregister when it goes, because its callback holds a bare pointer to it.
 */
#include "controls/notice_line.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QMouseEvent>

namespace kotoriba {
namespace {

// Kept notices; older ones drop off the end.
constexpr qsizetype kMaxNotices = 200;

}  // namespace

NoticeLog& NoticeLog::Instance() {
    // Never deleted, so a label destroyed late in the program's exit can still call Unwatch.
    static NoticeLog* const log = new NoticeLog;
    return *log;
}

void NoticeLog::Post(const QString& line) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return;
    // The lambda holds its own copy of the line, since it runs after Post has returned.
    QMetaObject::invokeMethod(
        app, [line] { Instance().Add(line); }, Qt::QueuedConnection);
}

void NoticeLog::Add(const QString& line) {
    lines_.prepend(line);
    if (lines_.size() > kMaxNotices) lines_.resize(kMaxNotices);
    Changed();
}

void NoticeLog::Clear() {
    lines_.clear();
    Changed();
}

void NoticeLog::Watch(const void* owner, std::function<void()> changed) {
    watchers_.emplace_back(owner, std::move(changed));
}

void NoticeLog::Unwatch(const void* owner) {
    std::erase_if(watchers_, [owner](const auto& watcher) { return watcher.first == owner; });
}

void NoticeLog::Changed() {
    const auto watchers = watchers_;  // a watcher may go while it is told
    for (const auto& watcher : watchers) watcher.second();
}

NoticeLine::NoticeLine(QWidget* parent) : QLabel(parent) {
    setCursor(Qt::PointingHandCursor);
    setToolTip(QStringLiteral("クリックするとお知らせの一覧を表示します"));
    NoticeLog::Instance().Watch(this, [this] { Refresh(); });
    Refresh();
}

NoticeLine::~NoticeLine() { NoticeLog::Instance().Unwatch(this); }

QString NoticeLine::ListText() { return NoticeLog::Instance().Lines().join(u'\n'); }

void NoticeLine::Refresh() {
    const QStringList& lines = NoticeLog::Instance().Lines();
    if (lines.isEmpty()) {
        setText(QString());
        return;
    }
    QString text = QString::fromUtf8(kNoticeMark) + lines.front();
    // With three notices the label shows the newest followed by a count of 2.
    if (lines.size() > 1) text += QStringLiteral("  (ほか %1 件)").arg(lines.size() - 1);
    setText(text);
}

void NoticeLine::mousePressEvent(QMouseEvent* event) {
    event->accept();
    if (NoticeLog::Instance().Lines().isEmpty()) return;
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("お知らせ"), ListText(), QMessageBox::Ok,
                    this);
    box.exec();
}

}  // namespace kotoriba
