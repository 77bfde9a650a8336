#pragma once

#include <QString>

namespace bench {

// The design grid at its finest (1 twip) on the largest canvas (60000 x
// 60000 twips, 4000 x 4000 pixels): the processor seconds of each step, as
// the designer takes it, the canvas painted whole after each.
struct GridResult
{
    double laidOut = 0;  // from 400 twips to 1 twip
    double painted = 0;  // the whole canvas with that grid
    double resized = 0;  // the canvas made 30000 x 21000 twips, and painted
    double restored = 0; // back to 400 twips, and painted
    double peakMB = 0;
    double bound = 0;    // each step's

    bool withinBound() const
    {
        return laidOut <= bound && painted <= bound && resized <= bound && restored <= bound;
    }
};

GridResult finestGrid();

} // namespace bench
