#pragma once

#include <QPixmap>

namespace vcl {

// The outline's default pictures, 16 by 16 pixels: a disc for a medium, a folder open, closed,
// and a plain folder for a directory without subdirectories.
QPixmap MediumPicture();
QPixmap OpenFolderPicture();
QPixmap ClosedFolderPicture();
QPixmap LeafFolderPicture();

} // namespace vcl
