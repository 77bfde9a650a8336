#include "designform.h"

#include "dataentry/form2.h"

// "Run": the data-entry form, shown modally. The form may already be open
// without being modal, after its "Cnct" chose a project while it was shown
// from here; it then comes back modally as it stands, built from that
// project, so that nothing typed into it is lost.
void designform::runDataForm()
{
    Form2 *form = Form2Instance::get();
    if (form->isVisible() && !form->shownModally())
        form->hide();
    form->showModal();
}
