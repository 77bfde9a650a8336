#include "designform.h"

#include "designer/form1.h"
#include "designfiles/builder.h"

// "Create": the database builder and the packager of the project-files library.
void designform::createDatabase()
{
    projectfiles::createdatabase(*m_canvas);
}
