// The news properties window.
#include "ticker/dialogs/newsProperties.h"

#include "common/timestamp.h"
#include "platform/linkPolicy.h"
#include "platform/textCodec.h"
#include "ticker/news/openLinkThread.h"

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

// The width is that of the client area, while the two heights include the window frame.
// SetOuterHeight takes the frame off before it fixes the size.
constexpr int kClientWidth = 550;
constexpr int kShortHeight = 224;
constexpr int kTallHeight = 512;
// Title bar and borders of a standard frame, for the moments when the window manager has not
// told us the real ones (before the first show, or on a platform without frames).
constexpr int kAssumedFrameHeight = 32;

const QColor kCream(0xFF, 0xFB, 0xF0);

QString Text(const std::string& bytes)
{
    return DecodeText(bytes);
}

// The dialog has no layout, so the label has to be sized to its text here. The parent owns it.
QLabel* Caption(const QString& text, QWidget* parent, QPoint at)
{
    auto* label = new QLabel(text, parent);
    label->move(at);
    label->adjustSize();
    return label;
}

// The base colour is passed in because the boxes of the short form are cream, while those of the
// advanced part blend into the dialog's background.
QLineEdit* ReadOnlyBox(const QString& name, QWidget* parent, QRect geometry, const QColor& base)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setReadOnly(true);
    box->setGeometry(geometry);
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, base);
    box->setPalette(palette);
    return box;
}

// The opener runs on a thread of its own, so a slow desktop handler never blocks the window.
void OpenNewsLink(const std::string& link)
{
    OpenLinkInBackground(Text(link));
}

} // namespace

NewsPropertiesSnapshot TakePropertiesSnapshot(const std::vector<NewsRow>& rows)
{
    return NewsPropertiesSnapshot{rows};
}

int HitTestStrip(const std::vector<NewsRow>& rows, int stripX)
{
    for (std::size_t k = 0; k < rows.size(); ++k) {
        // Both comparisons are strict: a row from 100 to 180 is hit at 101 to 179 and missed at
        // 100 and at 180.
        if (rows[k].itemStartX < stripX && stripX < rows[k].itemEndX)
            return static_cast<int>(k);
    }
    return -1;
}

int FindClickedRow(const NewsPropertiesSnapshot& snapshot, ScrollingModel model, int lastMouseX,
                   int scrollOffset, int currentLine)
{
    if (model == ScrollingModel::Horizontal) {
        if (lastMouseX == -1)
            return -1;
        // The sum is formed in a wider type so that a large scroll offset cannot overflow int. A
        // sum that does not fit back into int counts as a miss.
        const long long stripX = static_cast<long long>(lastMouseX) + scrollOffset;
        if (stripX < INT_MIN || stripX > INT_MAX)
            return -1;
        return HitTestStrip(snapshot.rows, static_cast<int>(stripX));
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
    // Only a default: openLink is public and may be replaced after construction. An empty function
    // makes lbLinkClick do nothing.
    openLink = OpenNewsLink;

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
    // A QLabel has no clicked signal, so eventFilter picks the mouse release out of the label's
    // events.
    lbLink->installEventFilter(this);
    lbLinkTarget = new QLabel(this);
    lbLinkTarget->setObjectName(QStringLiteral("lbLinkTarget"));
    // The target comes from the news item, so it is shown literally and never interpreted as rich
    // text.
    lbLinkTarget->setTextFormat(Qt::PlainText);
    lbLinkTarget->setForegroundRole(QPalette::PlaceholderText);
    // right() is the last pixel inside the label, so adding 9 leaves a gap of 8. A label 70 wide
    // ends at 197; the target then starts at 206 and is 322 wide, ending at 528 in line with the
    // boxes above.
    const int targetLeft = lbLink->geometry().right() + 9;
    lbLinkTarget->setGeometry(targetLeft, 119, 528 - targetLeft, lbLink->height());

    btnPull = new QPushButton(QStringLiteral("Advanced >>"), this);
    btnPull->setObjectName(QStringLiteral("btnPull"));
    btnPull->setGeometry(338, 150, 100, 28);
    // Without this, Enter could press this button and unfold the form. OK keeps the automatic
    // default that a dialog gives its push buttons.
    btnPull->setAutoDefault(false);
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setGeometry(448, 150, 80, 28);
    connect(btnPull, &QPushButton::clicked, this, &TFormNewsProperties::btnPullClick);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);

    // Everything created from here on sits at y 198 or lower, below the initial client height of
    // 192, and so stays out of sight until btnPullClick enlarges the window.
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
    // Connected before the list has any items, which is why FillFromSnapshot blocks the signals
    // while it fills the list.
    connect(ListNews, &QListWidget::currentRowChanged, this, &TFormNewsProperties::ListNewsClick);

    // The window has no frame yet, so the assumed height is used: 224 - 32 leaves a client height
    // of 192.
    setFixedSize(kClientWidth, kShortHeight - kAssumedFrameHeight);
}

void TFormNewsProperties::FillDetails(int row)
{
    // An out-of-range row is shown as this default-built row instead of being used as an index. It
    // is static, so the reference taken below stays valid.
    static const NewsRow kNoRow;
    const NewsRow& r = row >= 0 && row < snapshot_.rowCount()
                           ? snapshot_.rows[static_cast<std::size_t>(row)]
                           : kNoRow;
    edNewsDate->setText(Text(r.newsDate));
    edSubmitterName->setText(Text(r.newsSubmitter));
    // Only the show time goes through ExpandTimestamp; the other two dates are displayed as they
    // stand in the row.
    edShowDateTime->setText(Text(ExpandTimestamp(r.newsShowDate)));
    edExpiredDateTime->setText(Text(r.newsExpiredDate));
    MemoNewsMessage->setPlainText(Text(r.newsText));
    edNewsSource->setText(Text(r.newsSource));
    // Setting the text leaves the cursor at its end, which would scroll a long value so that its
    // beginning is cut off.
    for (QLineEdit* box :
         {edNewsDate, edSubmitterName, edShowDateTime, edExpiredDateTime, edNewsSource})
        box->setCursorPosition(0);
    // The link is kept in its original bytes for openLink, because the label beside "Read More"
    // may hold only a shortened form of it.
    link_ = r.newsLink;
    lbLink->setVisible(!link_.empty());
    lbLinkTarget->setVisible(!link_.empty());
    const QString destination = LinkDestination(Text(link_));
    // Eliding in the middle keeps both the start and the end of a long destination readable. The
    // tooltips carry it in full.
    lbLinkTarget->setText(lbLinkTarget->fontMetrics().elidedText(destination, Qt::ElideMiddle,
                                                                 lbLinkTarget->width()));
    lbLink->setToolTip(destination);
    lbLinkTarget->setToolTip(destination);
}

void TFormNewsProperties::FillFromSnapshot(int row)
{
    FillDetails(row);
    {
        // Clearing and filling the list can change its current row, which would call ListNewsClick
        // and overwrite the details of the requested row. The inner block ends the blocking before
        // the user can select anything.
        const QSignalBlocker quiet(ListNews);
        ListNews->clear();
        // Items are added in snapshot order, so a list row is also a snapshot index; ListNewsClick
        // relies on that. The visible number is one higher: row 0 reads "1." and its text.
        for (int k = 0; k < snapshot_.rowCount(); ++k)
            ListNews->addItem(QString::number(k + 1) + '.' + Text(snapshot_.rows[k].newsText));
        ListNews->setCurrentRow(-1);
    }
    gbNewsList->setTitle(
        QStringLiteral("News List (Total : %1 news displayed)").arg(snapshot_.rowCount()));
}

void TFormNewsProperties::SetOuterHeight(int height)
{
    // The difference is zero while the frame is unknown. With a real frame of 37 pixels the tall
    // form gets a client height of 512 - 37 = 475; with the assumed one, 480.
    const int frame = frameGeometry().height() - geometry().height();
    setFixedSize(kClientWidth, height - (frame > 0 ? frame : kAssumedFrameHeight));
}

void TFormNewsProperties::btnPullClick()
{
    // The caption itself holds the state of the form, so this text must match the one set in the
    // constructor exactly. If they differ, the first click would shorten the window instead of
    // extending it.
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
    // With nothing selected the current row is -1. Ignoring it leaves the details on display,
    // where FillDetails would replace them with a default-built row.
    if (row >= 0)
        FillDetails(row);
}

bool TFormNewsProperties::eventFilter(QObject* watched, QEvent* event)
{
    // The cast is valid only because the event type has been tested first. Returning true ends the
    // handling of this release; everything else goes to the base class.
    if (watched == lbLink && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        lbLinkClick();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TFormNewsProperties::showEvent(QShowEvent* event)
{
    // Only the first show places the window, so a later one keeps the position the user gave it.
    // With the screen's centre at (959, 519) and a client area of 550 by 192, whose own centre is
    // (274, 95), it moves to (685, 424).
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
        // The form grows downwards by 288 pixels when extended, and the lift leaves more room for
        // that below.
        movedUp_ = true;
        move(pos() - QPoint(0, 100));
    }
    QDialog::changeEvent(event);
}

void ShowNewsProperties(const NewsPropertiesSnapshot& snapshot, int row, QWidget* owner)
{
    // Tested before the window is built, so the -1 that FindClickedRow returns for a miss can be
    // passed in directly.
    if (row < 0 || row >= snapshot.rowCount())
        return;
    // The window is a local object, destroyed on return even though it has a parent. exec() runs
    // its own event loop, and the window's copy of the snapshot keeps the rows unchanged
    // meanwhile.
    TFormNewsProperties window(snapshot, owner);
    window.FillFromSnapshot(row);
    window.exec();
}

} // namespace veltrune::ticker
