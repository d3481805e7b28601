// volutrak-bench BENCHDIR
//
// Times the catalog core against the reference tools on the trees that bench/run generated
// in BENCHDIR (tree-100000, tree-200000, tree-1000000), hot cache, each side several times
// with the best time kept, and prints one line per figure ending in "ok" or "FAIL". External
// tools are timed as processes; the cost of starting a process (timed with /bin/true) is taken
// off their times, so the ratios are, if anything, strict against the core.
//
// volutrak-bench BENCHDIR --only remarks: only the figures of loading and saving remarks.
// volutrak-bench BENCHDIR --only add: only the figures of adding a medium.
// volutrak-bench BENCHDIR --only import: only the figure of adding with the description import.
// volutrak-bench BENCHDIR --only update: only the figure of updating a medium against adding it.
//
// volutrak-bench --peak-memory DATAFILE (internal): reads one data file and prints how much the
// resident memory grew at its peak, in bytes.

#include <fcntl.h>
#include <sched.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "bench/ReferenceWalker.h"
#include "catalog/CatalogFiles.h"
#include "catalog/CommentList.h"
#include "catalog/LongList.h"
#include "catalog/MediaList.h"
#include "catalog/MediumHeader.h"
#include "catalog/MediumIndex.h"
#include "catalog/MediumRescan.h"
#include "catalog/MediumScan.h"
#include "catalog/NameIndex.h"
#include "platform/DirectoryListing.h"
#include "platform/DosFile.h"
#include "platform/DosPath.h"
#include "platform/DriveTable.h"
#include "search/MediaSearch.h"
#include "search/SearchParams.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "volutrak-bench: %s\n", what.c_str());
    std::exit(2);
}

double Seconds(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The best of `runs` timed calls.
double Best(int runs, const std::function<void()>& body) {
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        const auto start = Clock::now();
        body();
        best = std::min(best, Seconds(start));
    }
    return best;
}

enum class Output { DevNull, Pipe };

// Runs a program to its end; its standard output goes to /dev/null or into a pipe that is
// read (and kept in captured, when given). Returns the wall time.
double RunProcess(const std::vector<std::string>& args, Output output,
                  std::string* captured = nullptr) {
    std::vector<char*> argv;
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    int pipeFds[2] = {-1, -1};
    if (output == Output::Pipe) {
        if (pipe(pipeFds) != 0) Fail("pipe failed");
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
        posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
        posix_spawn_file_actions_addclose(&actions, pipeFds[1]);
    } else {
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    }
    const auto start = Clock::now();
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        Fail("cannot start " + args[0]);
    posix_spawn_file_actions_destroy(&actions);
    if (output == Output::Pipe) {
        close(pipeFds[1]);
        static char buffer[1 << 16];
        for (ssize_t got; (got = read(pipeFds[0], buffer, sizeof buffer)) > 0;)
            if (captured) captured->append(buffer, static_cast<std::size_t>(got));
        close(pipeFds[0]);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    const double seconds = Seconds(start);
    // grep -c exits with 1 when nothing matched; anything else is a failure.
    if (!WIFEXITED(status) || WEXITSTATUS(status) > 1) Fail(args[0] + " failed");
    return seconds;
}

double g_processStart = 0; // best wall time of starting /bin/true

double BestProcess(int runs, const std::vector<std::string>& args, Output output) {
    double best = 1e300;
    for (int i = 0; i < runs; ++i)
        best = std::min(best, RunProcess(args, output));
    return std::max(best - g_processStart, 1e-6);
}

// Like BestProcess, but the start of a process is timed alternating with the tool's runs: a
// reference of a millisecond or two is then not shifted by a change of the machine's load since
// the start of the benchmark (which could take its whole time off, or more).
double BestProcessBesideStart(int runs, const std::vector<std::string>& args, Output output) {
    double best = 1e300, start = 1e300;
    for (int i = 0; i < runs; ++i) {
        start = std::min(start, RunProcess({"true"}, Output::DevNull));
        best = std::min(best, RunProcess(args, output));
    }
    return std::max(best - start, 1e-6);
}

std::uint64_t HostFileSize(const std::string& path) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0) Fail("cannot stat " + path);
    return static_cast<std::uint64_t>(st.st_size);
}

int g_failures = 0;

// The directory of this program (the other benchmark programs lie beside it).
std::string ProgramDir() {
    char path[4096];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return ".";
    const std::string exe(path, static_cast<std::size_t>(length));
    return exe.substr(0, exe.rfind('/'));
}

enum class FigureUnit { Seconds, Bytes };

// One line: what, our figure, the reference's, the ratio and its target; times in seconds,
// sizes in megabytes.
void Figure(const std::string& what, double ours, double reference, const std::string& refName,
            double target, FigureUnit unit = FigureUnit::Seconds) {
    const double ratio = ours / reference;
    const bool ok = ratio <= target;
    if (!ok) ++g_failures;
    const double scale = unit == FigureUnit::Seconds ? 1.0 : 1e-6;
    const char* name = unit == FigureUnit::Seconds ? "s" : "MB";
    std::printf("%-58s %9.4f %s vs %-18s %9.4f %s = %5.2f x (target <= %.2f)  %s\n", what.c_str(),
                ours * scale, name, refName.c_str(), reference * scale, name, ratio, target,
                ok ? "ok" : "FAIL");
    std::fflush(stdout);
}

void Info(const std::string& text) {
    std::printf("  %s\n", text.c_str());
    std::fflush(stdout);
}

std::string Thousands(std::uint64_t n) {
    std::string digits = std::to_string(n), out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ' ';
        out += digits[i];
    }
    return out;
}

// One generated tree, the drive it is mapped to and what the core made of it.
struct BenchTree {
    std::uint64_t Files = 0;
    std::string HostDir;
    char Letter = 0;
    std::string CatalogHost; // host directory of its own catalog
    std::string CatalogDos;
    std::string DataPath; // DOS path of its data file once added
    std::string DataHost;
};

std::string DosDirOf(const std::string& hostDir) {
    std::string dos = platform::DosPathOf(hostDir);
    if (dos.back() != '\\') dos += '\\';
    return dos;
}

void MakeDirectory(const std::string& path) {
    if (mkdir(path.c_str(), 0755) != 0 && errno != EEXIST) Fail("cannot create " + path);
}

// The processors of a machine need not be equally fast: a virtual one may share its core with a
// busy neighbour (on one virtual machine a single-threaded read took 32 ms on some processors and
// 55 ms on others). While it lives, the calling thread, and every process it starts,
// runs on the processor it runs on now, so that both sides of a single-threaded comparison meet
// the same one.
class ScopedOneProcessor {
public:
    ScopedOneProcessor() {
        const int processor = sched_getcpu();
        if (processor < 0 || sched_getaffinity(0, sizeof m_allowed, &m_allowed) != 0) return;
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(processor, &one);
        m_pinned = sched_setaffinity(0, sizeof one, &one) == 0;
    }
    ~ScopedOneProcessor() {
        if (m_pinned) sched_setaffinity(0, sizeof m_allowed, &m_allowed);
    }
    ScopedOneProcessor(const ScopedOneProcessor&) = delete;
    ScopedOneProcessor& operator=(const ScopedOneProcessor&) = delete;

private:
    cpu_set_t m_allowed{};
    bool m_pinned = false;
};

// ---- adding a medium ----

// Answers the question whether description files shall become remarks.
class ImportAnswer : public platform::IMessageTarget {
public:
    explicit ImportAnswer(bool yes) : m_yes(yes) {}
    platform::LRESULT Perform(unsigned message, platform::WPARAM, platform::LPARAM) override {
        return message == platform::WM_ASKIMPORT && m_yes ? 1 : 0;
    }

private:
    bool m_yes;
};

double AddMedium(const BenchTree& tree, bool import = false) {
    platform::DeleteFile(tree.DataPath);
    platform::DeleteFile(RemarksPathOf(tree.DataPath));
    TMediumHeader header = NewMediumHeader(static_cast<char>(tree.Letter - 'A' + 'a'));
    header.Name = "Bench " + std::to_string(tree.Files);
    TMediumScan scan;
    ImportAnswer answer(import);
    const auto start = Clock::now();
    std::string dataPath = tree.DataPath;
    const ResultCode code = scan.CreateMediumFiles(header, &answer, dataPath);
    const double seconds = Seconds(start);
    if (code != ResultCode::Ok || dataPath != tree.DataPath ||
        scan.ImportResult() != ResultCode::Ok)
        Fail("adding " + tree.HostDir + " failed with " + std::to_string(int(code)) + "/" +
             std::to_string(int(scan.ImportResult())));
    return seconds;
}

// Adding a medium whose description file names every file of its one directory, with and
// without importing it.
void ImportFigure(const BenchTree& described) {
    double plain = 1e300, importing = 1e300;
    for (int i = 0; i < 3; ++i) { // alternating, so that both meet the same cache state
        plain = std::min(plain, AddMedium(described));
        importing = std::min(importing, AddMedium(described, true));
    }
    Figure("add 100 000 files with a FILES.BBS, importing it", importing, plain,
           "the add without it", 1.5);
}

// One directory of `files` files and a FILES.BBS naming each of them, in name order as a
// description file usually is; made once under dir.
void MakeDescribedTree(const std::string& dir, std::uint64_t files) {
    const std::string stamp = dir + ".stamp";
    const std::string want = "described " + std::to_string(files);
    std::ifstream in(stamp);
    std::string have;
    if (std::getline(in, have) && have == want) return;
    MakeDirectory(dir);
    std::string list;
    for (std::uint64_t i = 0; i < files; ++i) {
        const std::string name = "FILE" + std::to_string(1000000 + i).substr(1) + ".ZIP";
        const int fd = ::open((dir + "/" + name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0) Fail("cannot create a file in " + dir);
        ::close(fd);
        list += name + "  \"Archiv " + std::to_string(i) + "\"  beschrieben in FILES.BBS\r\n";
    }
    std::ofstream(dir + "/FILES.BBS", std::ios::binary) << list;
    std::ofstream(stamp) << want << "\n";
}

double Walk(const BenchTree& tree) {
    bench::WalkTotals totals;
    const auto start = Clock::now();
    if (!bench::WalkTree(tree.HostDir, totals)) Fail("cannot walk " + tree.HostDir);
    const double seconds = Seconds(start);
    if (totals.Files != tree.Files) Fail("unexpected file count in " + tree.HostDir);
    return seconds;
}

struct AddTimes {
    double Ours = 1e300, Walker = 1e300;
};

// Directory read-ahead at its default (nullptr) or with the threads given.
void SetWalkThreads(const char* threads) {
    if (threads)
        setenv("VOLUTRAK_WALK_THREADS", threads, 1);
    else
        unsetenv("VOLUTRAK_WALK_THREADS");
}

AddTimes TimeAdd(const BenchTree& tree, int runs, const char* walkThreads = nullptr) {
    SetWalkThreads(walkThreads);
    AddTimes times;
    for (int i = 0; i < runs; ++i) { // alternating, so that both meet the same cache state
        times.Walker = std::min(times.Walker, Walk(tree));
        times.Ours = std::min(times.Ours, AddMedium(tree));
    }
    SetWalkThreads(nullptr);
    return times;
}

// ---- reading a medium again ----

// Remarks on every tenth directory and on the first file of each of them, for the update to
// carry over; written beside the tree's data file.
void WriteBenchRemarks(const BenchTree& tree) {
    TMediumIndex index;
    if (ReadMediumIndex(tree.DataPath, index) != ResultCode::Ok)
        Fail("cannot read " + tree.DataPath);
    TFileCommentList remarks;
    for (std::int32_t dir = 1; dir <= index.DirCount(); dir += 10) {
        remarks.SetComment(dir, -1, "Verzeichnis " + std::to_string(dir));
        if (index.FirstFile(dir + 1) > index.FirstFile(dir))
            remarks.SetComment(dir, 0, "Erste Datei in " + std::to_string(dir));
    }
    if (remarks.SaveToFile(RemarksPathOf(tree.DataPath)) != ResultCode::Ok)
        Fail("cannot save the remarks of " + tree.DataPath);
}

double UpdateMedium(const BenchTree& tree) {
    WriteBenchRemarks(tree);
    std::unique_ptr<TMediumRecord> medium =
        NewMediumRecord("Bench", tree.DataPath, "", 0, static_cast<char>(tree.Letter - 'A' + 'a'));
    TMediumScan scan;
    TRescanResult result;
    const auto start = Clock::now();
    const ResultCode code = RescanMedium(scan, *medium, 0, nullptr, result);
    const double seconds = Seconds(start);
    if (code != ResultCode::Ok || !result.Lost.empty() || result.Changes != TMediumChanges{})
        Fail("updating " + tree.HostDir + " failed with " + std::to_string(int(code)));
    return seconds;
}

// Updating an unchanged medium that carries remarks, against adding it.
void UpdateFigure(const BenchTree& tree) {
    double add = 1e300, update = 1e300;
    for (int i = 0; i < 3; ++i) { // alternating, so that both meet the same cache state
        add = std::min(add, AddMedium(tree));
        update = std::min(update, UpdateMedium(tree));
    }
    Figure("update 1 000 000 files / 100 000 dirs, remarks carried over", update, add, "adding it",
           1.3);
}

// ---- reading a data file ----

double ReadIntoDirList(const std::string& dataPath) {
    TOutlineDirList dirs;
    dirs.Add(nullptr);
    const auto start = Clock::now();
    const ResultCode code = ReadMedium(dataPath, nullptr, dirs);
    const double seconds = Seconds(start);
    if (code != ResultCode::Ok) Fail("reading " + dataPath + " failed");
    return seconds;
}

std::uint64_t StatusValueKb(const char* key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::size_t keyLength = std::strlen(key);
    while (std::getline(status, line))
        if (line.compare(0, keyLength, key) == 0)
            return std::strtoull(line.c_str() + keyLength, nullptr, 10);
    return 0;
}

int PeakMemory(const std::string& dataPath) {
    const std::uint64_t before = StatusValueKb("VmRSS:");
    TOutlineDirList dirs;
    dirs.Add(nullptr);
    if (ReadMedium(dataPath, nullptr, dirs) != ResultCode::Ok) Fail("reading " + dataPath);
    const std::uint64_t peak = StatusValueKb("VmHWM:");
    std::printf("%llu\n", static_cast<unsigned long long>((peak - before) * 1024));
    return 0;
}

double MeasurePeakMemory(const std::string& self, const BenchTree& tree) {
    std::string out;
    RunProcess({self, "--peak-memory", tree.DataPath}, Output::Pipe, &out);
    return std::strtod(out.c_str(), nullptr);
}

// ---- search across media ----

// Counts the hits like grep -c counts lines.
class CountingResults final : public ISearchResults {
public:
    bool AddResult(std::string_view, std::string_view path, std::int32_t, std::int32_t,
                   std::int32_t) override {
        ++m_hits;
        m_pathBytes += path.size();
        return true;
    }
    bool AbortRequested() const override { return false; }
    bool Closed() const override { return false; }
    std::uint64_t Hits() const { return m_hits; }

private:
    std::uint64_t m_hits = 0;
    std::uint64_t m_pathBytes = 0;
};

// A catalog of `copies` media, each a copy of the tree's data file under its own name.
struct SearchCatalog {
    TMediaList Media;
    std::vector<const TMediumRecord*> Chosen;
    std::string Listing; // host path of the flat listing of the same paths, copies times
};

void CopyFile(const std::string& from, const std::string& to) {
    std::ifstream in(from, std::ios::binary);
    std::ofstream out(to, std::ios::binary | std::ios::trunc);
    out << in.rdbuf();
    if (!out) Fail("cannot write " + to);
}

// A catalog of copies of tree's medium, each under a name of its own, with the flat listing of
// their paths for grep; with last, its medium takes the place of the last copy.
SearchCatalog MakeSearchCatalog(const BenchTree& tree, const std::string& work, int copies,
                                const BenchTree* last = nullptr) {
    const std::string host =
        work + "/search-" + std::to_string(copies) + "x" + std::to_string(tree.Files);
    MakeDirectory(host);
    const std::string dos = DosDirOf(host);
    for (int i = 1; i <= copies; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "/CD%06d.DAT", i);
        CopyFile(i == copies && last ? last->DataHost : tree.DataHost, host + name);
        TMediumHeader header;
        if (ReadMediumHeader(dos + (name + 1), header) != ResultCode::Ok) Fail("bad copy");
        char mediumName[32];
        std::snprintf(mediumName, sizeof mediumName, "Medium %02d", i);
        header.Name = mediumName;
        if (WriteHeader(dos + (name + 1), platform::HFILE_ERROR, header) != ResultCode::Ok)
            Fail("cannot rename the copy");
    }
    SearchCatalog catalog;
    TFileNumbering numbering;
    if (!ReadMediaList(nullptr, dos, catalog.Media, numbering)) Fail("cannot list " + host);
    for (const auto& record : catalog.Media)
        catalog.Chosen.push_back(record.get());

    const auto listingOf = [](const BenchTree& listed) {
        std::string listing;
        RunProcess({"find", listed.HostDir, "-mindepth", "1", "-printf", "%P\\n"}, Output::Pipe,
                   &listing);
        return listing;
    };
    const std::string listing = listingOf(tree);
    catalog.Listing = host + "/listing.txt";
    std::ofstream out(catalog.Listing, std::ios::binary | std::ios::trunc);
    for (int i = 1; i <= copies; ++i)
        out << (i == copies && last ? listingOf(*last) : listing);
    if (!out) Fail("cannot write " + catalog.Listing);
    return catalog;
}

TSearchParams NameSearch(const std::string& term) {
    TSearchParams params;
    params.SearchText = term;
    params.SeveralMedia = true;
    params.SearchDirs = true;
    params.SearchFiles = true;
    return params;
}

double TimeSearch(const SearchCatalog& catalog, const std::string& term, int runs,
                  std::uint64_t& hits) {
    const TSearchParams params = NameSearch(term);
    return Best(runs, [&] {
        CountingResults results;
        const TMediaSearchOutcome outcome = RunMediaSearch(catalog.Chosen, params, results);
        if (!outcome.Unreadable.empty()) Fail("a medium of the search cannot be read");
        hits = results.Hits();
    });
}

double TimeGrep(const SearchCatalog& catalog, const std::string& term, int runs) {
    return BestProcess(runs * 2, {"grep", "-F", "-i", "-c", term, catalog.Listing}, Output::Pipe);
}

// ---- the name index ----

// What the name index costs at add and on disk, and what it saves a search across 100 media:
// 99 copies of one medium and another medium, a rare term held by the other one only.
void IndexFigures(const BenchTree& tree, const BenchTree& other, double add,
                  const std::string& work) {
    std::printf("Name index (CDnnnnnn.IDX)\n");
    const double making = Best(5, [&] {
        if (!RefreshNameIndex(tree.DataPath)) Fail("cannot index " + tree.DataPath);
    });
    Figure("add 100 000 files, with the name index", add, add - making, "the add less the index",
           1.15);
    Figure("name index of 100 000 entries",
           double(HostFileSize(tree.CatalogHost + "/CD000001.IDX")),
           double(HostFileSize(tree.DataHost)), "the data file", 0.5, FigureUnit::Bytes);
    const SearchCatalog catalog = MakeSearchCatalog(tree, work, 100, &other);
    std::uint64_t hits = 0;
    const auto start = Clock::now();
    TimeSearch(catalog, "files.bbs", 1, hits); // makes the indexes of the copies
    Info("the first search across the 100 media, which makes their indexes: " +
         std::to_string(Seconds(start)).substr(0, 5) + " s");
    struct SearchTerm {
        const char* Text;
        const char* Label;
        double Target;
    };
    // The index rules a medium out only by a trigram that none of its names holds: an absent
    // term made of trigrams common in names ("no hit") is searched on every medium.
    const SearchTerm terms[] = {
        {"files.bbs", "rare term", 0.1}, {"qqxzq", "no hit", 1.0}, {"report", "frequent hit", 1.0}};
    for (const SearchTerm& term : terms) {
        const double ours = TimeSearch(catalog, term.Text, 3, hits);
        const double grep = TimeGrep(catalog, term.Text, 3);
        Figure(std::string("search 100 x 100 000 entries, ") + term.Label + " (" + Thousands(hits) +
                   " hits)",
               ours, grep, "grep -F -i -c", term.Target);
    }
}

// ---- remarks ----

// A remarks file of `count` remarks spread over the directories and files of a medium.
std::string MakeRemarksFile(const std::string& work, std::size_t count) {
    static const char* const kTexts[] = {
        "Urlaubsfotos vom Gardasee, Sommer 1994",
        "Sicherung der Buchhaltung\r\nnicht löschen!",
        "Treiber für die Soundkarte (Version 2.1)",
        "Grüße aus Köln: Bilder vom Straßenfest",
        "Installationsdiskette 3 von 7",
        "\"Handbuch\"\r\nKapitel 1 bis 12, überarbeitet",
    };
    TFileCommentList remarks;
    for (std::size_t i = 0; i < count; ++i) {
        const auto dir = static_cast<std::int32_t>(1 + i / 10);
        const auto file = static_cast<std::int32_t>(i % 10) - 1;
        remarks.SetComment(dir, file, std::string(kTexts[i % 6]) + " #" + std::to_string(i));
    }
    const std::string host = work + "/remarks-" + std::to_string(count) + ".CMT";
    if (remarks.SaveToFile(platform::DosPathOf(host)) != ResultCode::Ok)
        Fail("cannot save " + host);
    return host;
}

double Median(std::vector<double> times) {
    std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
    return times[times.size() / 2];
}

double Smallest(const std::vector<double>& times) {
    return *std::min_element(times.begin(), times.end());
}

// One load and save of a remarks file.
double TimeRemarks(const std::string& host) {
    const std::string dos = platform::DosPathOf(host);
    const std::string copy = platform::DosPathOf(host + ".SAVED");
    return Best(1, [&] {
        TFileCommentList remarks;
        if (remarks.LoadFromFile(dos) != ResultCode::Ok) Fail("cannot load " + host);
        if (remarks.SaveToFile(copy) != ResultCode::Ok) Fail("cannot save " + host);
    });
}

double TimeLoad(const std::string& host) {
    const std::string dos = platform::DosPathOf(host);
    return Best(1, [&] {
        TFileCommentList remarks;
        if (remarks.LoadFromFile(dos) != ResultCode::Ok) Fail("cannot load " + host);
    });
}

// The bytes of a host file written to a new file beside target in 256 KiB pieces and renamed
// over target, with plain system calls: what a save of those bytes costs at the least here.
// Durably, it takes the steps a save must take: the data forced to disk before the rename, and
// the directory forced after it, so that the new name survives a crash too.
double WriteAndReplace(const std::string& bytes, const std::string& target, bool durably) {
    constexpr std::size_t kPiece = 256 * 1024;
    const std::string temporary = target + ".TMP";
    const auto start = Clock::now();
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) Fail("cannot create " + temporary);
    for (std::size_t pos = 0; pos < bytes.size(); pos += kPiece) {
        const std::size_t count = std::min(kPiece, bytes.size() - pos);
        if (write(fd, bytes.data() + pos, count) != static_cast<ssize_t>(count))
            Fail("cannot write " + temporary);
    }
    if ((durably && fdatasync(fd) != 0) || close(fd) != 0 ||
        rename(temporary.c_str(), target.c_str()) != 0)
        Fail("cannot replace " + target);
    if (durably) {
        const std::string dir = target.substr(0, target.rfind('/'));
        const int dirFd = open(dir.c_str(), O_RDONLY | O_DIRECTORY);
        if (dirFd < 0 || fsync(dirFd) != 0 || close(dirFd) != 0) Fail("cannot sync " + dir);
    }
    return Seconds(start);
}

// Waits until the file system of dir has written out everything, also what earlier runs left
// to write back and the blocks they freed, so that each timed run starts from a quiet disk.
void SettleDisk(const std::string& dir) {
    const int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0 || syncfs(fd) != 0 || close(fd) != 0) Fail("cannot sync " + dir);
}

void RemarksFigures(const std::string& work) {
    std::printf("Loading and saving remarks\n");
    const std::string remarks100k = MakeRemarksFile(work, 100000);
    const std::string remarks200k = MakeRemarksFile(work, 200000);
    const double cat100k = BestProcessBesideStart(20, {"cat", remarks100k}, Output::DevNull);
    // The floor of a durable save: the same bytes written, forced to disk and renamed over a
    // file, the directory forced after, with plain system calls, in this run. Its runs take
    // turns with ours and with those at twice the size, each from a settled disk. The figures
    // compare medians: a run of ours needs a quick load and a quick write-back at once, the
    // floor only the latter, so the best of each would favour the floor by chance.
    std::ifstream in(remarks100k, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    std::vector<double> ours100k, ours200k, load, durable, plain;
    const auto settled = [&](std::vector<double>& times, const std::function<double()>& timed) {
        SettleDisk(work);
        times.push_back(timed());
    };
    for (int i = 0; i < 15; ++i) {
        settled(ours100k, [&] { return TimeRemarks(remarks100k); });
        settled(load, [&] { return TimeLoad(remarks100k); });
        settled(durable, [&] { return WriteAndReplace(bytes, remarks100k + ".FLOOR", true); });
        settled(plain, [&] { return WriteAndReplace(bytes, remarks100k + ".FLOOR", false); });
        settled(ours200k, [&] { return TimeRemarks(remarks200k); });
    }
    const auto ms = [](double seconds) { return std::to_string(seconds * 1000).substr(0, 5); };
    Figure("load + save 100 000 remarks (" + Thousands(HostFileSize(remarks100k)) + " bytes)",
           Median(ours100k), Median(durable), "durable-write floor", 1.5);
    Info("that is " + std::to_string(Median(ours100k) / cat100k).substr(0, 5) +
         " x cat; best of each: " + ms(Smallest(ours100k)) + " vs " + ms(Smallest(durable)) +
         " ms; the load alone: " + ms(Median(load)) +
         " ms; the floor without fdatasync: " + ms(Median(plain)) + " ms");
    Figure("load + save 200 000 vs 100 000 remarks", Median(ours200k), Median(ours100k),
           "half the size", 2.2);
}

// The searches across 10 and 100 media; add is the time of adding the 100 000 files.
void SearchFigures(const BenchTree& t100k, const BenchTree& t200k, const BenchTree& described,
                   double add, const std::string& work) {
    std::printf("Search across 10 media (names, without case)\n");
    const SearchCatalog search100k = MakeSearchCatalog(t100k, work, 10);
    const SearchCatalog search200k = MakeSearchCatalog(t200k, work, 10);
    struct SearchTerm {
        const char* Text;
        const char* Label;
    };
    const SearchTerm terms[] = {{"qqxzq", "no hit"}, {"report", "frequent hit"}};
    for (const SearchTerm& term : terms) {
        // Both sizes take turns, so that a change of the machine's load meets both.
        std::uint64_t hits100k = 0, hits200k = 0;
        double ours100k = 1e300, ours200k = 1e300;
        for (int i = 0; i < 5; ++i) {
            ours100k = std::min(ours100k, TimeSearch(search100k, term.Text, 1, hits100k));
            ours200k = std::min(ours200k, TimeSearch(search200k, term.Text, 1, hits200k));
        }
        const double grep100k = TimeGrep(search100k, term.Text, 5);
        Figure(std::string("search 10 x 100 000 entries, ") + term.Label + " (" +
                   Thousands(hits100k) + " hits)",
               ours100k, grep100k, "grep -F -i -c", 1.5);
        // With the GUI built: the same search with the results window open, all hits listed.
        const std::string guiSearch = ProgramDir() + "/volutrak-bench-gui-search";
        if (access(guiSearch.c_str(), X_OK) == 0) {
            std::string out;
            RunProcess({guiSearch, work + "/search-10x100000", term.Text}, Output::Pipe, &out);
            double core = 0, window = 0;
            if (std::sscanf(out.c_str(), "%lf %lf", &core, &window) != 2) Fail("bad GUI figure");
            Figure(std::string("  the same with the results window, ") + term.Label, window, core,
                   "the core loop alone", 2.0);
        }
        Figure(std::string("search 10 x 200 000 vs 10 x 100 000 entries, ") + term.Label, ours200k,
               ours100k, "half the size", 2.2);
    }

    IndexFigures(t100k, described, add, work);
}

int Summary() {
    std::printf("%d figure(s) missed their target\n", g_failures);
    return g_failures == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--peak-memory") == 0) return PeakMemory(argv[2]);
    // --only remarks: the remarks figures alone, which need no tree; --only add: the figures of
    // adding a medium alone; --only search: the searches across media alone.
    const std::string only = argc == 4 && std::strcmp(argv[2], "--only") == 0 ? argv[3] : "";
    const bool remarksOnly = only == "remarks";
    if (argc != 2 && !remarksOnly && only != "add" && only != "import" && only != "update" &&
        only != "search") {
        std::fprintf(stderr,
                     "usage: volutrak-bench BENCHDIR [--only remarks|add|import|update|search]\n");
        return 2;
    }
    const std::string benchDir = argv[1];
    const std::string self = "/proc/self/exe";
    const std::string work = benchDir + "/work";
    MakeDirectory(work);
    MakeDirectory(work + "/xdg");
    setenv("XDG_DATA_HOME", (work + "/xdg").c_str(), 1);

    std::vector<BenchTree> trees;
    std::string mapping;
    const char letters[] = {'E', 'F', 'G', 'I'};
    const std::uint64_t sizes[] = {100000, 200000, 1000000, 20000};
    BenchTree described;
    described.Files = 100000 + 1; // and the FILES.BBS
    described.HostDir = benchDir + "/tree-described-100000";
    described.Letter = 'H';
    described.CatalogHost = work + "/catalog-described";
    MakeDirectory(described.CatalogHost);
    MakeDescribedTree(described.HostDir, 100000);
    mapping += "H=" + described.HostDir + ";";
    for (int i = 0; i < 4; ++i) {
        BenchTree tree;
        tree.Files = sizes[i];
        tree.HostDir = benchDir + "/tree-" + std::to_string(sizes[i]);
        tree.Letter = letters[i];
        tree.CatalogHost = work + "/catalog-" + std::to_string(sizes[i]);
        MakeDirectory(tree.CatalogHost);
        mapping += std::string(1, tree.Letter) + "=" + tree.HostDir + ";";
        trees.push_back(tree);
    }
    setenv("VOLUTRAK_DRIVES", mapping.c_str(), 1);
    platform::ReloadDrives();
    trees.push_back(described);
    for (BenchTree& tree : trees) {
        tree.CatalogDos = DosDirOf(tree.CatalogHost);
        tree.DataPath = tree.CatalogDos + "CD000001.DAT";
        tree.DataHost = tree.CatalogHost + "/CD000001.DAT";
    }
    BenchTree& t100k = trees[0];
    BenchTree& t200k = trees[1];
    BenchTree& t1m = trees[2];
    const BenchTree& slow = trees[3];
    described = trees[4];

    g_processStart = 1e300;
    for (int i = 0; i < 20; ++i)
        g_processStart = std::min(g_processStart, RunProcess({"true"}, Output::DevNull));
    Info("starting a process costs " + std::to_string(g_processStart * 1000).substr(0, 5) +
         " ms; taken off the reference tools' times");
    if (remarksOnly) {
        RemarksFigures(work);
        return Summary();
    }

    // Hot cache: every tree walked once before anything is timed.
    for (const BenchTree& tree : trees)
        Walk(tree);

    if (only == "search") {
        AddMedium(t200k);
        AddMedium(described);
        SearchFigures(t100k, t200k, described, TimeAdd(t100k, 3).Ours, work);
        return Summary();
    }
    std::printf("Adding a medium (walk + data file)\n");
    if (only == "import") {
        ImportFigure(described);
        return Summary();
    }
    if (only == "update") {
        UpdateFigure(t1m);
        return Summary();
    }
    // Five turns each: single runs of either side move by up to a fifth with the machine's load.
    const AddTimes add1m = TimeAdd(t1m, 5);
    const double find1m =
        BestProcess(2, {"find", t1m.HostDir, "-printf", "%s %T@ %m %p\\n"}, Output::DevNull);
    Figure("add 1 000 000 files / 100 000 dirs", add1m.Ours, add1m.Walker, "minimal walker", 0.5);
    const AddTimes add1mSerial = [&] {
        const ScopedOneProcessor sameProcessor;
        return TimeAdd(t1m, 5, "1");
    }();
    Figure("add 1 000 000 files, VOLUTRAK_WALK_THREADS=1", add1mSerial.Ours, add1mSerial.Walker,
           "minimal walker", 1.10);
    Info("find -printf on the same tree: " + std::to_string(find1m).substr(0, 6) +
         " s = " + std::to_string(find1m / add1m.Walker).substr(0, 4) + " x the walker");
    // A slow medium (a network share, a USB stick): every listing and stat 200 us more.
    platform::SetSearchLatencyMicroseconds(200);
    SetWalkThreads("1");
    const double slowSerial = AddMedium(slow);
    SetWalkThreads(nullptr);
    const double slowAhead = AddMedium(slow);
    platform::SetSearchLatencyMicroseconds(0);
    Figure("add 20 000 files / 2 000 dirs, 200 us per listing and stat", slowAhead, slowSerial,
           "no read-ahead", 1.0 / 3);
    // With the GUI built: the same tree added through the window, which must keep repainting.
    const std::string guiAdd = ProgramDir() + "/volutrak-bench-gui-add";
    if (access(guiAdd.c_str(), X_OK) == 0) {
        std::string out;
        RunProcess({guiAdd, t1m.HostDir}, Output::Pipe, &out);
        char* rest = nullptr;
        const double gap = std::strtod(out.c_str(), &rest);
        Figure("longest time without repaint, window adds 1 000 000 files", gap, 0.1, "100 ms",
               1.0);
        Info("the whole add through the window: " +
             std::to_string(std::strtod(rest, nullptr)).substr(0, 6) + " s");
    }
    const AddTimes add100k = TimeAdd(t100k, 5);
    Figure("add 100 000 files / 10 000 dirs", add100k.Ours, add100k.Walker, "minimal walker", 1.10);
    const AddTimes add200k = TimeAdd(t200k, 5);
    Figure("add 200 000 files vs 100 000 files", add200k.Ours, add100k.Ours, "half the size", 2.2);
    ImportFigure(described);
    UpdateFigure(t1m);
    if (only == "add") return Summary();

    std::printf("Reading a data file into a TOutlineDirList\n");
    // Ours and cat take turns, so that a change of the machine's load meets both.
    double read1m = 1e300, cat1m = 1e300;
    for (int i = 0; i < 10; ++i) {
        const ScopedOneProcessor sameProcessor;
        read1m = std::min(read1m, ReadIntoDirList(t1m.DataPath));
        cat1m = std::min(cat1m, BestProcess(2, {"cat", t1m.DataHost}, Output::DevNull));
    }
    Figure("read 1 000 000 entries (" + Thousands(HostFileSize(t1m.DataHost)) + " bytes)", read1m,
           cat1m, "cat", 15.0);
    // With the GUI built: the same data file opened in the main window, against reading it in
    // the same process, runs taking turns.
    const std::string guiBench = ProgramDir() + "/volutrak-bench-gui";
    if (access(guiBench.c_str(), X_OK) == 0) {
        std::string out;
        RunProcess({guiBench, t1m.DataHost}, Output::Pipe, &out);
        double read = 0, open = 0, gap = 0, expandScroll = 0;
        if (std::sscanf(out.c_str(), "%lf %lf %lf %lf", &read, &open, &gap, &expandScroll) != 4)
            Fail("bad GUI figure");
        Figure("open 1 000 000 entries in the window, tree and files painted", open, read,
               "reading them", 2.0);
        Figure("longest time without repaint, window opens 1 000 000 entries", gap, 0.1, "100 ms",
               1.0);
        Figure("expand the whole tree, scroll to its end and back", expandScroll, 1.0, "1 s", 1.0);
        Info("the read in the window's process: " + std::to_string(read * 1000).substr(0, 5) +
             " ms, in this one: " + std::to_string(read1m * 1000).substr(0, 5) + " ms");
    }
    // Both sizes take turns, so that a change of the machine's load meets both.
    double read100k = 1e300, read200k = 1e300;
    for (int i = 0; i < 10; ++i) {
        read100k = std::min(read100k, ReadIntoDirList(t100k.DataPath));
        read200k = std::min(read200k, ReadIntoDirList(t200k.DataPath));
    }
    Figure("read 200 000 entries vs 100 000 entries", read200k, read100k, "half the size", 2.2);

    std::printf("Peak memory of a medium read into memory\n");
    const double peak1m = MeasurePeakMemory(self, t1m);
    const double size1m = static_cast<double>(HostFileSize(t1m.DataHost));
    Figure("peak memory, 1 000 000 entries", peak1m, size1m, "data file size", 2.5,
           FigureUnit::Bytes);
    const double peak100k = MeasurePeakMemory(self, t100k);
    const double peak200k = MeasurePeakMemory(self, t200k);
    Figure("peak memory, 200 000 vs 100 000 entries", peak200k, peak100k, "half the size", 2.2,
           FigureUnit::Bytes);

    SearchFigures(t100k, t200k, described, add100k.Ours, work);
    RemarksFigures(work);
    return Summary();
}
