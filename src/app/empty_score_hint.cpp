/*
 * Shows a rich-text panel whose links open recent files. SetRecentFiles stores the list and
 * rebuilds text, height and focus from it, while each link carries only its row in that list. A
 * click turns the row back into a path and sends it out through FileChosen.
 */
#include "app/empty_score_hint.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>

namespace kotoriba {

EmptyScoreHint::EmptyScoreHint(QWidget* parent) : QFrame(parent) {
    setObjectName(QString::fromLatin1(kEmptyScoreHintName));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    text_ = new QLabel(this);
    text_->setWordWrap(true);
    text_->setTextFormat(Qt::RichText);
    text_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    text_->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    text_->setAccessibleName(tr("楽譜が開かれていません"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text_);
    // A link's target is the file's row: a path is never read as an address.
    connect(text_, &QLabel::linkActivated, this, [this](const QString& link) {
        bool number = false;
        const int row = link.toInt(&number);
        // With three files, rows 0 to 2 pass; text that is not a number or a row outside the list
        // does nothing.
        if (number && row >= 0 && row < files_.size()) emit FileChosen(files_[row]);
    });
    // Gives the panel its text and geometry before a list arrives.
    SetRecentFiles({});
}

void EmptyScoreHint::SetRecentFiles(const QStringList& files) {
    files_ = files;
    QString html =
        QStringLiteral("<p><b>%1</b></p><p>%2</p>")
            .arg(tr("楽譜が開かれていません。").toHtmlEscaped(),
                 tr("「読込」（Ctrl+O）で楽譜ファイル（.ksd）、MIDI・カラオケのファイル、"
                    "MusicXML を開くか、ファイルをこの窓に落としてください。"
                    "「書庫」と「ダウンロード」からも曲を開けます。")
                     .toHtmlEscaped());
    if (!files_.isEmpty()) {
        html += QStringLiteral("<p>%1</p><ol>").arg(tr("最近使ったファイル:").toHtmlEscaped());
        for (int row = 0; row < files_.size(); ++row) {
            const QFileInfo file(files_[row]);
            // The row fills %1 first, then the two-argument arg fills %2 and %3 in one pass, so a
            // file name containing "%3" stays intact. Escaping keeps a name such as "a<b>.ksd"
            // from being read as markup.
            html += QStringLiteral("<li><a href=\"%1\">%2</a>　<small>%3</small></li>")
                        .arg(row)
                        .arg(file.fileName().toHtmlEscaped(),
                             QDir::toNativeSeparators(file.path()).toHtmlEscaped());
        }
        html += QStringLiteral("</ol>");
    }
    text_->setText(html);
    // As tall as its text, within its place.
    const QRect& place = kEmptyScoreHintRect;
    // The wrapped text decides the height at the fixed width of 660, up to 330.
    setGeometry(place.x(), place.y(), place.width(),
                std::min(place.height(), heightForWidth(place.width())));
    // Tab stops here only when there is a file to open.
    text_->setFocusPolicy(files_.isEmpty() ? Qt::NoFocus : Qt::TabFocus);
}

QString EmptyScoreHint::Text() const { return text_->text(); }

}  // namespace kotoriba
