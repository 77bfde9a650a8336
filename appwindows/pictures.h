#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>

// The programs' own pictures, drawn in code so that no image file has to be
// kept beside them: toolbar pictures, the program icon, the drop-down sample.
namespace rt::pictures {

// A toolbar picture by its button's caption ("TextBox", "Create", "Exit", ...).
QPixmap toolbarPicture(const QString &caption, int size);
QIcon toolbarIcon(const QString &caption, int size);
// The program icon (also written to the program folder as zodaz.ico).
QPixmap programIcon(int size = 32);
// A drop-down box as the canvas shows it: a white field with an arrow button.
QPixmap dropDownSample();
// The logo of the start-up windows: the program icon and title on a blue
// that darkens downwards into logoGround() at its foot, so that the window
// painted in that colour around it shows no band below the picture.
QPixmap logo(int width, int height, const QString &title);
QColor logoGround();

} // namespace rt::pictures
