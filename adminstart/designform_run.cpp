#include "designform.h"

#include "form2.h"

#include "app.h"

#include <QPointer>

// "Run": the data-entry form, shown modally. The form may already be open
// without being modal, after its "Cnct" chose a project while it was shown
// from here; it then comes back modally as it stands, built from that
// project, so that nothing typed into it is lost.
void designform::runDataForm()
{
    // The form's Exit ends the designer through the designer's own Exit, so
    // that an unsaved design is offered for saving and the settings file is
    // written; Cancel there leaves both windows as they were.
    Form2::ownersExit = [main = QPointer<designform>(this)] {
        if (main)
            main->mnufileexit_Click();
        else
            rt::endProgram();
    };
    Form2 *form = Form2Instance::get();
    if (form->isVisible() && !form->shownModally())
        form->hide();
    form->showModal();
}
