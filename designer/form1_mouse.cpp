#include "form1.h"

// Selecting, dragging and dropping placed controls, and drawing option
// groups on the bare canvas.

void Form1::wireHandlers() {}
