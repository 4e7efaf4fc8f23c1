// The link list editor.
#include "manager/linkListForm.h"

#include "platform/prompt.h"
#include "platform/textCodec.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace veltrune::manager {

namespace {

// A free function because ShowLinkList needs the same message before a dialog exists. The limit is
// shown in whole seconds, rounded down: 2500 ms reads as 2.
void SayConfigurationNotAnswering(const std::string& folder, std::chrono::milliseconds limit)
{
    CurrentPrompt().error(
        QStringLiteral("ERROR - The configuration folder %1 (not answering): the file server "
                       "did not answer within %2 seconds.")
            .arg(QString::fromStdString(folder))
            .arg(limit.count() / 1000));
}

// A cell keeps the bytes it was loaded from and the text they showed, so that a cell nobody
// edited is saved as the same bytes.
constexpr int kStoredBytesRole = Qt::UserRole;
constexpr int kShownTextRole = Qt::UserRole + 1;

// Stores the original bytes and their shown text beside the visible text, for CellBytes to compare
// with later. The caller owns the item until it is handed to the table.
QTableWidgetItem* Cell(const std::string& bytes)
{
    const StoredText stored = StoredText::From(bytes);
    auto* item = new QTableWidgetItem(stored.shown);
    item->setData(kStoredBytesRole, QByteArray::fromStdString(stored.bytes));
    item->setData(kShownTextRole, stored.shown);
    return item;
}

std::optional<std::string> CellBytes(const QTableWidgetItem* item)
{
    // A cell without an item counts as empty text, which can be stored. An empty optional is kept
    // for text that cannot be.
    if (!item)
        return std::string();
    const StoredText stored{item->data(kStoredBytesRole).toByteArray().toStdString(),
                            item->data(kShownTextRole).toString()};
    return BytesToStore(item->text(), stored);
}

// Text the code page cannot hold is refused before saving; until then it counts as UTF-8.
std::string ToBytes(const QTableWidgetItem* item)
{
    return CellBytes(item).value_or(item ? item->text().toStdString() : std::string());
}

QPushButton* MakeButton(const QString& caption, const char* name, const QString& hint,
                        QWidget* parent)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setToolTip(hint);
    button->setStatusTip(hint);
    // Inside a dialog, push buttons are auto-default unless told otherwise, and Enter could then
    // press one of them while the user works in the grid.
    button->setAutoDefault(false);
    return button;
}

} // namespace

// Only builds the window and touches no file. The list is read when the dialog is first shown, so
// that the wait for the share has a window to belong to.
TFormLinkList::TFormLinkList(const std::filesystem::path& linksFile, QWidget* parent,
                             std::chrono::milliseconds shareTimeLimit)
    : QDialog(parent), model_(linksFile), shareTimeLimit_(shareTimeLimit)
{
    setObjectName(QStringLiteral("FormLinkList"));
    setWindowTitle(QStringLiteral("Link List"));
    setSizeGripEnabled(true);

    lbTitle = new QLabel(QStringLiteral("Links that will show on Ticker Client"), this);
    lbTitle->setObjectName(QStringLiteral("lbTitle"));
    lbTitle->setTextFormat(Qt::PlainText);
    lbTitle->setAlignment(Qt::AlignCenter);
    lbTitle->setMinimumHeight(33);
    lbTitle->setFrameShape(QFrame::Panel);
    lbTitle->setFrameShadow(QFrame::Raised);
    QFont titleFont = lbTitle->font();
    titleFont.setBold(true);
    lbTitle->setFont(titleFont);

    // Column 0 is the name and column 1 the address. Rows and AppendRow use these numbers
    // directly, so the order must change in all three places together.
    sgLinkList = new QTableWidget(0, 2, this);
    sgLinkList->setObjectName(QStringLiteral("sgLinkList"));
    sgLinkList->setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("Link")});
    sgLinkList->setColumnWidth(0, 240);
    sgLinkList->setColumnWidth(1, 386);
    // The minimum first: the header clamps the default to the minimum its font suggests.
    sgLinkList->verticalHeader()->setMinimumSectionSize(16);
    sgLinkList->verticalHeader()->setDefaultSectionSize(16);
    sgLinkList->verticalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    sgLinkList->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    sgLinkList->verticalHeader()->hide();
    sgLinkList->setSelectionMode(QAbstractItemView::SingleSelection);
    // A plain click is not among the triggers: it only selects, so a row can be picked for
    // deletion without opening an editor in it.
    sgLinkList->setEditTriggers(QAbstractItemView::AnyKeyPressed |
                                QAbstractItemView::DoubleClicked |
                                QAbstractItemView::EditKeyPressed);
    sgLinkList->setWordWrap(false);
    // Starts disabled because it has no rows; UpdateGridState enables it once there is one.
    sgLinkList->setEnabled(false);

    btnAddLink =
        MakeButton(QStringLiteral("&Add Link"), "btnAddLink", QStringLiteral("Add new link"), this);
    btnDeleteLink = MakeButton(QStringLiteral("&Delete Link"), "btnDeleteLink",
                               QStringLiteral("Delete selected link"), this);
    btnOK = MakeButton(QStringLiteral("&OK"), "btnOK", QStringLiteral("Save List and exit"), this);
    btnCancel = MakeButton(QStringLiteral("&Cancel"), "btnCancel", QString(), this);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnAddLink);
    buttons->addWidget(btnDeleteLink);
    // The stretch keeps the two editing buttons at the left and pushes OK and Cancel to the right
    // edge.
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 6);
    layout->addWidget(lbTitle);
    // The grid alone has a stretch factor, so it takes the height gained when the window grows.
    layout->addWidget(sgLinkList, 1);
    auto* bottom = new QHBoxLayout;
    bottom->setContentsMargins(6, 0, 6, 0);
    bottom->addLayout(buttons);
    layout->addLayout(bottom);

    connect(btnAddLink, &QPushButton::clicked, this, &TFormLinkList::btnAddLinkClick);
    connect(btnDeleteLink, &QPushButton::clicked, this, &TFormLinkList::btnDeleteLinkClick);
    connect(btnOK, &QPushButton::clicked, this, &TFormLinkList::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &TFormLinkList::btnCancelClick);

    resize(632, 450);
}

// Takes a snapshot of the grid from top to bottom. Rows left blank are included; nothing is
// filtered here.
std::vector<LinkEntry> TFormLinkList::Rows() const
{
    std::vector<LinkEntry> rows;
    rows.reserve(static_cast<std::size_t>(sgLinkList->rowCount()));
    for (int r = 0; r < sgLinkList->rowCount(); ++r)
        rows.push_back({ToBytes(sgLinkList->item(r, 0)), ToBytes(sgLinkList->item(r, 1))});
    return rows;
}

void TFormLinkList::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormActivate();
}

void TFormLinkList::FormActivate()
{
    // A dialog can receive more than one show event. Without this test a later one would append
    // the whole list a second time.
    if (loaded_)
        return;
    // Set before the wait rather than after it, so that a show event arriving meanwhile would also
    // stop at the test above. A failed read is therefore not retried in this dialog.
    loaded_ = true;
    WaitOutcome outcome = WaitOutcome::Answered;
    // The lambda works on its own copy of the model and touches no widget, so it does not depend
    // on the dialog while it waits on the share.
    const std::optional<LinkListModel::Loaded> read = AwaitShare<LinkListModel::Loaded>(
        shares_, "links", this, QStringLiteral("Reading the link list ..."),
        [model = model_] { return model.Load(); }, shareTimeLimit_, &outcome);
    // Empty means that no result came back. Only a server that did not answer is reported, since a
    // user who gave up knows it already. The rejection is queued with a zero timer, so it runs
    // after the show event has returned.
    if (!read) {
        if (outcome == WaitOutcome::NotAnswering)
            SayNotAnswering();
        // Nothing to edit: a list saved now would replace the file with an empty one.
        QTimer::singleShot(0, this, &QDialog::reject);
        return;
    }
    const LinkListModel::Loaded& links = *read;
    for (const LinkEntry& link : links.rows)
        AppendRow(link);
    UpdateGridState();
    // Nothing leaves the file unannounced: tickers show these entries until the list is saved.
    if (links.leftOut > 0) {
        CurrentPrompt().warning(
            QStringLiteral("links.ini holds %1 more link(s) that this list does not show: "
                           "entries without an address, or numbered above %2.\rSaving the "
                           "list removes them from every ticker.")
                .arg(links.leftOut)
                .arg(kEditorLinks));
    }
}

void TFormLinkList::btnAddLinkClick()
{
    // Counts the rows on screen, blank ones included, and refuses before anything is added.
    if (sgLinkList->rowCount() >= kMaxLinkNumber) {
        // One arg call fills both places, because QString::arg replaces every occurrence of the
        // lowest-numbered marker.
        CurrentPrompt().warning(QStringLiteral("Tickers show at most %1 links, and the list "
                                               "already holds %1.")
                                    .arg(kMaxLinkNumber));
        return;
    }
    // An empty entry still creates both cells, so the new row has items like the loaded ones.
    AppendRow({});
    UpdateGridState();
    // The new row is the last one: with three rows before, it has index 3. Being current, it is
    // also the row that the delete button would now act on.
    sgLinkList->setCurrentCell(sgLinkList->rowCount() - 1, 0);
}

void TFormLinkList::btnDeleteLinkClick()
{
    // currentRow is -1 when no cell is current, and the click then does nothing.
    const int row = sgLinkList->currentRow();
    if (row < 0)
        return;
    if (!CurrentPrompt().confirm(QStringLiteral("Delete selected row ?")))
        return;
    // Removes the row from the grid only; links.ini keeps the entry until the list is saved with
    // OK.
    sgLinkList->removeRow(row);
    UpdateGridState();
}

void TFormLinkList::btnOKClick()
{
    // Checked before the question, so that the user is not asked to confirm a save that cannot be
    // made. Past this point every cell has storable bytes, and the UTF-8 fallback in ToBytes is
    // not used for saving.
    if (!CellsCanBeStored())
        return;
    // Answering No closes the dialog and drops the edits, just as Cancel does; it does not lead
    // back to the grid.
    if (!CurrentPrompt().confirm(QStringLiteral("Save Link List ?"))) {
        reject();
        return;
    }
    WaitOutcome outcome = WaitOutcome::Answered;
    // Rows() runs here, while the lambda is being created, so the save works on a copy of the rows
    // and never reads the grid.
    const std::optional<bool> saved = AwaitShare<bool>(
        shares_, "links", this, QStringLiteral("Saving the link list ..."),
        [model = model_, rows = Rows()] { return model.Save(rows); }, shareTimeLimit_, &outcome);
    if (!saved) {
        // The list stays on screen, so that it can be saved once the server answers.
        if (outcome == WaitOutcome::NotAnswering)
            SayNotAnswering();
        return;
    }
    // Two levels of failure: an empty `saved` means no result came back, while false inside it
    // means the save ran and failed. Both leave the dialog open with its rows.
    if (!*saved) {
        CurrentPrompt().error(QStringLiteral("ERROR - Cannot update links file, please try again "
                                             "and make sure you have privilege access."));
        return;
    }
    CurrentPrompt().information(QStringLiteral("Config file successfully saved !"));
    accept();
}

bool TFormLinkList::CellsCanBeStored() const
{
    // Goes through the cells row by row and stops at the first that cannot be stored, so the user
    // gets one message at a time.
    for (int r = 0; r < sgLinkList->rowCount(); ++r) {
        for (int column = 0; column < sgLinkList->columnCount(); ++column) {
            const QTableWidgetItem* cell = sgLinkList->item(r, column);
            if (CellBytes(cell))
                continue;
            // Rows are counted from 1 for the user: a bad address in the first row is called "Link
            // of row 1".
            const QString field = sgLinkList->horizontalHeaderItem(column)->text() +
                                  QStringLiteral(" of row ") + QString::number(r + 1);
            // `cell` cannot be null here, because CellBytes gives a missing item an empty string
            // and the loop has moved on.
            CurrentPrompt().warning(CannotStoreMessage(field, cell->text()));
            return false;
        }
    }
    return true;
}

void TFormLinkList::btnCancelClick()
{
    reject();
}

void TFormLinkList::AppendRow(const LinkEntry& link)
{
    // The count before the insertion is the index of the new row. The table takes ownership of
    // both cells.
    const int row = sgLinkList->rowCount();
    sgLinkList->insertRow(row);
    sgLinkList->setItem(row, 0, Cell(link.name));
    sgLinkList->setItem(row, 1, Cell(link.url));
}

// Has to be called after each change in the number of rows; AppendRow leaves it to its callers, so
// that loading many rows does it once.
void TFormLinkList::UpdateGridState()
{
    sgLinkList->setEnabled(sgLinkList->rowCount() > 0);
}

void TFormLinkList::SayNotAnswering() const
{
    // The model holds the path of the file, so the folder named in the message is its parent.
    SayConfigurationNotAnswering(model_.file().parent_path().string(), shareTimeLimit_);
}

// Returns true once the editor has been shown, whether the user saved or cancelled, and false when
// it was not opened.
bool ShowLinkList(const std::string& configurationFolder, QWidget* parent,
                  std::chrono::milliseconds shareTimeLimit)
{
    const std::filesystem::path file = LinksFile(configurationFolder);
    // Without a configuration folder the path would name the file system root; no ticker
    // reads a list from there, so the editor is not offered at all.
    std::optional<bool> exists = false;
    // With an empty folder no call is made: the outcome stays Answered and `exists` stays false,
    // which leads to the "Cannot open link file" message below.
    WaitOutcome outcome = WaitOutcome::Answered;
    if (!configurationFolder.empty()) {
        ShareCalls shares;
        exists = AwaitShare<bool>(
            shares, "links", parent, QStringLiteral("Opening the link list ..."),
            [file] { return LinkListModel(file).EnsureFile(); }, shareTimeLimit, &outcome);
    }
    // Both outcomes without an answer must return before `*exists` is read, since the optional
    // holds no value then. Cancelling is the user's own choice and gets no message.
    if (outcome == WaitOutcome::Cancelled)
        return false;
    if (outcome == WaitOutcome::NotAnswering) {
        SayConfigurationNotAnswering(configurationFolder, shareTimeLimit);
        return false;
    }
    if (!*exists) {
        CurrentPrompt().error(
            QStringLiteral("ERROR - Cannot open link file on (server) configuration folder\n\n"
                           "Current link file is : \n") +
            QString::fromStdString(file.string()));
        return false;
    }
    // The editor gets the same time limit, which applies anew to its reading and to each save.
    TFormLinkList editor(file, parent, shareTimeLimit);
    editor.exec();
    return true;
}

} // namespace veltrune::manager
