#pragma once

#include <QStringList>

#include <cstdio>
#include <optional>

// The window program's command line. --help (-h) and --version (-v) are answered on standard
// output; other arguments, such as the directory the setup starts the program with, are left
// alone. The result is the status to end with, or nothing when the window is to start.

// Before the application object exists, so that no display is needed: answers --help and
// --version with status 0. Options it does not know may be Qt's own, taken out by QApplication.
std::optional<int> AnswerInformationOptions(const QStringList& arguments, std::FILE* out);

// After QApplication has taken out its own options: an option the program does not know ends
// the start with status 2 and a message on err.
std::optional<int> RefuseUnknownOptions(const QStringList& arguments, std::FILE* err);
