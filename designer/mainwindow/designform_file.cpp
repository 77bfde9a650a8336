#include "designform.h"

#include "designer/form1.h"

#include "common/runtime/app.h"

#include <QCloseEvent>

// The File menu. Saving and opening come from the project-files library.

void designform::mnufilenew_Click() {}
void designform::mnufileopen_Click() {}
void designform::mnufilesave_Click() {}
void designform::mnufilesaveas_Click() {}
void designform::mnufileexit_Click() {}

void designform::closeEvent(QCloseEvent *e)
{
    e->accept();
}
