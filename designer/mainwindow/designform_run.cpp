#include "designform.h"

// "Run": the data-entry form, shown modally.
void designform::runDataForm() {}
