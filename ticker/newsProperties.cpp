// The news properties window.
#include "ticker/newsProperties.h"

#include "common/timestamp.h"
#include "platform/textCodec.h"
#include "ticker/linksMenu.h"

#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <climits>

namespace veltrune::ticker {

namespace {

// Copies the ticker's item columns into a snapshot, finds which item a click met, and shows that
// item's details in a modal dialog. A click goes through FindClickedRow to a row number, and
// ShowNewsProperties ignores a row outside the snapshot. The dialog reads its own snapshot, so
// later changes to the caller's columns do not reach an open window. FillFromSnapshot must run
// before the dialog is shown, since the constructor only builds empty widgets; afterwards choosing
// a list entry refills the same boxes through FillDetails.
constexpr int kClientWidth = 550;
// Outer heights, frame included. With the assumed 32-pixel frame the short form leaves 192 client
// pixels, which ends above the date boxes and the tips group, so they are cut off rather than
// hidden. The tall form leaves 480, enough for the news list that ends at 470.
constexpr int kShortHeight = 224;
constexpr int kTallHeight = 512;
// Title bar and borders of a standard frame, for the moments when the window manager has not
// told us the real ones (before the first show, or on a platform without frames).
constexpr int kAssumedFrameHeight = 32;

const QColor kCream(0xFF, 0xFB, 0xF0);

// Cuts or pads a copy of the column to exactly `rows` entries. For 3 rows, a column of 5 loses its
// last two and a column of 2 gains one default entry, so one row index fits each fitted column.
template <class T> std::vector<T> Fitted(const std::vector<T>& column, std::size_t rows)
{
    std::vector<T> copy(column.begin(), column.begin() + std::min(column.size(), rows));
    copy.resize(rows);
    return copy;
}

std::vector<int> Fitted(std::span<const int> column, std::size_t rows)
{
    std::vector<int> copy(column.begin(), column.begin() + std::min(column.size(), rows));
    copy.resize(rows);
    return copy;
}

// Returns a reference, so the fallback for a row outside the column must be static to outlive the
// call. The column itself must outlive the use of the result.
const std::string& Entry(const std::vector<std::string>& column, int row)
{
    static const std::string empty;
    return row >= 0 && row < static_cast<int>(column.size()) ? column[row] : empty;
}

QString Text(const std::string& bytes)
{
    return DecodeText(bytes);
}

// No layout manager places these labels, so each has to be sized to its text by hand. The parent
// widget owns the label and deletes it.
QLabel* Caption(const QString& text, QWidget* parent, QPoint at)
{
    auto* label = new QLabel(text, parent);
    label->move(at);
    label->adjustSize();
    return label;
}

QLineEdit* ReadOnlyBox(const QString& name, QWidget* parent, QRect geometry, const QColor& base)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setReadOnly(true);
    box->setGeometry(geometry);
    // Only the Base role changes, which is the background a line edit paints behind its text; the
    // other palette roles stay as they were.
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, base);
    box->setPalette(palette);
    return box;
}

// The links menu's opener runs on a thread of its own, so a slow desktop handler never blocks
// the window.
void OpenLinkInBackground(const std::string& link)
{
    LinksMenu::OpenLinkInBackground(Text(link));
}

} // namespace

// The file list decides how many rows there are, and the other columns are fitted to it. A shorter
// column therefore shows up as empty text or a zero position in its last rows, not as a bad index.
NewsPropertiesSnapshot TakePropertiesSnapshot(
    const std::vector<std::string>& newsFileList, const std::vector<std::string>& newsSourceList,
    const std::vector<std::string>& newsDateList, const std::vector<std::string>& newsPriorityList,
    const std::vector<std::string>& newsTextList, const std::vector<std::string>& newsLinkList,
    const std::vector<std::string>& newsSubmitterList,
    const std::vector<std::string>& newsShowDateList,
    const std::vector<std::string>& newsExpiredDateList,
    const std::vector<std::string>& newsWidthList, std::span<const int> itemStartX,
    std::span<const int> itemEndX)
{
    const std::size_t rows = newsFileList.size();
    NewsPropertiesSnapshot s;
    s.newsFileList = newsFileList;
    s.newsSourceList = Fitted(newsSourceList, rows);
    s.newsDateList = Fitted(newsDateList, rows);
    s.newsPriorityList = Fitted(newsPriorityList, rows);
    s.newsTextList = Fitted(newsTextList, rows);
    s.newsLinkList = Fitted(newsLinkList, rows);
    s.newsSubmitterList = Fitted(newsSubmitterList, rows);
    s.newsShowDateList = Fitted(newsShowDateList, rows);
    s.newsExpiredDateList = Fitted(newsExpiredDateList, rows);
    s.newsWidthList = Fitted(newsWidthList, rows);
    s.itemStartX = Fitted(itemStartX, rows);
    s.itemEndX = Fitted(itemEndX, rows);
    return s;
}

// Both bounds are exclusive: a piece from 100 to 200 is hit by 101 to 199. A row padded with start
// 0 and end 0 can never be hit. The result is the index of the first matching piece, or -1.
int HitTestStrip(std::span<const int> itemStartX, std::span<const int> itemEndX, int stripX)
{
    const std::size_t pieces = std::min(itemStartX.size(), itemEndX.size());
    for (std::size_t k = 0; k < pieces; ++k) {
        if (itemStartX[k] < stripX && stripX < itemEndX[k])
            return static_cast<int>(k);
    }
    return -1;
}

int FindClickedRow(const NewsPropertiesSnapshot& snapshot, ScrollingModel model, int lastMouseX,
                   int scrollOffset, int currentLine)
{
    if (model == ScrollingModel::Horizontal) {
        // The scroll engine stores -1 while the mouse is away from the bar, so there is no
        // position to test.
        if (lastMouseX == -1)
            return -1;
        // Added in 64 bits because the sum of two ints can overflow; a sum outside the int range
        // hits nothing. Mouse x 30 at offset 400 tests strip position 430.
        const long long stripX = static_cast<long long>(lastMouseX) + scrollOffset;
        if (stripX < INT_MIN || stripX > INT_MAX)
            return -1;
        return HitTestStrip(snapshot.itemStartX, snapshot.itemEndX, static_cast<int>(stripX));
    }
    // Past the last item the scroll engine shows the trailing gap, which is no row.
    const int row = currentLine - 1;
    return row >= 0 && row < snapshot.rowCount() ? row : -1;
}

TFormNewsProperties::TFormNewsProperties(NewsPropertiesSnapshot snapshot, QWidget* parent)
    : QDialog(parent), snapshot_(std::move(snapshot))
{
    setObjectName(QStringLiteral("FormNewsProperties"));
    setWindowTitle(QStringLiteral("News Properties"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFont(QFont(QStringLiteral("Verdana"), 8));
    // The default opener can be replaced through this member; lbLinkClick does nothing when it is
    // empty.
    openLink = OpenLinkInBackground;

    Caption(QStringLiteral("News Source :"), this, QPoint(16, 15));
    edNewsSource =
        ReadOnlyBox(QStringLiteral("edNewsSource"), this, QRect(128, 12, 400, 21), kCream);
    Caption(QStringLiteral("News Message :"), this, QPoint(16, 43));
    MemoNewsMessage = new QPlainTextEdit(this);
    MemoNewsMessage->setObjectName(QStringLiteral("MemoNewsMessage"));
    MemoNewsMessage->setReadOnly(true);
    MemoNewsMessage->setGeometry(128, 40, 400, 73);
    MemoNewsMessage->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette memoPalette = MemoNewsMessage->palette();
    memoPalette.setColor(QPalette::Base, kCream);
    MemoNewsMessage->setPalette(memoPalette);

    lbLink = new QLabel(QStringLiteral("Read More"), this);
    lbLink->setObjectName(QStringLiteral("lbLink"));
    lbLink->setTextFormat(Qt::PlainText);
    QFont linkFont = lbLink->font();
    linkFont.setUnderline(true);
    lbLink->setFont(linkFont);
    QPalette linkPalette = lbLink->palette();
    linkPalette.setColor(QPalette::WindowText, QColor(0, 0, 0x80));
    lbLink->setPalette(linkPalette);
    lbLink->setCursor(Qt::PointingHandCursor);
    lbLink->move(128, 119);
    lbLink->adjustSize();
    // A QLabel has no clicked signal for plain text, so eventFilter watches the label for the
    // mouse release.
    lbLink->installEventFilter(this);

    btnPull = new QPushButton(QStringLiteral("Advanced >>"), this);
    btnPull->setObjectName(QStringLiteral("btnPull"));
    btnPull->setGeometry(338, 150, 100, 28);
    // Push buttons in a QDialog are auto-default unless told otherwise; without this, Enter could
    // unfold the window instead of pressing OK.
    btnPull->setAutoDefault(false);
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setGeometry(448, 150, 80, 28);
    connect(btnPull, &QPushButton::clicked, this, &TFormNewsProperties::btnPullClick);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);

    // The boxes in the lower part take the dialog's own background colour, so they look like plain
    // text fields rather than the cream boxes above.
    const QColor dialogColour = palette().color(QPalette::Window);
    Caption(QStringLiteral("News Submitted :"), this, QPoint(16, 207));
    edNewsDate =
        ReadOnlyBox(QStringLiteral("edNewsDate"), this, QRect(128, 204, 170, 21), dialogColour);
    Caption(QStringLiteral("News Show Time :"), this, QPoint(16, 235));
    edShowDateTime =
        ReadOnlyBox(QStringLiteral("edShowDateTime"), this, QRect(128, 232, 170, 21), dialogColour);
    Caption(QStringLiteral("News Expired :"), this, QPoint(16, 263));
    edExpiredDateTime = ReadOnlyBox(QStringLiteral("edExpiredDateTime"), this,
                                    QRect(128, 260, 170, 21), dialogColour);
    Caption(QStringLiteral("Submitter Name :"), this, QPoint(16, 291));
    edSubmitterName = ReadOnlyBox(QStringLiteral("edSubmitterName"), this, QRect(128, 288, 170, 21),
                                  dialogColour);

    gbTips = new QGroupBox(QStringLiteral("Tips"), this);
    gbTips->setObjectName(QStringLiteral("gbTips"));
    gbTips->setGeometry(308, 198, 220, 112);
    MemoTips = new QPlainTextEdit(gbTips);
    MemoTips->setObjectName(QStringLiteral("MemoTips"));
    MemoTips->setReadOnly(true);
    MemoTips->setFrameStyle(QFrame::NoFrame);
    MemoTips->setGeometry(6, 20, 208, 86);
    MemoTips->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    MemoTips->viewport()->setAutoFillBackground(false);
    MemoTips->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    MemoTips->setPlainText(QStringLiteral("Date format is :\nYear-Month-Day\n\nTime Format is "
                                          ":\nHour-Minute-Second-Millisecond"));

    gbNewsList = new QGroupBox(QStringLiteral("News List"), this);
    gbNewsList->setObjectName(QStringLiteral("gbNewsList"));
    gbNewsList->setGeometry(16, 318, 512, 152);
    ListNews = new QListWidget(gbNewsList);
    ListNews->setObjectName(QStringLiteral("ListNews"));
    ListNews->setGeometry(10, 22, 492, 120);
    // The signal follows the current row, so moving through the list with the keyboard updates the
    // details as a mouse click does.
    connect(ListNews, &QListWidget::currentRowChanged, this, &TFormNewsProperties::ListNewsClick);

    // The real frame is unknown before the window is shown, so the assumed height is used until
    // btnPullClick sizes the window again.
    setFixedSize(kClientWidth, kShortHeight - kAssumedFrameHeight);
}

void TFormNewsProperties::FillDetails(int row)
{
    const auto& s = snapshot_;
    edNewsDate->setText(Text(Entry(s.newsDateList, row)));
    edSubmitterName->setText(Text(Entry(s.newsSubmitterList, row)));
    edShowDateTime->setText(Text(ExpandTimestamp(Entry(s.newsShowDateList, row))));
    edExpiredDateTime->setText(Text(Entry(s.newsExpiredDateList, row)));
    MemoNewsMessage->setPlainText(Text(Entry(s.newsTextList, row)));
    edNewsSource->setText(Text(Entry(s.newsSourceList, row)));
    // setText leaves the cursor at the end, which would scroll a long value to its tail; position
    // 0 shows its beginning.
    for (QLineEdit* box :
         {edNewsDate, edSubmitterName, edShowDateTime, edExpiredDateTime, edNewsSource})
        box->setCursorPosition(0);
    // Kept for lbLinkClick. The label always reads "Read More", so the address itself lives only
    // here, and an item without one hides the label.
    link_ = Entry(s.newsLinkList, row);
    lbLink->setVisible(!link_.empty());
}

void TFormNewsProperties::FillFromSnapshot(int row)
{
    FillDetails(row);
    {
        // Filling the list can change its current row, which would call ListNewsClick and replace
        // the details of the requested row. The blocker's scope ends once the list is complete.
        const QSignalBlocker quiet(ListNews);
        ListNews->clear();
        for (int k = 0; k < snapshot_.rowCount(); ++k)
            ListNews->addItem(QString::number(k + 1) + '.' + Text(snapshot_.newsTextList[k]));
        // currentRowChanged fires only on a change. With no current row, choosing any entry counts
        // as one, even the entry whose details are already shown.
        ListNews->setCurrentRow(-1);
    }
    gbNewsList->setTitle(
        QStringLiteral("News List (Total : %1 news displayed)").arg(snapshot_.rowCount()));
}

void TFormNewsProperties::SetOuterHeight(int height)
{
    // Zero while the window has no known frame. With a real frame of 30, an outer height of 224
    // gives a client height of 194.
    const int frame = frameGeometry().height() - geometry().height();
    setFixedSize(kClientWidth, height - (frame > 0 ? frame : kAssumedFrameHeight));
}

void TFormNewsProperties::btnPullClick()
{
    // The button's caption is the only record of whether the window is unfolded, so the text
    // compared here must match the one set in the constructor and below.
    if (btnPull->text() == QStringLiteral("Advanced >>")) {
        btnPull->setText(QStringLiteral("<< Simple"));
        SetOuterHeight(kTallHeight);
    } else {
        btnPull->setText(QStringLiteral("Advanced >>"));
        SetOuterHeight(kShortHeight);
    }
}

void TFormNewsProperties::lbLinkClick()
{
    if (!link_.empty() && openLink)
        openLink(link_);
}

void TFormNewsProperties::ListNewsClick()
{
    const int row = ListNews->currentRow();
    // Row -1 means that no entry is current; the details then stay as they are.
    if (row >= 0)
        FillDetails(row);
}

bool TFormNewsProperties::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lbLink && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        lbLinkClick();
        // A left release on the link is consumed here; all other events go on to the base class.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TFormNewsProperties::showEvent(QShowEvent* event)
{
    // Centres on the parent's screen at the first show only, so a later show keeps the window
    // where it was left. On an available area of 1920 by 1080 at the origin, a 550 by 192 window
    // moves to (685, 444).
    if (!centred_) {
        centred_ = true;
        if (QScreen* screen = parentWidget() ? parentWidget()->screen() : this->screen())
            move(screen->availableGeometry().center() - rect().center());
    }
    QDialog::showEvent(event);
}

void TFormNewsProperties::changeEvent(QEvent* event)
{
    // Only the first activation lifts the window; coming back to it later leaves it in place.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !movedUp_) {
        // Set before the move, so an activation change arriving during it cannot lift the window
        // twice.
        movedUp_ = true;
        move(pos() - QPoint(0, 100));
    }
    QDialog::changeEvent(event);
}

void ShowNewsProperties(const NewsPropertiesSnapshot& snapshot, int row, QWidget* owner)
{
    // Covers the -1 that FindClickedRow returns when no item was hit: no window opens.
    if (row < 0 || row >= snapshot.rowCount())
        return;
    TFormNewsProperties window(snapshot, owner);
    window.FillFromSnapshot(row);
    // Blocks until the window is closed, which is why the dialog can live on the stack.
    window.exec();
}

} // namespace veltrune::ticker
