/*
 * Lets the user pick one song from a list that is refilled by whole-library or word queries. Fill
 * replaces rows_ and the list widget's items together, so a list row is also an index into rows_,
 * which Choose relies on to find the path. The button handlers refill the list or close the
 * dialog, and Run reads the chosen path once the modal loop has ended.
 */
#include "library/ui/library_dialog.h"

#include <QFile>
#include <QListWidget>

#include "library/ui/search_dialog.h"
#include "song/ui/cp932_text.h"

namespace kotoriba {
namespace {

constexpr int kDialogWidthUnits = 174, kDialogHeightUnits = 285;
// The list fills the dialog above the buttons (client pixels).
const QRect kListRect(10, 10, 278, 330);

// The order must follow LibraryButton, as a button's index selects its case in the handlers. The
// rightmost button ends at 288, where the list does (10 + 278).
constexpr std::array<ButtonSpec, kLibraryButtonCount> kButtons = {{
    {kLoadLabel, {10, 390, 98, 417}},
    {kLibraryCancelLabel, {200, 390, 288, 417}},
    {kSearchLabel, {10, 348, 98, 375}},
    {kShowAllLabel, {98, 348, 186, 375}},
}};

}  // namespace

QString RowText(const LibraryRow& row) {
    if (row.ShowsFileName()) return QFile::decodeName(QByteArray::fromStdString(row.fileName));
    return FromCp932(row.summary->title);
}

std::optional<std::filesystem::path> LibraryDialog::Run(QWidget* parent,
                                                        const std::filesystem::path& startFolder,
                                                        Reporter& reporter,
                                                        const std::filesystem::path& userArchive) {
    LibraryDialog dialog(startFolder, reporter, userArchive, parent);
    dialog.exec();
    return dialog.ChosenPath();
}

// library_ is built from the member startFolder_, as the parameter has been moved from by then;
// this needs startFolder_ declared before library_.
LibraryDialog::LibraryDialog(std::filesystem::path startFolder, Reporter& reporter,
                             const std::filesystem::path& userArchive, QWidget* parent)
    : SkinnedDialog(tr("書庫"), kDialogWidthUnits, kDialogHeightUnits, ButtonLevel::Dialog, parent),
      startFolder_(std::move(startFolder)),
      reporter_(reporter),
      library_(startFolder_, userArchive) {
    list_ = new QListWidget(this);
    list_->setGeometry(kListRect);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    // Sorting would move items away from their index in rows_, and Choose would then return
    // another song's path.
    list_->setSortingEnabled(false);
    list_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setUniformItemSizes(true);
    list_->setAccessibleName(tr("曲の一覧"));
    KeepDefaultColours(*list_);
    connect(list_, &QListWidget::itemDoubleClicked, this,
            [this] { OnButtonReleased(static_cast<int>(LibraryButton::Load)); });

    FillWithAllSongs();
    CreateButtons(kButtons, kLibraryButtonTextColour);
    // kButtons holds the source texts; tr looks up their translations at run time.
    for (int i = 0; i < kLibraryButtonCount; ++i) Buttons().SetLabel(i, tr(kButtons[i].label));
}

void LibraryDialog::FillWithAllSongs() {
    LibraryRows rows = library_.AllSongs();
    // Read before the rows are moved into Fill; the message waits until the list is filled.
    const bool full = rows.limit == RowLimit::Reached;
    Fill(std::move(rows));
    if (full) reporter_.Error(message::kLibraryFull);
}

void LibraryDialog::FillWithMatches(std::string_view word) { Fill(library_.Matching(word)); }

void LibraryDialog::Fill(LibraryRows rows) {
    rows_ = std::move(rows.rows);
    list_->clear();
    for (const LibraryRow& row : rows_) list_->addItem(RowText(row));
}

std::string LibraryDialog::RowName(int row) const {
    if (row < 0 || row >= RowCount()) return {};
    return rows_[static_cast<std::size_t>(row)].fileName;
}

void LibraryDialog::OnButtonPressed(int index) {
    switch (static_cast<LibraryButton>(index)) {
        case LibraryButton::Cancel:
            chosenPath_.reset();
            reject();
            break;
        case LibraryButton::Search: {
            const std::string word = SearchDialog::Run(this);
            // Escape in the search dialog gives an empty word too, so it also lists every song
            // again.
            if (word.empty()) {
                FillWithAllSongs();
            } else {
                FillWithMatches(word);
            }
            break;
        }
        case LibraryButton::ShowAll:
            FillWithAllSongs();
            break;
        case LibraryButton::Load:
            break;
    }
}

void LibraryDialog::OnButtonReleased(int index) {
    if (index == static_cast<int>(LibraryButton::Load)) Choose();
}

void LibraryDialog::Choose() {
    const QList<QListWidgetItem*> selected = list_->selectedItems();
    chosenPath_.reset();
    // With no row selected the dialog still closes as accepted, but the path stays empty, which
    // Run's caller sees as a cancel.
    if (!selected.empty()) {
        const int row = list_->row(selected.front());
        if (row >= 0 && row < RowCount()) chosenPath_ = rows_[static_cast<std::size_t>(row)].path;
    }
    accept();
}

}  // namespace kotoriba
