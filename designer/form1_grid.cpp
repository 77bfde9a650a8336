/*
 * Lays a grid of lines over the canvas every gridsize units. firstgrid takes each column and row
 * line, loading any that are missing. redrawgrid places them again after the size changes and
 * hides the lines beyond the new size.
 */
#include "form1.h"

#include "module1.h"

#include <cmath>

using namespace Module1;

// Grid lines are drawn from the canvas's outer size, borders and caption
// included, as the grid has always been counted.

void Form1::setGridLine(rt::Line *line, bool vertical, int i, float width, float height)
{
    const float at = float(i) * float(gridsize);
    if (vertical)
        line->setEnds(at, 0, at, height);
    else
        line->setEnds(0, at, width, at);
    line->setVisible(true);
}

void Form1::firstgrid()
{
    const float height = Height(), width = Width();
    // A gridsize of zero or less counts as one, so the division never fails; with width 1000 and
    // gridsize 120, cols is 8 and the last vertical line stands at 960.
    const int g = std::max<int>(1, gridsize);
    const int cols = int(std::floor(width / g));
    const int rows = int(std::floor(height / g));
    for (int i = 1; i <= cols; ++i)
        if (rt::Line *l = vertgridline.exists(i) ? vertgridline(i) : vertgridline.Load(i))
            setGridLine(l, true, i, width, height);
    for (int j = 1; j <= rows; ++j)
        if (rt::Line *l = horizgridline.exists(j) ? horizgridline(j) : horizgridline.Load(j))
            setGridLine(l, false, j, width, height);
}

void Form1::redrawgrid()
{
    const int cv = vertgridline.Count();
    const int ch = horizgridline.Count();
    const float height = Height(), width = Width();
    const int g = std::max<int>(1, gridsize);
    const int cols = int(std::floor(width / g));
    const int rows = int(std::floor(height / g));
    for (int i = 1; i <= cols; ++i) {
        if (i >= cv)
            vertgridline.Load(i);
        setGridLine(vertgridline(i), true, i, width, height);
    }
    for (int j = 1; j <= rows; ++j) {
        if (j >= ch)
            horizgridline.Load(j);
        setGridLine(horizgridline(j), false, j, width, height);
    }
    // Lines left from a larger canvas, indexes cols+1 to cv-1, are hidden rather than unloaded.
    if (cv > cols + 1)
        for (int i = cols + 1; i <= cv - 1; ++i)
            vertgridline(i)->setVisible(false);
    if (ch > rows + 1)
        for (int j = rows + 1; j <= ch - 1; ++j)
            horizgridline(j)->setVisible(false);
}
