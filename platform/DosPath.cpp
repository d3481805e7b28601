#include "platform/DosPath.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstdint>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/DosFile.h"
#include "platform/DosPathResolve.h"
#include "platform/DriveTable.h"
#include "platform/HostPath.h"
#include "platform/NameCompare.h"

namespace platform {

namespace {

constexpr std::string_view kBackslashStandIn = "\xEF\x81\x9C"; // U+F05C

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    for (std::size_t hit = text.find(from); hit != std::string_view::npos;
         hit = text.find(from, pos)) {
        out.append(text.substr(pos, hit - pos));
        out.append(to);
        pos = hit + from.size();
    }
    out.append(text.substr(pos));
    return out;
}

// True when the entry exists (links not followed), or with wantDirectory when it is a
// directory or a link to one.
bool EntryExists(const std::string& hostPath, bool wantDirectory) {
    struct stat st {};
    if (wantDirectory) return ::stat(hostPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    return ::lstat(hostPath.c_str(), &st) == 0;
}

bool IsDirectoryEntry(DIR* dir, const dirent* entry) {
    if (entry->d_type == DT_DIR) return true;
    if (entry->d_type != DT_LNK && entry->d_type != DT_UNKNOWN) return false;
    struct stat st {};
    return ::fstatat(::dirfd(dir), entry->d_name, &st, 0) == 0 && S_ISDIR(st.st_mode);
}

// The name in hostDir that equals name ignoring case (a directory with wantDirectory); the
// first in listing order when several do. Empty when there is none or it cannot be read.
std::string FindNameNoCase(const std::string& hostDir, std::string_view name, bool wantDirectory) {
    const int fd = ::open(hostDir.c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return {};
    // Closed however the reading ends (an allocation may fail on the way).
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::fdopendir(fd), ::closedir);
    if (!dir) {
        ::close(fd);
        return {};
    }
    std::string best;
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string_view candidate = entry->d_name;
        if (candidate == "." || candidate == "..") continue;
        if (!EqualNamesNoCase(candidate, name)) continue;
        if (!best.empty() && CompareDosNames(candidate, best) >= 0) continue;
        if (!wantDirectory || IsDirectoryEntry(dir.get(), entry)) best = candidate;
    }
    dir.reset();
    return best;
}

// The existing entry of hostDir that a DOS component names: the exact host name, the
// component taken literally, or a name equal ignoring case. Empty when none exists.
std::string ExistingName(const std::string& hostDir, std::string_view component,
                         bool wantDirectory) {
    const std::string hostName = HostNameOf(component);
    if (EntryExists(JoinHostPath(hostDir, hostName), wantDirectory)) return hostName;
    if (hostName != component && EntryExists(JoinHostPath(hostDir, component), wantDirectory))
        return std::string(component);
    return FindNameNoCase(hostDir, hostName, wantDirectory);
}

std::string ReadExecutablePath() {
    char buffer[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length <= 0) return {};
    return std::string(buffer, static_cast<std::size_t>(length));
}

} // namespace

std::string HostNameOf(std::string_view dosName) {
    if (dosName.find(kBackslashStandIn) == std::string_view::npos) return std::string(dosName);
    return ReplaceAll(dosName, kBackslashStandIn, "\\");
}

std::string DosNameOf(std::string_view hostName) {
    if (hostName.find('\\') == std::string_view::npos) return std::string(hostName);
    return ReplaceAll(hostName, "\\", kBackslashStandIn);
}

bool IsOwnDosName(std::string_view hostName) {
    return hostName.find('\\') == std::string_view::npos &&
           hostName.find(kBackslashStandIn) == std::string_view::npos;
}

namespace {

// Calls step(start, component) for each component that begins at from (behind the drive, "E:",
// or behind a separator) or later, left to right, with where it begins; components end at '\\'
// or '/'.
template <typename Step>
void ForEachComponent(std::string_view dosPath, std::size_t from, Step step) {
    // The next '/' is looked up only when the last one is passed.
    std::size_t slash = dosPath.find('/', from);
    for (std::size_t start = from; start <= dosPath.size();) {
        if (slash < start) slash = dosPath.find('/', start);
        const std::size_t end = std::min({dosPath.find('\\', start), slash, dosPath.size()});
        step(start, dosPath.substr(start, end - start));
        start = end + 1;
    }
}

// Whether a component is one that a path leaves out: an empty one or ".".
bool IsLeftOut(std::string_view component) {
    return component.empty() || component == ".";
}

// The drive of a DOS path and its components with "." and ".." applied.
const Drive* SplitDosPath(std::string_view dosPath, std::vector<std::string_view>& components) {
    if (dosPath.size() < 2 || dosPath[1] != ':') return nullptr;
    const Drive* drive = CurrentDrives().Find(dosPath[0]);
    if (!drive) return nullptr;
    ForEachComponent(dosPath, 2, [&](std::size_t, std::string_view component) {
        if (IsLeftOut(component)) return;
        if (component != "..")
            components.push_back(component);
        else if (!components.empty())
            components.pop_back();
    });
    return drive;
}

// How many bytes a and b have in common at their beginning, compared a word at a time.
std::size_t CommonPrefixLength(std::string_view a, std::string_view b) {
    const std::size_t length = std::min(a.size(), b.size());
    std::size_t at = 0;
    for (; at + 8 <= length; at += 8) {
        std::uint64_t x = 0, y = 0;
        std::memcpy(&x, a.data() + at, sizeof x);
        std::memcpy(&y, b.data() + at, sizeof y);
        if (x == y) continue;
        if constexpr (std::endian::native == std::endian::little)
            return at + static_cast<std::size_t>(std::countr_zero(x ^ y)) / 8;
        else
            return at + static_cast<std::size_t>(std::countl_zero(x ^ y)) / 8;
    }
    while (at < length && a[at] == b[at])
        ++at;
    return at;
}

// The host path of the DOS path converted last on a thread. A walk makes the next one by adding
// a component or by replacing the last ones, so the conversion resumes behind the components
// that the two have in common.
class ExactPathCache {
public:
    // The host path of dosPath, whose drive is drive; root tells whether it names the root.
    const std::string& Convert(const Drive& drive, std::string_view dosPath, bool& root) {
        const std::size_t resume = Resume(drive, dosPath);
        m_valid = false; // until converted: an allocation may fail on the way
        if (resume == 0) {
            m_driveDir.assign(drive.HostDir);
            m_host.assign(drive.HostDir);
            m_starts.clear();
            m_marks.clear();
            m_marking = true;
        }
        const std::size_t from = m_marks.empty() ? 2 : m_marks.back().DosStart;
        const bool standIns = dosPath.find(kBackslashStandIn[0], from) != std::string_view::npos;
        ForEachComponent(dosPath, from, [&](std::size_t start, std::string_view component) {
            if (m_marking && (m_marks.empty() || m_marks.back().DosStart != start))
                m_marks.push_back({start, m_host.size(), m_starts.size()});
            if (IsLeftOut(component)) return;
            if (component == "..") {
                if (!m_starts.empty()) {
                    m_host.resize(m_starts.back());
                    m_starts.pop_back();
                }
                // The marks of the components taken back no longer hold, and no more are made.
                while (!m_marks.empty() && m_marks.back().Depth > m_starts.size())
                    m_marks.pop_back();
                m_marking = false;
                return;
            }
            m_starts.push_back(m_host.size());
            if (m_host.back() != '/') m_host += '/';
            if (standIns && component.find(kBackslashStandIn) != std::string_view::npos)
                m_host += HostNameOf(component);
            else
                m_host += component;
        });
        m_dos.assign(dosPath);
        m_valid = true;
        root = m_starts.empty();
        return m_host;
    }

private:
    // The state at the start of a component of m_dos: the length of m_host and of m_starts.
    struct Mark {
        std::size_t DosStart = 0, HostLength = 0, Depth = 0;
    };

    // Takes the conversion back to the last component start that dosPath shares with the path
    // converted last, and returns 1 + its mark; 0 when it starts anew.
    std::size_t Resume(const Drive& drive, std::string_view dosPath) {
        if (!m_valid || m_driveDir != drive.HostDir) return 0;
        const std::size_t common = CommonPrefixLength(m_dos, dosPath);
        for (std::size_t i = m_marks.size(); i-- > 0;) {
            const Mark mark = m_marks[i];
            if (mark.DosStart > common) continue;
            m_host.resize(mark.HostLength);
            m_starts.resize(mark.Depth);
            m_marks.resize(i + 1);
            m_marking = true;
            return i + 1;
        }
        return 0;
    }

    bool m_valid = false;
    std::string m_dos;      // the DOS path converted last
    std::string m_driveDir; // the host directory of its drive
    std::string m_host;     // its host path
    // The length of m_host before each component taken, so that ".." can take it back.
    std::vector<std::size_t> m_starts;
    // The state at component starts of m_dos, in order: up to its first "..", less those that
    // a ".." took back.
    std::vector<Mark> m_marks;
    bool m_marking = true;
};

} // namespace

bool ExactDosPath(std::string_view dosPath, ResolvedDosPath& resolved) {
    if (dosPath.size() < 2 || dosPath[1] != ':') return false;
    const Drive* drive = CurrentDrives().Find(dosPath[0]);
    if (!drive) return false;
    thread_local ExactPathCache cache;
    bool root = false;
    resolved.Host.assign(cache.Convert(*drive, dosPath, root));
    resolved.DriveOf = drive;
    resolved.IsRoot = root;
    resolved.LastComponent.clear();
    return true;
}

std::optional<ResolvedDosPath> ResolveDosPath(std::string_view dosPath, bool namesDirectory) {
    // Most paths name existing entries exactly: one stat settles them.
    ResolvedDosPath resolved;
    if (!ExactDosPath(dosPath, resolved)) return std::nullopt;
    if (resolved.IsRoot) return resolved;
    std::vector<std::string_view> components;
    SplitDosPath(dosPath, components);
    resolved.LastComponent = std::string(components.back());
    if (EntryExists(resolved.Host, namesDirectory)) return resolved;

    std::string host = resolved.DriveOf->HostDir;
    std::size_t i = 0;
    for (; i < components.size(); ++i) {
        const bool wantDirectory = namesDirectory || i + 1 < components.size();
        const std::string name = ExistingName(host, components[i], wantDirectory);
        if (name.empty()) break;
        host = JoinHostPath(host, name);
    }
    for (; i < components.size(); ++i)
        host = JoinHostPath(host, HostNameOf(components[i]));
    resolved.Host = std::move(host);
    return resolved;
}

std::optional<std::string> HostPathOf(std::string_view dosPath) {
    std::optional<ResolvedDosPath> resolved = ResolveDosPath(dosPath);
    if (!resolved) return std::nullopt;
    return std::move(resolved->Host);
}

std::string DosPathOf(std::string_view hostPath) {
    std::string absolute(hostPath);
    if (absolute.empty() || absolute[0] != '/') {
        char cwd[PATH_MAX];
        absolute = JoinHostPath(::getcwd(cwd, sizeof cwd) ? cwd : "/", absolute);
    }
    const std::string canonical = CanonicalHostPath(absolute);
    const Drive* drive = CurrentDrives().DriveOfHostPath(canonical);
    if (!drive) return {};

    std::string dos{drive->Letter, ':'};
    const std::string_view rest =
        std::string_view(canonical).substr(drive->HostDir == "/" ? 0 : drive->HostDir.size());
    std::size_t pos = 0;
    while (pos < rest.size()) {
        std::size_t end = rest.find('/', pos);
        if (end == std::string_view::npos) end = rest.size();
        if (end > pos) {
            dos += '\\';
            dos += DosNameOf(rest.substr(pos, end - pos));
        }
        pos = end + 1;
    }
    if (dos.size() == 2) dos += '\\';
    return dos;
}

std::string GetModuleFileName() {
    const std::string exe = ReadExecutablePath();
    return exe.empty() ? std::string() : DosPathOf(exe);
}

std::string ProgramDirectory() {
    const std::string exe = ReadExecutablePath();
    if (exe.empty()) return {};
    std::string dir = DosPathOf(exe.substr(0, exe.rfind('/') == 0 ? 1 : exe.rfind('/')));
    if (!dir.empty() && dir.back() != '\\') dir += '\\';
    return dir;
}

std::string GetWindowsDirectory() {
    const std::string dir = "C:\\WINDOWS";
    CreateDirectory(dir);
    return dir;
}

std::string GetSystemDirectory() {
    const std::string dir = GetWindowsDirectory() + "\\SYSTEM";
    CreateDirectory(dir);
    return dir;
}

} // namespace platform
