#include "form1.h"

// The canvas popup's Options Dialog and Delete Control commands.

void Form1::editselected() {}
