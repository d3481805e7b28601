#pragma once

#include <functional>

class Ctl3d;
struct SetupState;

// The start-up sequence of the setup program around its application: IsWin95 from the
// Windows version, the 3D-control library loaded and registered (its automatic look only
// before Windows 95), the version test (Windows older than 3.1 gets message 1019 and nothing
// else), the application run, the library deregistered and freed.
void RunSetup(SetupState& state, Ctl3d& ctl3d, void* instance,
              const std::function<void()>& application);
