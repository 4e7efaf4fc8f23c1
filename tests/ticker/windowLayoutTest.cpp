// Layout of the settings dialog and the news properties window: every control lies inside its
// parent, siblings do not overlap, and captions fit their controls. With
// VELTRUNE_SCREENSHOT_DIR set, the windows are also saved there as pictures.
#include "tests/support/testSupport.h"
#include "ticker/newsProperties.h"
#include "ticker/settingsForm.h"

#include <QAbstractButton>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>
#include <gtest/gtest.h>

using namespace veltrune::ticker;

namespace {

// Pairs of sibling names that overlap by design: a picture over its "NO IMAGE" text, and the
// priority previews over the right part of the global one.
bool MayOverlap(const QWidget* a, const QWidget* b)
{
    const QString x = a->objectName(), y = b->objectName();
    const auto pair = [&](const QString& p, const QString& q) {
        return (x.startsWith(p) && y.startsWith(q)) || (x.startsWith(q) && y.startsWith(p));
    };
    return pair("iSeparator", "lbNoImage") || pair("iPrevGlobal", "iPrev");
}

void CheckLayout(const QWidget* parent, const std::string& window)
{
    const QList<QWidget*> children = parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    std::vector<const QWidget*> shown;
    for (const QWidget* child : children) {
        // Controls wholly below the bottom edge are the tall form's, uncovered by "Advanced >>".
        if (child->isWindow() || !child->isVisibleTo(parent) || child->y() >= parent->height())
            continue;
        shown.push_back(child);
        const std::string name = window + "/" + child->objectName().toStdString() + " (" +
                                 child->metaObject()->className() + ")";
        EXPECT_TRUE(parent->rect().contains(child->geometry())) << name << " is cut off";
        // Push buttons have a style minimum wider than a "..." caption needs; the text is
        // what must fit.
        if (const auto* button = qobject_cast<const QPushButton*>(child)) {
            EXPECT_GE(child->width(), button->fontMetrics().horizontalAdvance(button->text()) + 8)
                << name << " caption";
        } else if (const auto* box = qobject_cast<const QAbstractButton*>(child)) {
            EXPECT_GE(child->width(), box->sizeHint().width()) << name << " caption";
        }
        const auto* label = qobject_cast<const QLabel*>(child);
        if (label && label->pixmap().isNull()) {
            EXPECT_GE(child->width(), label->sizeHint().width()) << name << " caption";
        }
        // Only containers of our own; the inner parts of Qt's controls are Qt's business.
        const QString kind = child->metaObject()->className();
        if (kind == "QGroupBox" || kind == "QFrame")
            CheckLayout(child, window);
    }
    for (std::size_t i = 0; i < shown.size(); ++i) {
        for (std::size_t j = i + 1; j < shown.size(); ++j) {
            if (!MayOverlap(shown[i], shown[j])) {
                EXPECT_FALSE(shown[i]->geometry().intersects(shown[j]->geometry()))
                    << window << ": " << shown[i]->objectName().toStdString() << " / "
                    << shown[j]->objectName().toStdString();
            }
        }
    }
}

void Save(QWidget& w, const QString& name)
{
    const QString folder = qEnvironmentVariable("VELTRUNE_SCREENSHOT_DIR");
    if (!folder.isEmpty())
        w.grab().save(QDir(folder).filePath(name));
}

TEST(WindowLayout, SettingsPagesHoldTheirControlsWithoutOverlap)
{
    veltrune::test::TempDir dir;
    Tdm dm(dir.path().string());
    dm.config.programFolder = dir.path().string() + "/";
    dm.config.tickerIniFile = (dir / "configTicker.ini").string();
    dm.config.fontName = "Verdana";
    dm.config.fontSize = 14;
    dm.config.letterCase = "byposter";
    dm.config.showOfflineNews = 1;
    dm.config.showOfflineNewsText = "{ Offline News }";
    dm.config.lbc_p1 = 255;
    dm.config.lbc_p3 = 65535;
    TFormSettings d(dm, {});
    d.show();
    for (int page = 0; page < d.PageControl->count(); ++page) {
        d.PageControl->setCurrentIndex(page);
        CheckLayout(&d, "settings page " + std::to_string(page));
        CheckLayout(d.PageControl->currentWidget(), "settings page " + std::to_string(page));
        Save(d, QStringLiteral("settings-page%1.png").arg(page));
    }
}

TEST(WindowLayout, PropertiesFormsHoldTheirControlsWithoutOverlap)
{
    NewsPropertiesSnapshot s;
    s.rows.resize(2);
    s.rows[0].newsFile = "a.txt";
    s.rows[0].newsSource = "Office";
    s.rows[0].newsDate = "2026-03-14|09:30:00:125";
    s.rows[0].newsText = "Fire drill at noon in every building";
    s.rows[0].newsLink = "http://intranet";
    s.rows[0].newsSubmitter = "administrator";
    s.rows[0].newsShowDate = "20260314093000125";
    s.rows[0].newsExpiredDate = "2026-03-20|00:00:00:000";
    s.rows[1].newsFile = "b.txt";
    s.rows[1].newsSource = "Sales";
    s.rows[1].newsDate = "2026-03-13|08:00:00:000";
    s.rows[1].newsText = "Sales up";
    s.rows[1].newsSubmitter = "bob";
    s.rows[1].newsShowDate = "20260313080000000";
    s.rows[1].newsExpiredDate = "2026-04-01|12:00:00:000";
    TFormNewsProperties w(s);
    w.FillFromSnapshot(0);
    w.show();
    CheckLayout(&w, "properties short");
    Save(w, QStringLiteral("properties-short.png"));
    w.btnPullClick();
    CheckLayout(&w, "properties tall");
    Save(w, QStringLiteral("properties-tall.png"));
}

} // namespace
