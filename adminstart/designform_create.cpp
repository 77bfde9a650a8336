#include "designform.h"

#include "form1.h"
#include "builder.h"

// "Create": the database builder and the packager of the project-files library.
void designform::createDatabase()
{
    designfiles::createdatabase(*m_canvas);
}
