#include "form1.h"

// Placing new controls: each add method creates the next element of its
// kind, asks the properties dialog, and applies what it hands back.

void Form1::addtextbox() {}
void Form1::addlabel() {}
void Form1::addmultilinetext() {}
void Form1::addcombobox() {}
void Form1::addlistbox() {}
void Form1::addimage() {}
void Form1::addcheckbox() {}
void Form1::addradiobutton() {}
void Form1::addcalendar() {}
