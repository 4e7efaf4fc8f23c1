// DriveMapper's window.
#include "drivemapper/mainForm.h"

#include "platform/prompt.h"
#include "platform/systemPaths.h"

#include <QGuiApplication>
#include <QIcon>
#include <QScreen>
#include <QToolButton>

// Resources of a static library are only linked in when something names them.
static void InitDriveMapperResources()
{
    // The macro declares a function of the global namespace, so this wrapper has to stay outside
    // the namespaces below.
    Q_INIT_RESOURCE(drivemapper);
}

namespace veltrune::drivemapper {

namespace {

// The captions double as the window's state: BitBtn1Click compares the button's text with kDeploy
// to choose between mapping and unmapping.
const QString kDeploy = QStringLiteral("Deploy");
const QString kUnDeploy = QStringLiteral("UnDeploy");

} // namespace

TForm1::TForm1(std::filesystem::path targetFolder, DriveMapping mapping, QWidget* parent)
    : QWidget(parent), targetFolder_(std::move(targetFolder)), mapping_(std::move(mapping))
{
    // Has to run before the icon is loaded from its ":/drivemapper" path.
    InitDriveMapperResources();
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("DriveMapper"));
    // CustomizeWindowHint drops the default decorations, which leaves the title and the close
    // button but no minimise or maximise button.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    setFixedSize(147, 137);

    BitBtn1 = new QToolButton(this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setText(kDeploy);
    BitBtn1->setIcon(QIcon(QStringLiteral(":/drivemapper/drive.png")));
    BitBtn1->setIconSize(QSize(48, 48));
    BitBtn1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    BitBtn1->setGeometry(25, 24, 97, 89);
    connect(BitBtn1, &QToolButton::clicked, this, &TForm1::BitBtn1Click);

    // Follows setFixedSize because rect() must have its final size. On a free area of 1920 by 1040
    // at the origin, (959, 519) less (73, 68) puts the corner at (886, 451). Without a screen the
    // position is left alone.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

std::filesystem::path TForm1::DefaultTargetFolder()
{
    return std::filesystem::path(ProgramFolder()) / "Applications";
}

void TForm1::BitBtn1Click()
{
    // Blocks further clicks until the work is done; both branches reach the call at the end that
    // enables the button again.
    BitBtn1->setEnabled(false);
    if (BitBtn1->text() == kDeploy) {
        const DriveMapping::Result result = mapping_.Map(targetFolder_);
        if (result.ok) {
            // Opened only once the mapping exists. The caption then changes whatever Open does,
            // since it reflects the mapping alone.
            mapping_.Open();
            BitBtn1->setText(kUnDeploy);
        } else {
            CurrentPrompt().error(QString::fromStdString(result.error));
        }
    } else {
        const DriveMapping::Result result = mapping_.Unmap(targetFolder_);
        if (result.ok)
            BitBtn1->setText(kDeploy);
        else
            CurrentPrompt().error(QString::fromStdString(result.error));
    }
    BitBtn1->setEnabled(true);
}

} // namespace veltrune::drivemapper
