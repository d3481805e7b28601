/*
 * Fills a directory with a pseudo-random tree drawn from a seed and, separately, reads a tree back
 * into the list of directories and files a test expects. In the generator, names, sizes, times and
 * places come from one shared RandomSource, so an added or dropped draw changes everything after
 * it. The description relies on the file system alone, so it also fits trees made in other ways.
 */
#include "tests/support/TreeBuilder.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/time.h>

namespace fs = std::filesystem;

namespace testsupport {

namespace {

// A small deterministic generator, independent of the standard library's distributions.
class RandomSource {
public:
    explicit RandomSource(unsigned seed) : m_state(seed * 2654435761u + 1) {}
    unsigned Next(unsigned bound) {
        // A linear congruential step modulo 2^64. The low bits of such a generator repeat after
        // short periods, so the result is taken from the high ones; bound must not be 0.
        m_state = m_state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<unsigned>((m_state >> 33) % bound);
    }

private:
    unsigned long long m_state;
};

std::string NameFor(RandomSource& random, const char* stem, int number) {
    static const char* const kExtensions[] = {".TXT", ".zip", ".Exe", "", ".tar.gz", ".DIZ"};
    std::string name = stem + std::to_string(number);
    if (random.Next(7) == 0) name = "." + name;
    if (random.Next(3) == 0)
        for (char& c : name)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The extension is added after the lower-casing and keeps its own case, which gives names such
    // as dir4.TXT.
    return name + kExtensions[random.Next(6)];
}

void SetModified(const fs::path& path, RandomSource& random) {
    // 1985-01-01 to about 2030, whole seconds.
    const long seconds = 473385600L + static_cast<long>(random.Next(1420000000u));
    const timeval times[2] = {{seconds, 0}, {seconds, 0}};
    if (::utimes(path.c_str(), times) != 0) throw std::runtime_error("utimes " + path.string());
}

// Compares folded bytes first, then length, then the raw bytes, so names that differ only in case
// still have a fixed order: "ab" comes before "ABC", and "DIR" before "dir". Only ASCII letters
// are folded, whatever the locale.
bool DosLess(const std::string& a, const std::string& b) {
    const auto upper = [](unsigned char c) { return c >= 'a' && c <= 'z' ? c - 32 : c; };
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const int ua = upper(static_cast<unsigned char>(a[i]));
        const int ub = upper(static_cast<unsigned char>(b[i]));
        if (ua != ub) return ua < ub;
    }
    if (a.size() != b.size()) return a.size() < b.size();
    return a < b;
}

// A link counts as a file whatever it points to, and its own mode bits are not consulted for 0x01.
// A regular dot file without owner write permission gives 0x20 + 0x01 + 0x02 = 0x23.
std::uint8_t AttributesOf(const struct stat& st, const std::string& name) {
    std::uint8_t attr = S_ISDIR(st.st_mode)                          ? 0x10
                        : S_ISREG(st.st_mode) || S_ISLNK(st.st_mode) ? 0x20
                                                                     : 0x04;
    if (!S_ISLNK(st.st_mode) && !(st.st_mode & S_IWUSR)) attr |= 0x01;
    if (name[0] == '.') attr |= 0x02;
    return attr;
}

void Describe(const fs::path& dir, std::uint8_t level, const std::string& name,
              std::vector<ExpectedDir>& out) {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end(), DosLess);

    const std::size_t self = out.size();
    out.push_back({level, name, {}});
    std::vector<std::string> subdirs;
    for (const std::string& child : names) {
        struct stat st {};
        if (::lstat((dir / child).c_str(), &st) != 0) throw std::runtime_error("lstat " + child);
        if (S_ISDIR(st.st_mode)) {
            // Held back until the files of this directory are listed; each subdirectory then adds
            // its whole subtree before the next one starts.
            subdirs.push_back(child);
            continue;
        }
        // For a link, lstat reports the length of the target path as the size.
        const bool hasSize = S_ISREG(st.st_mode) || S_ISLNK(st.st_mode);
        out[self].Files.push_back({child, hasSize ? static_cast<std::uint64_t>(st.st_size) : 0,
                                   platform::DosStampFromUnix(st.st_mtime),
                                   AttributesOf(st, child)});
    }
    for (const std::string& child : subdirs)
        Describe(dir / child, static_cast<std::uint8_t>(level + 1), child, out);
}

} // namespace

void GenerateTree(const std::string& hostRoot, int dirs, int files, unsigned seed) {
    RandomSource random(seed);
    std::vector<std::pair<fs::path, int>> made = {{fs::path(hostRoot), 0}};
    for (int i = 0; i < dirs; ++i) {
        // These bindings refer into made and dangle once emplace_back makes it grow, so they must
        // not be used after that call.
        const auto& [parent, depth] = made[random.Next(static_cast<unsigned>(made.size()))];
        if (depth >= 8) {
            // Repeats the draw under the same number, so exactly dirs directories are made. The
            // loop can't get stuck, because the root at depth 0 stays eligible.
            --i;
            continue;
        }
        fs::path path = parent / NameFor(random, "Dir", i);
        fs::create_directory(path);
        made.emplace_back(std::move(path), depth + 1);
    }
    for (int i = 0; i < files; ++i) {
        const fs::path path = made[random.Next(static_cast<unsigned>(made.size()))].first /
                              NameFor(random, "FILE", i);
        std::ofstream(path).put('x');
        fs::resize_file(path, random.Next(5) == 0 ? 0 : random.Next(1u << 20));
        // Comes after the resize, which would otherwise set the modification time to now.
        SetModified(path, random);
        if (random.Next(9) == 0)
            fs::permissions(path, fs::perms::owner_write, fs::perm_options::remove);
    }
    // Directory times are set last, because creating an entry updates the time of the directory
    // holding it. The root, at depth 0, keeps its own.
    for (const auto& [path, depth] : made)
        if (depth > 0) SetModified(path, random);
}

std::vector<ExpectedDir> DescribeTree(const std::string& hostRoot) {
    std::vector<ExpectedDir> out;
    Describe(hostRoot, 0, "\\", out);
    return out;
}

} // namespace testsupport
