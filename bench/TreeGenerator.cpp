// volutrak-gentree DIR FILES DIRS [SEED]
//
// Creates a deterministic medium tree under DIR (which must not exist yet): exactly FILES
// files and DIRS directories below the root. Names mix DOS 8.3 shapes, modern long names
// with spaces, UTF-8 names with umlauts and hidden dot names; sizes are set with ftruncate,
// so files are sparse and the tree takes little disk space even with its few files over
// 4 GiB. The same arguments always give the same names, sizes, times and attributes.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace {

// splitmix64: small, fast and the same on every platform.
class Random {
public:
    explicit Random(std::uint64_t seed) : m_state(seed) {}
    std::uint64_t Next() {
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // Uniform in [0, n).
    std::uint64_t Below(std::uint64_t n) { return n == 0 ? 0 : Next() % n; }
    template <std::size_t N> std::string_view Pick(const std::array<std::string_view, N>& items) {
        return items[Below(N)];
    }

private:
    std::uint64_t m_state;
};

constexpr std::array<std::string_view, 16> kDosExtensions = {
    "TXT", "EXE", "COM", "ZIP", "DOC", "BAT", "SYS", "DAT",
    "BMP", "WAV", "INI", "HLP", "DLL", "LZH", "ARJ", "BAS"};
constexpr std::array<std::string_view, 12> kModernExtensions = {
    "jpeg", "png", "mp3", "flac", "pdf", "docx", "tar.gz", "mkv", "html", "json", "odt", "svg"};
constexpr std::array<std::string_view, 24> kWords = {
    "Holiday", "photos", "Report", "draft",  "final",   "Invoice", "music",  "Backup",
    "project", "notes",  "Scan",   "letter", "Summary", "meeting", "video",  "Archive",
    "budget",  "image",  "Setup",  "manual", "Family",  "concert", "slides", "Readme"};
constexpr std::array<std::string_view, 16> kUmlautWords = {
    "Größe", "Übersicht", "Müller", "Änderungen", "Straße", "Bücher", "Öffnungszeiten", "Käse",
    "Grüße", "Fußball",   "Bäume",  "Prüfung",    "Zürich", "Löwen",  "Gebühren",       "Tür"};
constexpr std::array<std::string_view, 6> kSeparators = {" ", " ", "_", "-", " - ", "."};

std::string DosStem(Random& random) {
    static constexpr std::string_view kChars = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_";
    std::string stem;
    const std::size_t length = 3 + random.Below(6);
    for (std::size_t i = 0; i < length; ++i)
        stem += kChars[random.Below(kChars.size())];
    return stem;
}

std::string LongStem(Random& random, bool umlauts) {
    std::string stem;
    const std::size_t words = 1 + random.Below(4);
    for (std::size_t i = 0; i < words; ++i) {
        if (i > 0) stem += random.Pick(kSeparators);
        stem += umlauts && random.Below(2) == 0 ? random.Pick(kUmlautWords) : random.Pick(kWords);
    }
    if (random.Below(3) == 0) {
        stem += ' ';
        stem += std::to_string(1990 + random.Below(35));
    }
    if (random.Below(8) == 0) {
        stem += " (";
        stem += std::to_string(2 + random.Below(5));
        stem += ')';
    }
    return stem;
}

std::string FileName(Random& random) {
    const std::uint64_t kind = random.Below(100);
    if (kind < 40) return DosStem(random) + "." + std::string(random.Pick(kDosExtensions));
    std::string name;
    if (kind >= 95) name = ".";
    name += LongStem(random, kind >= 80);
    return name + "." + std::string(random.Pick(kModernExtensions));
}

std::string DirName(Random& random) {
    const std::uint64_t kind = random.Below(100);
    if (kind < 45) return DosStem(random);
    if (kind < 97) return LongStem(random, kind >= 80);
    std::string name = ".";
    name += LongStem(random, false);
    return name;
}

// A name not used yet in its directory, a-z and A-Z taken as equal (a DOS view of a
// directory cannot tell README.TXT from readme.txt).
std::string Unique(std::string name, std::unordered_set<std::string>& used) {
    auto folded = [](std::string text) {
        for (char& c : text)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return text;
    };
    std::string candidate = name;
    for (int n = 1; !used.insert(folded(candidate)).second; ++n)
        candidate = name + "~" + std::to_string(n);
    return candidate;
}

std::uint64_t FileSize(Random& random, bool huge) {
    if (huge) return (4ULL << 30) + 1 + random.Below(4ULL << 30);
    const std::uint64_t shift = random.Below(24); // up to 16 MiB, log-uniform
    return random.Below((1ULL << shift) + 1);
}

// Modification times: mostly 1985..2024; a few before 1980 (no valid DOS stamp).
timespec FileTime(Random& random) {
    constexpr std::int64_t k1985 = 473385600, k2024 = 1704067200, k1975 = 157766400;
    timespec t{};
    t.tv_sec = random.Below(200) == 0
                   ? k1975 + static_cast<std::int64_t>(random.Below(86400 * 365))
                   : k1985 + static_cast<std::int64_t>(random.Below(k2024 - k1985));
    return t;
}

[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "volutrak-gentree: %s: %s\n", what.c_str(), std::strerror(errno));
    std::exit(1);
}

struct Directory {
    int Parent = -1;
    int Depth = 0;
    std::string Path; // relative to the tree's root, "" for the root
    std::unordered_set<std::string> Used;
};

// The directory tree: handed out breadth first, each directory taking 0..8 subdirectories
// (the root 12), so that depth grows with the logarithm of the count as on real media.
std::vector<Directory> PlanDirectories(Random& random, std::size_t count) {
    std::vector<Directory> dirs(1);
    std::deque<int> queue{0};
    while (dirs.size() <= count) {
        if (queue.empty()) queue.push_back(0);
        const int parent = queue.front();
        queue.pop_front();
        const std::uint64_t children = parent == 0 ? 12 : random.Below(9);
        for (std::uint64_t c = 0; c < children && dirs.size() <= count; ++c) {
            Directory dir;
            dir.Parent = parent;
            dir.Depth = dirs[parent].Depth + 1;
            const std::string name = Unique(DirName(random), dirs[parent].Used);
            dir.Path = dirs[parent].Path.empty() ? name : dirs[parent].Path + "/" + name;
            dirs.push_back(std::move(dir));
            queue.push_back(static_cast<int>(dirs.size() - 1));
        }
    }
    return dirs;
}

void CreateFile(const std::string& path, std::uint64_t size, const timespec& time, bool readOnly) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, readOnly ? 0444 : 0644);
    if (fd < 0) Fail("cannot create " + path);
    if (size > 0 && ftruncate(fd, static_cast<off_t>(size)) != 0) Fail("cannot size " + path);
    const timespec times[2] = {time, time};
    if (futimens(fd, times) != 0) Fail("cannot set the time of " + path);
    if (close(fd) != 0) Fail("cannot close " + path);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4 || argc > 5) {
        std::fprintf(stderr, "usage: volutrak-gentree DIR FILES DIRS [SEED]\n");
        return 2;
    }
    const std::string root = argv[1];
    const std::size_t fileCount = std::strtoull(argv[2], nullptr, 10);
    const std::size_t dirCount = std::strtoull(argv[3], nullptr, 10);
    const std::uint64_t seed = argc == 5 ? std::strtoull(argv[4], nullptr, 10) : 1994;
    Random random(seed);

    std::vector<Directory> dirs = PlanDirectories(random, dirCount);
    if (mkdir(root.c_str(), 0755) != 0) Fail("cannot create " + root);
    for (std::size_t i = 1; i < dirs.size(); ++i) {
        const std::string path = root + "/" + dirs[i].Path;
        if (mkdir(path.c_str(), 0755) != 0) Fail("cannot create " + path);
    }

    // Three files over 4 GiB at fixed places of the sequence, spread over the tree.
    const std::array<std::size_t, 3> huge = {fileCount / 7, fileCount / 2, fileCount - 1};
    for (std::size_t i = 0; i < fileCount; ++i) {
        Directory& dir = dirs[random.Below(dirs.size())];
        const std::string name = Unique(FileName(random), dir.Used);
        const bool isHuge = std::find(huge.begin(), huge.end(), i) != huge.end();
        const std::uint64_t size = FileSize(random, isHuge);
        const timespec time = FileTime(random);
        const bool readOnly = random.Below(50) == 0;
        CreateFile(dir.Path.empty() ? root + "/" + name : root + "/" + dir.Path + "/" + name, size,
                   time, readOnly);
    }
    // Directory times last: creating their files changed them.
    for (std::size_t i = dirs.size(); i-- > 1;) {
        const timespec time = FileTime(random);
        const timespec times[2] = {time, time};
        const std::string path = root + "/" + dirs[i].Path;
        if (utimensat(AT_FDCWD, path.c_str(), times, 0) != 0)
            Fail("cannot set the time of " + path);
    }
    return 0;
}
