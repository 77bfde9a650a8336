/*
 * Times, in processor seconds, the designer's grid taken to its finest step on a 60000-twip-square
 * canvas, then painted, resized and restored, and records this process's peak resident memory over
 * those steps; Module1::gridsize is set before each redrawgrid, which lays the grid out at that
 * size.
 */
#include "benchgrid.h"

#include "benchmeasure.h"

#include "form1.h"

#include "module1.h"

#include <QCoreApplication>

namespace bench {

GridResult finestGrid()
{
    GridResult r;
    // The designer answers a click within a second of any of these steps.
    r.bound = 1.0;
    Module1::gridsize = 400;
    Form1 canvas;
    canvas.setWidth(60000);
    canvas.setHeight(60000);
    canvas.show();
    canvas.Form_Load();
    const auto paint = [&canvas] {
        canvas.repaint();
        QCoreApplication::processEvents();
    };
    // One paint before resetPeak keeps the canvas's first drawing out of both the timed steps and
    // the peak.
    paint();
    resetPeak();
    r.laidOut = timed(Clock::Processor, [&] {
        Module1::gridsize = 1;
        canvas.redrawgrid();
    });
    r.painted = timed(Clock::Processor, paint);
    r.resized = timed(Clock::Processor, [&] {
        canvas.setWidth(30000);
        canvas.setHeight(21000);
        paint();
    });
    r.restored = timed(Clock::Processor, [&] {
        Module1::gridsize = 400;
        canvas.redrawgrid();
        paint();
    });
    r.peakMB = double(peakBytes()) / (1024.0 * 1024.0);
    return r;
}

} // namespace bench
