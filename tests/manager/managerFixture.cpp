// The manager test fixture.
#include "tests/manager/managerFixture.h"

#include <QComboBox>
#include <QTableView>
#include <QTest>

namespace veltrune::manager::test {

// Builds the temporary news network for the manager tests and gives them short ways to drive and
// read the main window. The constructor depends on its order: the folders come before the ini that
// names them, the ini before the data module that loads it, and the loaded data module before the
// window. Tests then pick a folder with Choose, read the grid through its model, and turn recorded
// prompts into comparable strings with Boxes.
ManagerTest::ManagerTest() : one(dir / "news one"), ten(dir / "news ten")
{
    std::filesystem::create_directories(one);
    std::filesystem::create_directories(ten);
    dir.write("configServer.ini", "[directories]\r\nconfiguration=" + (dir / "config").string() +
                                      "\r\ndir1Name=One\r\ndir1Path=" + one.string() +
                                      "\r\ndir2Name=Gone\r\ndir2Path=" + (dir / "gone").string() +
                                      "\r\ndir10Name=Ten\r\ndir10Path=" + ten.string() + "\r\n");
    dm = std::make_unique<Tdm>(dir.path().string());
    EXPECT_TRUE(dm->Load());
    form = std::make_unique<TFormMain>(*dm);
    WaitForShares();
}

void ManagerTest::WaitForShares()
{
    // qWaitFor runs the event loop while it polls and gives up after its timeout, so a look that
    // does not return fails the test instead of hanging it.
    EXPECT_TRUE(QTest::qWaitFor([this] { return !form->waitingForShares(); }));
}

void ManagerTest::Choose(int index)
{
    form->cbWorkDir->setCurrentIndex(index);
    // Called directly so that the list reloads even when `index` is already current, in which case
    // the combo box signals no change.
    form->cbWorkDirChange();
}

int ManagerTest::GridRows() const
{
    return form->sgNewsList->model()->rowCount();
}

QString ManagerTest::GridCell(int row, int column) const
{
    return form->sgNewsList->model()->index(row, column).data().toString();
}

QString ManagerTest::GridTitle(int column) const
{
    return form->sgNewsList->model()->headerData(column, Qt::Horizontal).toString();
}

QStringList Boxes(const ScriptedPrompt& prompt)
{
    using Kind = ScriptedPrompt::Kind;
    QStringList boxes;
    for (const ScriptedPrompt::Message& m : prompt.messages) {
        const QString kind = m.kind == Kind::Information    ? QStringLiteral("information")
                             : m.kind == Kind::Warning      ? QStringLiteral("warning")
                             : m.kind == Kind::Confirmation ? QStringLiteral("confirmation")
                                                            : QStringLiteral("error");
        const QString buttons = m.buttons == ScriptedPrompt::Buttons::Ok
                                    ? QStringLiteral("[OK]")
                                    : QStringLiteral("[Yes/No]");
        boxes << kind + ' ' + buttons + ' ' + m.text;
    }
    return boxes;
}

// The time is kept beside the text so that a rewrite with the same contents can still show as a
// change.
FileState::FileState(const std::filesystem::path& file)
    : text(veltrune::test::ReadFile(file)), time(std::filesystem::last_write_time(file))
{
}

} // namespace veltrune::manager::test
