#include "designform.h"

// "Create": the database builder and the packager of the project-files library.
void designform::createDatabase() {}
