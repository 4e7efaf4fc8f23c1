// DriveMapper's window, with drive V: in a temporary home folder.
#include "drivemapper/mainForm.h"
#include "platform/linkOpener.h"
#include "tests/support/scriptedPrompt.h"
#include "tests/support/testDoubles.h"
#include "tests/support/testSupport.h"
#include "tests/support/windowChecks.h"

#include <QToolButton>
#include <gtest/gtest.h>
#include <set>

using namespace veltrune;
using veltrune::drivemapper::TForm1;
using veltrune::test::FileNames;
using veltrune::test::ReadFile;
using veltrune::test::SaveScreenshot;
using veltrune::test::TempDir;
namespace fs = std::filesystem;

namespace {

// Notes whether the button was usable while the drive was being opened.
class ProbingLinkOpener final : public LinkOpener
{
public:
    // Runs in the middle of the click handler, so it sees the button as it is at that moment. It
    // reports success, and the form goes on as if the drive had been opened.
    bool open(const QString& target) override
    {
        opened << target;
        buttonEnabledWhileOpening = button && button->isEnabled();
        return true;
    }
    // Targets pile up in the order of the calls until a test clears them.
    QStringList opened;
    // Points into the form made last and does not own it. Once that form is gone, MakeForm has to
    // run again before the next open.
    const QToolButton* button = nullptr;
    // Starts as true so that a test expecting false also fails when open was not called at all.
    bool buttonEnabledWhileOpening = true;
};

// A temporary home folder, a program folder whose name a shell would act upon, and the seams.
class DriveMapperWindow : public testing::Test
{
protected:
    // HOME has to be changed before a form is made, because the tests expect the drive as V inside
    // the temporary home folder.
    void SetUp() override
    {
        previousHome_ = qgetenv("HOME");
        qputenv("HOME", QByteArray::fromStdString(home_.path().string()));
        // Pasted into a shell command, this name would break the quoting and could run touch,
        // leaving a file called ran.
        program_ = home_ / "Program Files \"Q\" $HOME; touch ran & 'x'";
        target_ = program_ / "Applications";
        fs::create_directories(target_);
        previousDir_ = fs::current_path();
        // Such a file would land in the current folder. With the home folder as the current one,
        // the listing at the end of the first test would show it.
        fs::current_path(home_.path());
    }
    void TearDown() override
    {
        // Runs before the fixture's members are destroyed, so the process has left the temporary
        // folder by the time that folder's object goes.
        fs::current_path(previousDir_);
        qputenv("HOME", previousHome_);
    }

    // Call this after SetUp, once the target folder and HOME are in place. It also points the
    // opener at the new form's button, which a form built by hand would not do.
    std::unique_ptr<TForm1> MakeForm()
    {
        auto form = std::make_unique<TForm1>(target_, DriveMapping::ForDriveV());
        opener_.button = form->BitBtn1;
        return form;
    }
    fs::path drive() const { return home_ / "V"; }

    TempDir home_;
    fs::path program_;
    fs::path target_;
    ProbingLinkOpener opener_;
    // Declared after opener_, so it is destroyed first and the replacement ends while the opener
    // still exists.
    ScopedReplacement<LinkOpener> installedOpener_{opener_};
    ScriptedPrompt prompt_;

private:
    QByteArray previousHome_;
    fs::path previousDir_;
};

TEST_F(DriveMapperWindow, DeployMapsAndOpensTheDriveUnDeployRemovesIt)
{
    auto form = MakeForm();
    ASSERT_EQ(form->BitBtn1->text(), "Deploy");

    form->BitBtn1->click();
    // The drive is a symbolic link, and reading it compares the stored target itself.
    EXPECT_EQ(fs::read_symlink(drive()), target_);
    EXPECT_EQ(opener_.opened, QStringList{QString::fromStdString(drive().string())});
    // The button must be off while the drive opens, which keeps a second click out, and on again
    // afterwards.
    EXPECT_FALSE(opener_.buttonEnabledWhileOpening);
    EXPECT_EQ(form->BitBtn1->text(), "UnDeploy");
    EXPECT_TRUE(form->BitBtn1->isEnabled());

    form->BitBtn1->click();
    // The link itself is checked. A plain exists() follows links and would also say no for a link
    // whose target is gone.
    EXPECT_FALSE(fs::exists(fs::symlink_status(drive())));
    // Removing the drive must take away the link and not the folder behind it.
    EXPECT_TRUE(fs::is_directory(target_));
    EXPECT_EQ(form->BitBtn1->text(), "Deploy");
    EXPECT_TRUE(form->BitBtn1->isEnabled());

    EXPECT_TRUE(prompt_.messages.isEmpty());
    // No batch file or anything a command would have left behind.
    EXPECT_EQ(FileNames(home_.path()), std::set<std::string>{program_.filename().string()});
    EXPECT_EQ(FileNames(program_), std::set<std::string>{"Applications"});
}

TEST_F(DriveMapperWindow, StartWhileMappedShowsDeployAndDeployingAgainSucceeds)
{
    // The link is there before the form is. The form still starts with Deploy, and a click with
    // the right link already in place counts as a success and opens the drive.
    fs::create_directory_symlink(target_, drive());
    auto form = MakeForm();
    EXPECT_EQ(form->BitBtn1->text(), "Deploy");
    form->BitBtn1->click();
    EXPECT_EQ(form->BitBtn1->text(), "UnDeploy");
    EXPECT_EQ(fs::read_symlink(drive()), target_);
    EXPECT_EQ(opener_.opened.size(), 1);
    EXPECT_TRUE(prompt_.messages.isEmpty());
}

TEST_F(DriveMapperWindow, FailedDeployShowsAnErrorAndChangesNothing)
{
    struct Case
    {
        const char* what;
        // Puts the obstacle in place after the reset at the top of each round.
        std::function<void()> make;
        // Confirms that what stood at V, or its absence, is as it was before the click.
        std::function<void()> check;
    };
    const std::vector<Case> cases{
        {"missing Applications", [&] { fs::remove(target_); },
         [&] { EXPECT_FALSE(fs::exists(fs::symlink_status(drive()))); }},
        {"folder V",
         [&] {
             fs::create_directory(drive());
             home_.write("V/mine.txt", "mine");
         },
         [&] { EXPECT_EQ(ReadFile(drive() / "mine.txt"), "mine"); }},
        {"file V", [&] { home_.write("V", "file"); },
         [&] { EXPECT_EQ(ReadFile(drive()), "file"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The first case deletes this folder, so it has to be made again for the others. With V
        // removed and both recorders emptied as well, each round starts from the same state and
        // can count its own single error.
        fs::create_directories(target_);
        fs::remove_all(drive());
        prompt_.clear();
        opener_.opened.clear();
        c.make();

        // A new form per round starts with the caption Deploy, so the click is a deploy each time.
        auto form = MakeForm();
        form->BitBtn1->click();
        EXPECT_EQ(prompt_.texts(ScriptedPrompt::Kind::Error).size(), 1);
        // value(0) gives an empty string when there was no message, so the check fails instead of
        // reading past the end.
        EXPECT_TRUE(prompt_.texts().value(0).startsWith("ERROR - Cannot map drive V:"));
        EXPECT_EQ(form->BitBtn1->text(), "Deploy");
        EXPECT_TRUE(form->BitBtn1->isEnabled());
        // After a failed mapping the drive is not opened.
        EXPECT_TRUE(opener_.opened.isEmpty());
        c.check();
    }
}

TEST_F(DriveMapperWindow, FailedUnDeployKeepsTheCaptionAndWhatStandsAtV)
{
    auto form = MakeForm();
    form->BitBtn1->click();
    ASSERT_EQ(form->BitBtn1->text(), "UnDeploy");
    // Someone replaced the link with a real folder meanwhile.
    fs::remove(drive());
    home_.write("V/mine.txt", "mine");

    // The caption is UnDeploy, so this click tries to remove the drive. V is now a folder with a
    // file in it, and just a link may be taken away.
    form->BitBtn1->click();
    EXPECT_EQ(prompt_.texts(ScriptedPrompt::Kind::Error).size(), 1);
    EXPECT_TRUE(prompt_.texts().value(0).startsWith("ERROR - Cannot remove drive V:"));
    // The caption changes only after success, so the user can clear the obstacle and click again.
    EXPECT_EQ(form->BitBtn1->text(), "UnDeploy");
    EXPECT_TRUE(form->BitBtn1->isEnabled());
    EXPECT_EQ(ReadFile(drive() / "mine.txt"), "mine");
}

TEST_F(DriveMapperWindow, WindowHasItsFixedLayout)
{
    auto form = MakeForm();
    form->show();
    EXPECT_EQ(form->windowTitle(), "DriveMapper");
    EXPECT_EQ(form->size(), QSize(147, 137));
    // Equal minimum and maximum sizes are what make the window impossible to resize.
    EXPECT_EQ(form->minimumSize(), form->maximumSize());
    EXPECT_EQ(form->font().family(), "Tahoma");
    EXPECT_EQ(form->font().pointSize(), 8);
    EXPECT_FALSE(form->windowFlags() &
                 (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(form->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(form->BitBtn1->size(), QSize(97, 89));
    EXPECT_TRUE(form->rect().contains(form->BitBtn1->geometry()));
    EXPECT_FALSE(form->BitBtn1->icon().isNull());

    // The caption is set directly, without mapping a drive. The wanted size must stay within the
    // button's 97 by 89 for both texts, or the longer one would be cut off.
    for (const char* caption : {"Deploy", "UnDeploy"}) {
        form->BitBtn1->setText(caption);
        EXPECT_LE(form->BitBtn1->sizeHint().width(), 97) << caption;
        EXPECT_LE(form->BitBtn1->sizeHint().height(), 89) << caption;
        SaveScreenshot(*form, QStringLiteral("drivemapper-") + caption + QStringLiteral(".png"));
    }
}

} // namespace
