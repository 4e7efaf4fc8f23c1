// The working-directory list: the news folder slots of configServer.ini, each offered in the
// drop-down list once its folder is found to exist. A folder on a share may not answer at all,
// so each is looked at off the UI thread: the window opens at once, a folder that answers
// appears when it does, and one that has not answered within the time limit is shown as not
// answering (and cannot be chosen) until it does.
#pragma once

#include "common/serverConfig.h"

#include <QObject>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

class QComboBox;

namespace veltrune::manager {

class ShareCalls;

class WorkDirList : public QObject
{
    Q_OBJECT

public:
    WorkDirList(QComboBox& cbWorkDir, ShareCalls& shares, std::chrono::milliseconds timeLimit,
                QObject* parent = nullptr);

    // Reads the slots and starts looking at their folders; the list is empty until they answer.
    void Load(const IniLayers& serverConfig);
    // The folder of the selected entry; empty when none is selected, or it does not answer.
    std::string SelectedPath() const;

    // What the entry of a slot that does not answer says after its name.
    static constexpr const char* kNotAnswering = " (not answering)";

private:
    enum class State
    {
        Checking,
        Present,
        Missing,
        NotAnswering,
    };
    struct Slot
    {
        SlotEntry entry;
        State state = State::Checking;
    };

    void Answered(int slot, bool exists);
    void Overdue(int slot);
    // Adds, changes or removes the slot's entry as its state says, keeping slot order and the
    // entry that is selected.
    void ShowSlot(const Slot& slot);
    Slot* Find(int slot);
    const Slot* Find(int slot) const;

    QComboBox& cbWorkDir_;
    ShareCalls& shares_;
    std::chrono::milliseconds timeLimit_;
    std::vector<Slot> slots_;
};

} // namespace veltrune::manager
