#include "form1.h"

bool Form1::WaitForProcess(qint32, quint32)
{
    return false;
}
