#include "designform.h"

#include "form1.h"
#include "filecommands.h"

#include <QCloseEvent>

// The File menu. Saving and opening come from the project-files library.

void designform::mnufilenew_Click()
{
    if (m_canvas)
        designfiles::filenew(*m_canvas);
}

void designform::mnufileopen_Click()
{
    if (m_canvas)
        designfiles::open(*m_canvas);
}

void designform::mnufilesave_Click()
{
    if (m_canvas)
        designfiles::save(*m_canvas);
}

void designform::mnufilesaveas_Click()
{
    if (m_canvas)
        designfiles::saveas(*m_canvas);
}

void designform::mnufileexit_Click()
{
    if (m_canvas && designfiles::fileexit(*m_canvas))
        m_ended = true;
}

// Closing the window is File Exit. The window stays open after Cancel, and
// after Yes when the design could not be saved, so that no design the user
// asked to keep is lost.
void designform::closeEvent(QCloseEvent *e)
{
    if (!m_canvas || m_ended) {
        e->accept();
        return;
    }
    mnufileexit_Click();
    if (m_ended)
        e->accept();
    else
        e->ignore();
}
