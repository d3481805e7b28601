#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/DosDateTime.h"

namespace platform {

// File handles of the handle-based file functions. Every path is a DOS path. A handle is never
// 0, 1 or 2 (those stay free for the standard streams, even when a program starts with them
// closed); test it against HFILE_ERROR.
using HFILE = int;
inline constexpr HFILE HFILE_ERROR = -1;

enum OpenMode : int { OF_READ = 0, OF_WRITE = 1, OF_READWRITE = 2 };
enum SeekOrigin : int { SEEK_BEGIN = 0, SEEK_CURRENT = 1, SEEK_END_OF_FILE = 2 };

// Creates or truncates a file (mode 0644 less the umask) and opens it for reading and writing.
// attribute 0x01 makes the new file read-only. Only regular files are opened (also by _lopen).
HFILE _lcreat(std::string_view path, int attribute);
// Creates a new file exclusively and without following a symbolic link (O_CREAT|O_EXCL|O_NOFOLLOW).
// Fails with kDosFileExists when anything is there already.
HFILE CreateExclusive(std::string_view path);
// Writes bytes as the whole new contents of path: into an unpublished file beside it (see
// UnpublishedFile.h), forced to the medium and renamed over path, so that the old file stays as
// it was unless the new one is complete. False when any step fails; no file is left behind.
bool ReplaceFile(std::string_view path, std::string_view bytes);
// Opens an existing file. Never blocks on a pipe or an absent medium.
HFILE _lopen(std::string_view path, int mode);
// Opens a regular file for reading without following a link and without blocking;
// anything else (pipe, device, directory, link) fails with kDosAccessDenied.
HFILE OpenRegularForReading(std::string_view path);

// Reads until count bytes are read, the end of the file or an error. Returns the bytes read
// or -1 on error.
long _lread(HFILE file, void* buffer, std::size_t count);
// Writes all count bytes. Returns count, or -1 when not everything could be written.
long _lwrite(HFILE file, const void* buffer, std::size_t count);
// Moves the file position; returns the new position or -1.
std::int64_t _llseek(HFILE file, std::int64_t offset, int origin);
// Forces the written contents of the file to the medium (before a save renames it into place);
// false when that fails.
bool FlushFile(HFILE file);
// Starts writing the file's contents to the medium without waiting for it, so that a FlushFile
// later has less left to wait for.
void StartFlushFile(HFILE file);
// Closes the handle; 0 on success, HFILE_ERROR when the close reports an error.
int _lclose(HFILE file);
// Gives file `to` the permission bits of file `from`, so that a copied program stays
// executable; the owner may always write the copy, set-id bits are dropped.
bool CopyPermissionBits(HFILE from, HFILE to);
// The size of an open file, or -1.
std::int64_t FileSize(HFILE file);

bool DeleteFile(std::string_view path);
// Renames (replacing an existing target on the same drive).
bool RenameFile(std::string_view from, std::string_view to);
bool FileExists(std::string_view path); // any non-directory entry
bool DirectoryExists(std::string_view path);
bool CreateDirectory(std::string_view path); // one level; true when it exists afterwards

// DOS attributes of an entry (see DosFind.h), or -1 when it does not exist.
int GetFileAttr(std::string_view path);
// Sets the read-only bit (the only attribute with a host meaning); others are ignored.
bool SetFileAttr(std::string_view path, int attributes);
// Date and time of an open file as a DOS stamp; 0 when out of range, false on error.
bool GetFileDateTime(HFILE file, DosStamp& stamp);
bool SetFileDateTime(HFILE file, DosStamp stamp);

} // namespace platform
