// The working-directory list.
#include "manager/workDirList.h"

#include "manager/shareCalls.h"
#include "platform/logging.h"
#include "platform/textCodec.h"

#include <QComboBox>
#include <QStandardItemModel>
#include <algorithm>

namespace veltrune::manager {

namespace {

// Keeps a drop-down list in step with the configured news folders while their existence is checked
// on other threads. Load puts every slot in the Checking state and starts one call per slot
// through ShareCalls; Answered and Overdue then set the state, and ShowSlot brings the entry in
// line with it. The slot number ties it all together: it forms the call's key, is stored as the
// entry's item data, and is what Find searches for.
std::string CheckKey(int slot)
{
    return "folder " + std::to_string(slot);
}

} // namespace

WorkDirList::WorkDirList(QComboBox& cbWorkDir, ShareCalls& shares,
                         std::chrono::milliseconds timeLimit, QObject* parent)
    : QObject(parent), cbWorkDir_(cbWorkDir), shares_(shares), timeLimit_(timeLimit)
{
}

void WorkDirList::Load(const IniLayers& serverConfig)
{
    cbWorkDir_.clear();
    slots_.clear();
    for (SlotEntry& entry : ManagerFolderList(serverConfig))
        slots_.push_back({std::move(entry), State::Checking});
    for (const Slot& slot : slots_) {
        const int number = slot.entry.slot;
        // Copied for the worker thread, which may still be running after another Load has rebuilt
        // `slots_`.
        const std::filesystem::path path = slot.entry.path;
        shares_.Start(
            CheckKey(number),
            [this, number, path]() -> ShareCalls::Delivery {
                std::error_code error;
                // This is the call that may block. A failure gives false, so a folder that answers
                // with an error is treated as missing.
                const bool exists = std::filesystem::is_directory(path, error);
                // The worker itself never touches the list; only this delivery does, on the thread
                // of the ShareCalls object.
                return [this, number, exists] { Answered(number, exists); };
            },
            timeLimit_, [this, number] { Overdue(number); });
    }
    cbWorkDir_.setCurrentIndex(-1);
}

std::string WorkDirList::SelectedPath() const
{
    if (cbWorkDir_.currentIndex() < 0)
        return {};
    const Slot* slot = Find(cbWorkDir_.currentData().toInt());
    // An entry can stay selected after its folder stops answering, so the state is checked as well
    // as the selection.
    return slot && slot->state == State::Present ? slot->entry.path : std::string();
}

void WorkDirList::Answered(int number, bool exists)
{
    // Find gives null when a later Load no longer has this slot, and the answer is then dropped.
    if (Slot* slot = Find(number)) {
        if (slot->state == State::NotAnswering) {
            qCInfo(lcManager) << "news folder" << QString::fromStdString(slot->entry.path)
                              << "answers again";
        }
        // A late answer replaces NotAnswering, which enables the entry or, for a missing folder,
        // removes it.
        slot->state = exists ? State::Present : State::Missing;
        ShowSlot(*slot);
    }
}

void WorkDirList::Overdue(int number)
{
    if (Slot* slot = Find(number)) {
        qCWarning(lcManager) << "news folder" << QString::fromStdString(slot->entry.path)
                             << "does not answer within" << timeLimit_.count() << "ms";
        slot->state = State::NotAnswering;
        ShowSlot(*slot);
    }
}

void WorkDirList::ShowSlot(const Slot& slot)
{
    const int number = slot.entry.slot;
    int index = cbWorkDir_.findData(number);
    if (slot.state != State::Present && slot.state != State::NotAnswering) {
        if (index >= 0)
            cbWorkDir_.removeItem(index);
        return;
    }
    QString text = DecodeText(slot.entry.text);
    if (slot.state == State::NotAnswering)
        text += QLatin1String(kNotAnswering);
    if (index < 0) {
        // Slot order: before the first entry of a higher slot. Inserting keeps the selection on
        // the entry it was on.
        index = 0;
        // With slots 1 and 4 listed, slot 3 stops at index 1 and goes between them.
        while (index < cbWorkDir_.count() && cbWorkDir_.itemData(index).toInt() < number)
            ++index;
        const int selected = cbWorkDir_.currentIndex();
        cbWorkDir_.insertItem(index, text, number);
        // A combo box makes the first item put into an empty list current, so the empty selection
        // has to be restored.
        if (selected < 0)
            cbWorkDir_.setCurrentIndex(-1);
    } else {
        cbWorkDir_.setItemText(index, text);
    }
    // An entry that does not answer stays visible but cannot be picked. Items can only be disabled
    // through the standard item model, hence the cast.
    if (auto* model = qobject_cast<QStandardItemModel*>(cbWorkDir_.model()))
        model->item(index)->setEnabled(slot.state == State::Present);
}

WorkDirList::Slot* WorkDirList::Find(int number)
{
    // The pointer is good only until Load rebuilds `slots_`.
    const auto found = std::find_if(slots_.begin(), slots_.end(),
                                    [number](const Slot& s) { return s.entry.slot == number; });
    return found == slots_.end() ? nullptr : &*found;
}

const WorkDirList::Slot* WorkDirList::Find(int number) const
{
    const auto found = std::find_if(slots_.begin(), slots_.end(),
                                    [number](const Slot& s) { return s.entry.slot == number; });
    return found == slots_.end() ? nullptr : &*found;
}

} // namespace veltrune::manager
