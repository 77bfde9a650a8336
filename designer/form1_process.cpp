#include "form1.h"

#include "common/runtime/files.h"

bool Form1::WaitForProcess(qint32 taskid, quint32 milliseconds)
{
    return rt::waitForProcess(taskid, milliseconds);
}
