/*
 * Keeps a bounded list of notices and shows its state in a clickable label. Add and Clear change
 * two parallel lists and then call the watchers. NoticeLine registers as a watcher, rereads the
 * log on each call and unregisters in its destructor, so the log must outlive the line.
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

void NoticeLog::Add(const QString& line, NoticeKind kind) {
    lines_.prepend(line);
    // Both lists grow at the front and are cut to the same length, so one index serves both.
    kinds_.insert(kinds_.begin(), kind);
    if (lines_.size() > kMaxNotices) {
        lines_.resize(kMaxNotices);
        kinds_.resize(static_cast<std::size_t>(kMaxNotices));
    }
    Changed();
}

void NoticeLog::Clear() {
    lines_.clear();
    kinds_.clear();
    Changed();
}

// Scans from the newest; a repair pushed out by 200 later notices is no longer found.
QString NoticeLog::NewestRepair() const {
    for (std::size_t i = 0; i < kinds_.size(); ++i) {
        if (kinds_[i] == NoticeKind::Repair) return lines_[static_cast<qsizetype>(i)];
    }
    return {};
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

NoticeLine::NoticeLine(NoticeLog& log, QWidget* parent) : QLabel(parent), log_(log) {
    setCursor(Qt::PointingHandCursor);
    setToolTip(QCoreApplication::translate("kotoriba::NoticeLine",
                                           "クリックするとお知らせの一覧を表示します"));
    log_.Watch(this, [this] { Refresh(); });
    // The log may already hold notices, and Watch reports later changes only.
    Refresh();
}

NoticeLine::~NoticeLine() { log_.Unwatch(this); }

QString NoticeLine::ListText() const { return log_.Lines().join(u'\n'); }

void NoticeLine::Refresh() {
    const QStringList& lines = log_.Lines();
    const QString newest = log_.NewestRepair();
    if (lines.isEmpty()) {
        setText(QString());
        return;
    }
    // Without a repair the newest detail stands in. A repair followed by two details shows the
    // repair and counts 2 others.
    QString text = NoticeMark() + (newest.isEmpty() ? lines.front() : newest);
    if (lines.size() > 1)
        text += QCoreApplication::translate("kotoriba::NoticeLine", "  (ほか %1 件)")
                    .arg(lines.size() - 1);
    setText(text);
}

void NoticeLine::mousePressEvent(QMouseEvent* event) {
    event->accept();
    if (log_.Lines().isEmpty()) return;
    // Shown without waiting: the window goes on while the list is read.
    auto* box = new QMessageBox(QMessageBox::NoIcon,
                                QCoreApplication::translate("kotoriba::NoticeLine", "お知らせ"),
                                ListText(), QMessageBox::Ok, this);
    // The box frees itself when closed, or goes with this label, its parent; its text stays as it
    // was at the click.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

}  // namespace kotoriba
