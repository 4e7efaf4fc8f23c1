// Checks on how a window is laid out, and screenshots of it.
#include "tests/support/windowChecks.h"

#include <QAbstractButton>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <gtest/gtest.h>
#include <vector>

namespace veltrune::test {

namespace {

// Push buttons have a style minimum wider than a "..." caption needs; the text is what must
// fit. Pictures have no caption.
void ExpectCaptionFits(const QWidget* child, const std::string& name)
{
    if (const auto* button = qobject_cast<const QPushButton*>(child)) {
        EXPECT_GE(child->width(), button->fontMetrics().horizontalAdvance(button->text()) + 8)
            << name << " caption";
    } else if (const auto* box = qobject_cast<const QAbstractButton*>(child)) {
        EXPECT_GE(child->width(), box->sizeHint().width()) << name << " caption";
    }
    // A word-wrapped caption fits when the lines it takes at its width fit its height; the width
    // of its size hint is only where Qt would like to wrap it (a pixel wider on Qt 6.8 than 6.4).
    const auto* label = qobject_cast<const QLabel*>(child);
    if (label && label->pixmap().isNull()) {
        if (label->wordWrap())
            EXPECT_GE(child->height(), label->heightForWidth(child->width())) << name << " caption";
        else
            EXPECT_GE(child->width(), label->sizeHint().width()) << name << " caption";
    }
}

} // namespace

void ExpectLaidOut(const QWidget* parent, const std::string& window,
                   const OverlapAllowed& mayOverlap)
{
    const QList<QWidget*> children = parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    std::vector<const QWidget*> shown;
    for (const QWidget* child : children) {
        // Controls wholly below the bottom edge belong to a tall form that shows them on demand
        // (the news properties' "Advanced >>").
        if (child->isWindow() || !child->isVisibleTo(parent) || child->y() >= parent->height())
            continue;
        shown.push_back(child);
        const std::string name = window + "/" + child->objectName().toStdString() + " (" +
                                 child->metaObject()->className() + ")";
        EXPECT_TRUE(parent->rect().contains(child->geometry())) << name << " is cut off";
        ExpectCaptionFits(child, name);
        // Only containers of our own; the inner parts of Qt's controls are Qt's business.
        const QString kind = child->metaObject()->className();
        if (kind == "QGroupBox" || kind == "QFrame")
            ExpectLaidOut(child, window, mayOverlap);
    }
    for (std::size_t i = 0; i < shown.size(); ++i) {
        for (std::size_t j = i + 1; j < shown.size(); ++j) {
            if (mayOverlap && mayOverlap(shown[i], shown[j]))
                continue;
            EXPECT_FALSE(shown[i]->geometry().intersects(shown[j]->geometry()))
                << window << ": " << shown[i]->objectName().toStdString() << " / "
                << shown[j]->objectName().toStdString();
        }
    }
}

void SaveScreenshot(QWidget& widget, const QString& fileName)
{
    const QImage shot = widget.grab().toImage();
    EXPECT_FALSE(shot.isNull()) << fileName.toStdString();
    const QString folder = qEnvironmentVariable("VELTRUNE_SCREENSHOT_DIR");
    if (!folder.isEmpty()) {
        QDir().mkpath(folder);
        shot.save(QDir(folder).filePath(fileName));
    }
}

} // namespace veltrune::test
