// The "Edit News" dialog: rewrites the item of one row of the news list under its file name.
#pragma once

#include "manager/newsEditor.h"
#include "manager/newsList.h"

#include <string>

namespace veltrune::manager {

class TFormEditNews : public NewsEditor
{
    Q_OBJECT

public:
    // Fills the fields from entry `row` (1 .. n) of the main window's news list.
    TFormEditNews(TFormMain& main, int row);

    const std::string& fileName() const { return fileName_; }

private:
    void btnSaveClick() override;
    void ShowEntry(const NewsEntry& entry);
    // Another editor saved or deleted the item since it was opened here. Asks whether to save
    // over that; on No, shows the item as it is now (or closes, when it is gone). True for Yes.
    bool AskToOverwrite();

    std::string fileName_;
    // The item as this dialog showed it first: a save finding anything else asks before it
    // overwrites.
    NewsEntry opened_;
};

} // namespace veltrune::manager
