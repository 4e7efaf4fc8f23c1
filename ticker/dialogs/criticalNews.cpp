// The breaking news window.
#include "ticker/dialogs/criticalNews.h"

#include "platform/prompt.h"
#include "platform/textCodec.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStringList>
#include <QStyle>

namespace veltrune::ticker {

namespace {

QString Text(const std::string& bytes)
{
    return DecodeText(bytes);
}

} // namespace

TFormCriticalNews::TFormCriticalNews(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormCriticalNews"));
    setWindowTitle(QStringLiteral("Breaking News"));
    setFont(QFont(QStringLiteral("Verdana"), 8));
    // The size is fixed because the child controls are placed by absolute coordinates and no
    // layout would rearrange them.
    setFixedSize(634, 448);
    setModal(false);

    GroupBox2 = new QGroupBox(QStringLiteral("Message"), this);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    GroupBox2->setGeometry(16, 16, 601, 369);

    // A plain text box: news text is never read as markup.
    MemoNews = new QPlainTextEdit(GroupBox2);
    MemoNews->setObjectName(QStringLiteral("MemoNews"));
    MemoNews->setGeometry(16, 24, 569, 329);
    MemoNews->setReadOnly(true);
    MemoNews->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MemoNews->setTabChangesFocus(true);

    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setGeometry(32, 399, 569, 33);
    btnOK->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
}

void TFormCriticalNews::ShowBreakingNews(std::vector<tCriticalNews> criticalNews)
{
    // The new list replaces the old one and is never appended to it. An empty collection therefore
    // also clears what the menu command could show, since popBreakingNewsClick goes by this count.
    criticalNews_ = std::move(criticalNews);
    if (criticalNews_.empty()) {
        hide();
        return;
    }
    // Filled here as well as from showEvent: when the window is already visible, show() raises no
    // show event and the items of the previous collection would stay on display.
    FillBreakingNews();
    // Over whatever the user works in, without taking the keyboard from it.
    ShowWithoutActivating();
}

void TFormCriticalNews::FillBreakingNews()
{
    // Cleared before the count is looked at, so an empty list leaves an empty box. The caption is
    // then left as it was.
    MemoNews->clear();
    const int count = criticalNewsCount();
    if (count <= 0)
        return;
    setWindowTitle(count == 1 ? QStringLiteral("Breaking News")
                              : QStringLiteral("Breaking News [Total %1 items]").arg(count));
    QStringList lines;
    for (int i = 0; i < count; ++i) {
        const tCriticalNews& news = criticalNews_[static_cast<std::size_t>(i)];
        // The number goes in first; the three texts are then substituted in a single pass, so a
        // folder name that happens to contain "%3" stays as it is and does not swallow the
        // submitter's name.
        lines << QStringLiteral("%1. [%2] by %3 on %4")
                     .arg(i + 1)
                     .arg(Text(news.folderName), Text(news.submitterName), Text(news.newsDate));
        lines << Text(news.message);
        // The empty string becomes a blank line after each message once the lines are joined.
        lines << QString();
    }
    MemoNews->setPlainText(lines.join(QLatin1Char('\n')));
}

void TFormCriticalNews::ShowWithoutActivating()
{
    // On X11 Qt then maps the window with _NET_WM_USER_TIME 0, which tells the window manager
    // not to give it the focus; it still accepts the focus when clicked.
    setAttribute(Qt::WA_ShowWithoutActivating, true);
    show();
    raise();
}

void TFormCriticalNews::ShowActivated()
{
    // The attribute stays set after a collection has shown the window, so it has to be cleared
    // before show(), or the user's own request would open it without the focus.
    setAttribute(Qt::WA_ShowWithoutActivating, false);
    show();
    raise();
    activateWindow();
}

void TFormCriticalNews::FormShow()
{
    FillBreakingNews();
}

bool TFormCriticalNews::FormCloseQuery()
{
    if (allowClose)
        return true;
    hide();
    return false;
}

void TFormCriticalNews::btnOKClick()
{
    hide();
}

void TFormCriticalNews::showEvent(QShowEvent* event)
{
    // Runs at every show, so a window the user moved and then hid comes back centred on the
    // primary screen.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = geometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    FormShow();
    QDialog::showEvent(event);
}

void TFormCriticalNews::closeEvent(QCloseEvent* event)
{
    // An ignored close event keeps the window alive; FormCloseQuery has already hidden it by then,
    // so it can be shown again.
    if (FormCloseQuery())
        QDialog::closeEvent(event);
    else
        event->ignore();
}

void popBreakingNewsClick(TFormCriticalNews& window)
{
    if (window.criticalNewsCount() <= 0) {
        CurrentPrompt().information(QStringLiteral("No breaking news available"));
        return;
    }
    window.ShowActivated();
}

} // namespace veltrune::ticker
