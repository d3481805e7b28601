/*
 * Turns a program group into freedesktop menu files. MirrorGroup first makes sure the three
 * folders exist, then derives one id from the group title and builds every file name from it, so
 * the .menu file can refer to the .directory and .desktop files by name. Text passes through an
 * escaper for its destination: entry values, Exec arguments or XML. Failures come back as false.
 */
#include "platform/DesktopMenu.h"

#include <cctype>
#include <cstdlib>
#include <optional>
#include <pwd.h>
#include <unistd.h>
#include <utility>

#include "platform/DosPath.h"
#include "platform/HostPath.h"
#include "platform/UnpublishedFile.h"

namespace platform {

namespace {

std::string HomeDir() {
    // A relative or empty HOME is passed over in favour of the password database, and /tmp serves
    // when the user has no entry there.
    if (const char* home = std::getenv("HOME"); home && home[0] == '/') return home;
    const passwd* user = ::getpwuid(::getuid());
    return user ? user->pw_dir : "/tmp";
}

// The fallback is appended directly to the home directory, so it must begin with a slash.
std::string XdgDir(const char* variable, const char* fallback) {
    if (const char* dir = std::getenv(variable); dir && dir[0] == '/') return dir;
    return HomeDir() + fallback;
}

// Quotes stay as they are, so the result fits element text but not attribute values.
std::string XmlEscaped(std::string_view text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Numbers start at 1: index 0 of group "volutrak-games" gives "volutrak-games-1.desktop".
std::string ItemFileName(const std::string& groupId, std::size_t index) {
    return groupId + "-" + std::to_string(index + 1) + ".desktop";
}

std::string DesktopEntry(const ProgmanItem& item) {
    const std::optional<std::string> host = HostPathOf(item.Command);
    const std::string program = host.value_or(item.Command);
    // Keeps the trailing slash: "/opt/a/run" gives "/opt/a/". Without a slash, npos + 1 wraps to
    // 0, dir is empty and the Path key is left out.
    const std::string dir = program.substr(0, program.rfind('/') + 1);
    std::string text = "[Desktop Entry]\nType=Application\nVersion=1.0\n";
    text += "Name=" + DesktopEntryValue(item.Title) + "\n";
    text += "Exec=" + DesktopExecArgument(program) + "\n";
    if (!dir.empty()) text += "Path=" + DesktopEntryValue(dir) + "\n";
    text += "Terminal=false\nCategories=Utility;\n";
    return text;
}

} // namespace

DesktopMenuDirs CurrentDesktopMenuDirs() {
    const std::string data = XdgDir("XDG_DATA_HOME", "/.local/share");
    const std::string config = XdgDir("XDG_CONFIG_HOME", "/.config");
    return {data + "/applications", data + "/desktop-directories",
            config + "/menus/applications-merged"};
}

bool PrepareDesktopMenu(const DesktopMenuDirs& dirs) {
    // Separate variables keep && from short-circuiting, so a failure in one folder does not stop
    // the attempt at the others.
    const bool applications = MakeHostDirectories(dirs.Applications);
    const bool directories = MakeHostDirectories(dirs.Directories);
    const bool menus = MakeHostDirectories(dirs.MergedMenus);
    return applications && directories && menus;
}

std::string DesktopGroupId(std::string_view title) {
    std::string id = "volutrak";
    // Starts true so that the first letter or digit also gets a hyphen after the prefix. A run of
    // other characters yields one hyphen, and none at the end: "A -- B!" becomes "volutrak-a-b".
    bool separate = true;
    for (const char c : title) {
        if (!std::isalnum(static_cast<unsigned char>(c))) {
            separate = true;
            continue;
        }
        if (std::exchange(separate, false)) id += '-';
        id += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    // A title without any letter or digit would leave the bare prefix, so it gets a fixed id.
    return id == "volutrak" ? "volutrak-gruppe" : id;
}

std::string DesktopEntryValue(std::string_view text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string DesktopExecArgument(std::string_view argument) {
    std::string quoted = "\"";
    for (const char c : argument) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
        // A single percent sign would introduce a field code in Exec; doubled, it stands for
        // itself.
        if (c == '%') quoted += '%';
        quoted += c;
    }
    quoted += '"';
    // The value escaping must come last, as it doubles the backslashes added above: $ becomes \$
    // and then \\$.
    return DesktopEntryValue(quoted);
}

bool MirrorGroup(const DesktopMenuDirs& dirs, const ProgmanGroup& group) {
    if (!PrepareDesktopMenu(dirs)) return false;
    const std::string id = DesktopGroupId(group.Title);
    bool ok = ReplaceHostFile(dirs.Directories + "/" + id + ".directory",
                              "[Desktop Entry]\nType=Directory\nVersion=1.0\nName=" +
                                  DesktopEntryValue(group.Title) + "\n");
    std::string includes;
    for (std::size_t k = 0; k < group.Items.size(); ++k) {
        const std::string name = ItemFileName(id, k);
        // The write stands before "&& ok" so that it still runs after an earlier failure.
        ok = ReplaceHostFile(dirs.Applications + "/" + name, DesktopEntry(group.Items[k])) && ok;
        includes += "      <Filename>" + XmlEscaped(name) + "</Filename>\n";
    }
    const std::string menu = "<!DOCTYPE Menu PUBLIC \"-//freedesktop//DTD Menu 1.0//EN\"\n"
                             " \"http://www.freedesktop.org/standards/menu-spec/1.0/menu.dtd\">\n"
                             "<Menu>\n  <Name>Applications</Name>\n  <Menu>\n    <Name>" +
                             XmlEscaped(id) + "</Name>\n    <Directory>" + XmlEscaped(id) +
                             ".directory</Directory>\n    <Include>\n" + includes +
                             "    </Include>\n  </Menu>\n</Menu>\n";
    // Written last, after the entries it names have been attempted, and even if one of them
    // failed.
    return ReplaceHostFile(dirs.MergedMenus + "/" + id + ".menu", menu) && ok;
}

} // namespace platform
