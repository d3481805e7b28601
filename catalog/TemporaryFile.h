#pragma once

#include <string>
#include <string_view>

class TBufferedFile;

// Catalog files are written under a temporary name beside their final name and renamed into
// place once complete, so that no reader ever meets a half-written file under the real name.

// The temporary name of path: path + ".TMP" (no catalog listing matches it).
std::string TemporaryPathOf(std::string_view path);

// Creates the temporary file of path, exclusively and without following a link; a leftover of
// an interrupted run is removed first. False when it cannot be created.
bool CreateTemporaryFile(TBufferedFile& file, std::string_view path);

// Removes a file that is not wanted any more (nothing when the name is empty), as far as
// memory allows.
void DiscardFile(const std::string& path) noexcept;
