#pragma once

#include <QIcon>
#include <QImage>

// The program's icon, a compact disc, drawn for 16, 32 and 48 pixels and for their doubles on
// screens scaled by 2.
QIcon ProgramIcon();

// The disc on a transparent square of the given side: the one drawing behind the window's
// icon and the pictures of the desktop's icon theme. Needs no application object.
QImage ProgramIconPicture(int pixels);
