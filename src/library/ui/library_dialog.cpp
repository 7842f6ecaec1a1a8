#include "library/ui/library_dialog.h"

#include <QFile>
#include <QListWidget>
#include <QPaintEvent>
#include <QPainter>

#include "controls/dialog_look.h"
#include "library/ui/search_dialog.h"
#include "platform/error_box.h"
#include "song/ui/cp932_text.h"

namespace kotoriba {
namespace {

LibraryDialog* g_libraryDialog = nullptr;

constexpr int kDialogWidthUnits = 174, kDialogHeightUnits = 285;
// The list fills the dialog above the buttons (client pixels).
const QRect kListRect(10, 10, 278, 330);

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
                                                        const std::filesystem::path& userArchive) {
    LibraryDialog dialog(startFolder, userArchive, parent);
    dialog.exec();
    return dialog.ChosenPath();
}

LibraryDialog* LibraryDialog::Instance() { return g_libraryDialog; }

LibraryDialog::LibraryDialog(std::filesystem::path startFolder,
                             const std::filesystem::path& userArchive, QWidget* parent)
    : QDialog(parent), startFolder_(std::move(startFolder)), library_(startFolder_, userArchive) {
    ApplyDialogLook(*this, tr("書庫"), kDialogWidthUnits, kDialogHeightUnits);
    g_libraryDialog = this;

    list_ = new QListWidget(this);
    list_->setGeometry(kListRect);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setSortingEnabled(false);
    list_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setUniformItemSizes(true);
    KeepDefaultColours(*list_);
    connect(list_, &QListWidget::itemDoubleClicked, this,
            [this] { OnButtonReleased(static_cast<int>(LibraryButton::Load)); });

    FillWithAllSongs();
    CreateButtons();
}

LibraryDialog::~LibraryDialog() {
    if (buttons_) buttons_->DestroyAll();
    buttons_.reset();
    if (g_libraryDialog == this) g_libraryDialog = nullptr;
}

void LibraryDialog::CreateButtons() {
    buttons_ = std::make_unique<ButtonPicture>(ButtonLevel::Dialog);
    auto press = [](int index) {
        if (LibraryDialog* dialog = Instance()) dialog->OnButtonPressed(index);
    };
    auto release = [](int index) {
        if (LibraryDialog* dialog = Instance()) dialog->OnButtonReleased(index);
    };
    CreateButtonRows(*buttons_, press, release, *this, kButtons, buttonControls_);
    for (int i = 0; i < kLibraryButtonCount; ++i) buttons_->SetLabel(i, tr(kButtons[i].label));
    buttons_->SetEnabledTextColour(kLibraryButtonTextColour);
}

void LibraryDialog::FillWithAllSongs() {
    LibraryRows rows = library_.AllSongs();
    const bool full = rows.limit == RowLimit::Reached;
    Fill(std::move(rows));
    if (full) ShowErrorBox(kLibraryFullMessage);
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
    if (!selected.empty()) {
        const int row = list_->row(selected.front());
        if (row >= 0 && row < RowCount()) chosenPath_ = rows_[static_cast<std::size_t>(row)].path;
    }
    accept();
}

void LibraryDialog::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.fillRect(event->rect(), kDialogBackground);
    if (buttons_) buttons_->ShowAll();
}

}  // namespace kotoriba
