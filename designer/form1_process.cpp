/*
 * Hands the task id and timeout to the runtime's process wait.
 */
#include "form1.h"

#include "files.h"

bool Form1::WaitForProcess(qint32 taskid, quint32 milliseconds)
{
    return rt::waitForProcess(taskid, milliseconds);
}
