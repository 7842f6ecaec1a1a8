// The pages of the main window: the page number beside the scroll bar, and
// the page turns that follow playback from one page to the
// next (and back, when playback returns to an earlier page).

#include <QLabel>
#include <QScrollBar>
#include <QSignalBlocker>

#include "app/main_window.h"

namespace kotoriba {

void MainWindow::CreatePageLabel() {
    controls_.pageLabel = new QLabel(this);
    const QRect bar = controls_.pageScrollBar->geometry();
    controls_.pageLabel->setGeometry(bar.left() - 74, bar.top() - 1, 70, bar.height() + 2);
    controls_.pageLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    UpdatePageLabel();
}

void MainWindow::UpdatePageLabel() {
    if (!controls_.pageLabel) return;
    // "page / pages", counted from 1; an empty window has one empty page.
    controls_.pageLabel->setText(
        QStringLiteral("%1 / %2").arg(firstMeasure_ / MeasuresPerPage() + 1).arg(LastPage() + 1));
}

QString MainWindow::NoticeLineText() const { return controls_.noticeLine->text(); }

QString MainWindow::PageLabelText() const {
    return controls_.pageLabel ? controls_.pageLabel->text() : QString();
}

void MainWindow::FollowPlayingMeasure(int measure) {
    const int page = measure / MeasuresPerPage();
    // Only on entering another page: between turns the user may page freely.
    if (page == lastPlayedPage_) return;
    lastPlayedPage_ = page;
    if (page == firstMeasure_ / MeasuresPerPage() || page > LastPage()) return;
    // The tint belongs to a cell: the one of the page left behind goes.
    for (int i = 0; i < scoreView_->CellCount(); ++i) {
        scoreView_->SetCellColour(i, kCellNormalColour);
    }
    scoreView_->ResetPlaybackTint();
    {
        const QSignalBlocker blocker(controls_.pageScrollBar);
        controls_.pageScrollBar->setValue(page);
    }
    ShowPage(page);
}

}  // namespace kotoriba
