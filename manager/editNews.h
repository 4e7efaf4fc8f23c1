// The "Edit News" dialog: rewrites the item of one row of the news list under its file name.
#pragma once

#include "manager/newsEditor.h"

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

    std::string fileName_;
};

} // namespace veltrune::manager
