#include "platform/DosPath.h"

#include <algorithm>
#include <climits>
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

// Calls step(component) for each component behind the drive ("E:"), left to right; components
// end at '\\' or '/', and empty ones and "." are left out.
template <typename Step> void ForEachComponent(std::string_view dosPath, Step step) {
    // The next '/' is looked up only when the last one is passed.
    std::size_t slash = dosPath.find('/', 2);
    for (std::size_t start = 2; start <= dosPath.size();) {
        if (slash < start) slash = dosPath.find('/', start);
        const std::size_t end = std::min({dosPath.find('\\', start), slash, dosPath.size()});
        const std::string_view component = dosPath.substr(start, end - start);
        start = end + 1;
        if (!component.empty() && component != ".") step(component);
    }
}

// The drive of a DOS path and its components with "." and ".." applied.
const Drive* SplitDosPath(std::string_view dosPath, std::vector<std::string_view>& components) {
    if (dosPath.size() < 2 || dosPath[1] != ':') return nullptr;
    const Drive* drive = CurrentDrives().Find(dosPath[0]);
    if (!drive) return nullptr;
    ForEachComponent(dosPath, [&](std::string_view component) {
        if (component != "..")
            components.push_back(component);
        else if (!components.empty())
            components.pop_back();
    });
    return drive;
}

bool MayHoldStandIns(std::string_view dosPath) {
    return dosPath.find(kBackslashStandIn[0]) != std::string_view::npos;
}

} // namespace

bool ExactDosPath(std::string_view dosPath, ResolvedDosPath& resolved) {
    if (dosPath.size() < 2 || dosPath[1] != ':') return false;
    const Drive* drive = CurrentDrives().Find(dosPath[0]);
    if (!drive) return false;
    const bool standIns = MayHoldStandIns(dosPath);
    std::string& host = resolved.Host;
    host.assign(drive->HostDir);
    // The length of host before each component taken so far, so that ".." can take it back.
    thread_local std::vector<std::size_t> starts;
    starts.clear();
    ForEachComponent(dosPath, [&](std::string_view component) {
        if (component == "..") {
            if (!starts.empty()) {
                host.resize(starts.back());
                starts.pop_back();
            }
            return;
        }
        starts.push_back(host.size());
        if (host.back() != '/') host += '/';
        if (standIns && component.find(kBackslashStandIn) != std::string_view::npos)
            host += HostNameOf(component);
        else
            host += component;
    });
    resolved.DriveOf = drive;
    resolved.IsRoot = starts.empty();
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
