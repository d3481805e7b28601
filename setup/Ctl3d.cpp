/*
 * Binds the library's functions by ordinal at run time. Loading first frees what an earlier call
 * left, so one object can be loaded repeatedly.
 */
#include "setup/Ctl3d.h"

#include <array>
#include <utility>

bool Ctl3d::LoadCtl3d(std::string_view name) {
    FreeCtl3d();
    m_module = platform::LoadLibrary(name);
    if (!m_module) return false;
    const std::array<std::pair<int, EntryPoint*>, 5> entries = {{{12, &m_register},
                                                                 {13, &m_unregister},
                                                                 {16, &m_autoSubclass},
                                                                 {6, &m_colorChange},
                                                                 {21, &m_subclassDlg}}};
    // One missing entry makes this false for good, though the loop still looks up the rest.
    m_usable = true;
    for (const auto& [ordinal, entry] : entries) {
        *entry = reinterpret_cast<EntryPoint>(platform::GetProcAddress(m_module, ordinal));
        m_usable = m_usable && *entry != nullptr;
    }
    return m_usable;
}

void Ctl3d::FreeCtl3d() {
    platform::FreeLibrary(std::exchange(m_module, nullptr));
    m_usable = false;
    // These addresses lie inside the library and must not outlive it.
    m_register = m_unregister = m_autoSubclass = m_colorChange = m_subclassDlg = nullptr;
}
