// The about box, and how the manager's dialogs look.
#include "common/version.h"
#include "manager/aboutBox.h"
#include "manager/backColor.h"
#include "manager/linkListForm.h"
#include "tests/support/testSupport.h"
#include "tests/support/windowChecks.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <gtest/gtest.h>

using namespace veltrune;
using namespace veltrune::manager;
using veltrune::test::ExpectLaidOut;
using veltrune::test::SaveScreenshot;
using veltrune::test::TempDir;

namespace {

TEST(AboutBox, ShowsTheBannerAndProductDetails)
{
    TFormAbout about;
    about.show();
    EXPECT_EQ(about.windowTitle(), "About");
    EXPECT_EQ(about.size(), QSize(504, 384));
    // Equal minimum and maximum sizes are what stop a Qt window from being resized, so the 504 by
    // 384 checked above is the only size it can take.
    EXPECT_EQ(about.minimumSize(), about.maximumSize());
    // A picture that fails to load leaves a null pixmap and raises no error, so a missing banner
    // would otherwise show only as blank space.
    EXPECT_FALSE(about.imgBanner->pixmap().isNull());
    EXPECT_EQ(about.imgBanner->size(), QSize(500, 150));
    EXPECT_EQ(about.lbProductDetails->text(), "Product Details :");
    EXPECT_TRUE(about.MemoProduct->isReadOnly());
    const QStringList lines = about.MemoProduct->toPlainText().split(QLatin1Char('\n'));
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines[0], "Veltrune Ticker Manager");
    EXPECT_EQ(lines[1], QStringLiteral("Version 1.3"));
    // This line follows kVersion, while the one before it is compared with a fixed literal. A new
    // package version needs no change here, but a new product version does.
    EXPECT_EQ(lines[2], QStringLiteral("Package version ") + QLatin1String(kVersion));
    EXPECT_TRUE(about.btnOK->isDefault());
    ExpectLaidOut(&about, "about");
    SaveScreenshot(about, QStringLiteral("manager-about.png"));

    about.btnOK->click();
    EXPECT_FALSE(about.isVisible());
}

TEST(ManagerDialogs, LinkEditorAndColourGroupFitTheirText)
{
    TempDir dir;
    const auto file = dir.write(
        "links.ini", "[links]\r\nlinkName1=Template/Example form\r\nlinkURL1=https://example.com/"
                     "a/rather/long/address/that/runs/on/and/on/index.html\r\n");
    TFormLinkList editor(file);
    editor.show();
    EXPECT_EQ(editor.windowTitle(), "Link List");
    EXPECT_EQ(editor.size(), QSize(632, 450));
    // The two columns take 240 + 386 = 626 of the window's 632 pixels.
    EXPECT_EQ(editor.sgLinkList->columnWidth(0), 240);
    EXPECT_EQ(editor.sgLinkList->columnWidth(1), 386);
    EXPECT_EQ(editor.sgLinkList->rowHeight(0), 16);
    for (QPushButton* button :
         {editor.btnAddLink, editor.btnDeleteLink, editor.btnOK, editor.btnCancel}) {
        // The size hint is worked out from the caption and the font in use, so a button narrower
        // than its hint could cut its text.
        EXPECT_GE(button->width(), button->sizeHint().width())
            << button->objectName().toStdString();
    }
    SaveScreenshot(editor, QStringLiteral("manager-links.png"));

    TBackColorGroup group;
    // The folder holds no backcolor.ini, so the group is loaded from a missing file; only the
    // widths of its six buttons matter here.
    group.LoadColorMode(dir / "backcolor.ini");
    // Nothing else sizes this parentless group, so it takes its hinted size before the buttons are
    // measured.
    group.adjustSize();
    group.show();
    for (int i = 0; i < 6; ++i)
        EXPECT_GE(group.item(i)->width(), group.item(i)->sizeHint().width());
    SaveScreenshot(group, QStringLiteral("manager-backcolor.png"));
}

} // namespace
