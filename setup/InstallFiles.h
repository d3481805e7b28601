#pragma once

class QWidget;
struct SetupState;

enum class InstallFilesResult { FileMissing, TargetUnusable, CopyFailed, Cancelled, Copied };

// The copying steps of an installation from SourceDir into TargetDir: the file list built and
// measured (a missing file gets message 1011 + path + 1014 over owner), the target directory
// created when it is missing (one level), the files copied with a progress dialog over owner,
// which is closed afterwards unless the user cancelled it.
InstallFilesResult InstallFiles(SetupState& state, QWidget* owner);
