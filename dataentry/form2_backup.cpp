#include "form2.h"

#include "selectprojects.h"

// The back-up copies the files through connections of its own, so nothing
// of this form (its record, an open edit, a pending new record) is touched.
void Form2::showbackupdialogs()
{
    selectprojects *dialog = selectprojectsInstance::get();
    dialog->setOwner(this);
    dialog->showModal();
}
