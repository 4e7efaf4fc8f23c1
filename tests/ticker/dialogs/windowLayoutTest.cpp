// Layout of the settings dialog and the news properties window: every control lies inside its
// parent, siblings do not overlap, and captions fit their controls. With
// VELTRUNE_SCREENSHOT_DIR set, the windows are also saved there as pictures.
#include "tests/support/testSupport.h"
#include "tests/support/windowChecks.h"
#include "ticker/dialogs/newsProperties.h"
#include "ticker/dialogs/settingsForm.h"

#include <QTabWidget>
#include <gtest/gtest.h>

using namespace veltrune::ticker;
using veltrune::test::ExpectLaidOut;
using veltrune::test::SaveScreenshot;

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
        ExpectLaidOut(&d, "settings page " + std::to_string(page), MayOverlap);
        ExpectLaidOut(d.PageControl->currentWidget(), "settings page " + std::to_string(page),
                      MayOverlap);
        SaveScreenshot(d, QStringLiteral("settings-page%1.png").arg(page));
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
    ExpectLaidOut(&w, "properties short", MayOverlap);
    SaveScreenshot(w, QStringLiteral("properties-short.png"));
    w.btnPullClick();
    ExpectLaidOut(&w, "properties tall", MayOverlap);
    SaveScreenshot(w, QStringLiteral("properties-tall.png"));
}

} // namespace
