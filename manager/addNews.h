// The "Add News" dialog: writes a new news item into the working directory.
#pragma once

#include "manager/newsEditor.h"

namespace veltrune::manager {

class TFormAddNews : public NewsEditor
{
    Q_OBJECT

public:
    // Pickers at the current moment, the submitter the logged-on user, no priority chosen.
    explicit TFormAddNews(TFormMain& main);

private:
    void btnSaveClick() override;
};

} // namespace veltrune::manager
