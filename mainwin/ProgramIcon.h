#pragma once

#include <QIcon>

// The program's icon, a compact disc, drawn for 16, 32 and 48 pixels and for their doubles on
// screens scaled by 2.
QIcon ProgramIcon();
