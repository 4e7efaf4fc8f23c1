// A manager on a temporary news network: configServer.ini with slots 1 and 10 (and a slot 2
// whose folder is missing), a fixed clock and scripted message boxes.
#pragma once

#include "common/newsItem.h"
#include "manager/dataModule.h"
#include "manager/mainForm.h"
#include "manager/newsGrid.h"
#include "tests/support/newsFixture.h"
#include "tests/support/scriptedPrompt.h"
#include "tests/support/testSupport.h"

#include <gtest/gtest.h>
#include <memory>

namespace veltrune::manager::test {

// Item files as the manager saves them.
using veltrune::test::ItemFile;
using veltrune::test::WriteItem;

class ManagerTest : public testing::Test
{
protected:
    ManagerTest();

    // Waits until the window's looks at its folders (and the colour mode) have returned.
    void WaitForShares();
    // Selects the cbWorkDir entry `index` (0 is slot 1, 1 is slot 10) and reloads the list.
    void Choose(int index);
    int GridRows() const;
    // The text the grid shows in a cell, and over a column.
    QString GridCell(int row, int column) const;
    QString GridTitle(int column) const;

    veltrune::test::TempDir dir;
    veltrune::test::FixedClock clock;
    veltrune::test::ClockOverride clockOverride{clock};
    ScriptedPrompt prompt;
    std::filesystem::path one;
    std::filesystem::path ten;
    std::unique_ptr<Tdm> dm;
    std::unique_ptr<TFormMain> form;
};

// Each message as "kind [buttons] text", e.g. "warning [Yes/No] Delete it ?".
QStringList Boxes(const ScriptedPrompt& prompt);

// File contents and last-write time, to show that a file was left alone.
struct FileState
{
    explicit FileState(const std::filesystem::path& file);
    std::string text;
    std::filesystem::file_time_type time;
    bool operator==(const FileState&) const = default;
};

} // namespace veltrune::manager::test
