#pragma once

#include <string_view>

#include "platform/Module.h"

// The 3D-control library of the setup program, loaded at run time and called by ordinal.
class Ctl3d {
public:
    using HINSTANCE = void*;
    using EntryPoint = int (*)(HINSTANCE);

    Ctl3d() = default;
    ~Ctl3d() { FreeCtl3d(); }
    Ctl3d(const Ctl3d&) = delete;
    Ctl3d& operator=(const Ctl3d&) = delete;

    // LoadCtl3d: loads the library and its entry points 12, 13, 16, 6 and 21; true when all
    // five are there. A library that lacks one stays loaded, unused, until FreeCtl3d.
    bool LoadCtl3d(std::string_view name = "CTL3D.DLL");
    // Frees the library (when loaded) and forgets its entry points.
    void FreeCtl3d();

    bool Usable() const { return m_usable; }
    bool Loaded() const { return m_module != nullptr; }
    // Registers the program (12), gives its dialogs the 3D look automatically (16), deregisters
    // it (13). Nothing happens while the library is not usable.
    void Register(HINSTANCE instance) const { Call(m_register, instance); }
    void AutoSubclass(HINSTANCE instance) const { Call(m_autoSubclass, instance); }
    void Unregister(HINSTANCE instance) const { Call(m_unregister, instance); }

private:
    void Call(EntryPoint entry, HINSTANCE instance) const {
        if (m_usable && entry) entry(instance);
    }

    platform::HMODULE m_module = nullptr;
    bool m_usable = false;
    EntryPoint m_register = nullptr;     // 12
    EntryPoint m_unregister = nullptr;   // 13
    EntryPoint m_autoSubclass = nullptr; // 16
    EntryPoint m_colorChange = nullptr;  // 6
    EntryPoint m_subclassDlg = nullptr;  // 21
};
