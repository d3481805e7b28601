/*
 * Works out which files are to be copied and how many bytes they hold. BuildFileList resolves each
 * configured entry to a destination, and SourcePathOf derives the source from that destination's
 * last component, so destinations with equal file names share one source.
 */
#include "setup/FileList.h"

#include "platform/Charset.h"
#include "platform/DosFile.h"
#include "setup/ResolvePath.h"
#include "setup/SetupState.h"

std::string SourceDirOf(std::string_view moduleFileName) {
    constexpr std::size_t kSourceDirLimit = 159;
    // Without a backslash rfind gives npos, and npos + 1 wraps to 0, which leaves the directory
    // empty.
    std::string dir(moduleFileName.substr(0, moduleFileName.rfind('\\') + 1));
    if (dir.ends_with('\\')) dir.pop_back();
    if (dir.size() > kSourceDirLimit) dir.resize(kSourceDirLimit);
    return dir;
}

std::string SourcePathOf(std::string_view sourceDir, std::string_view destination) {
    std::string path(sourceDir);
    if (!path.ends_with('\\')) path += '\\';
    const std::size_t slash = destination.rfind('\\');
    return path + std::string(slash == std::string_view::npos ? destination
                                                              : destination.substr(slash + 1));
}

std::optional<std::int64_t> BuildFileList(const SetupState& state, TPCharCollection& list,
                                          std::string& lastTried) {
    const int count = state.ConfigCount(kConfigFileCount);
    lastTried = state.SourceDir;
    std::int64_t total = 0;
    for (int k = 0; k < count; ++k) {
        std::string destination =
            ResolvePath(state.Config(kConfigFirstFile + static_cast<unsigned>(k)), state.TargetDir);
        // Set before the open, so that after a failure it names the file concerned.
        lastTried = platform::AnsiUpper(SourcePathOf(state.SourceDir, destination));
        const platform::HFILE source = platform::_lopen(lastTried, platform::OF_READ);
        if (source == platform::HFILE_ERROR) return std::nullopt;
        const std::int64_t size = platform::FileSize(source);
        platform::_lclose(source);
        if (size < 0) return std::nullopt;
        total += size;
        list.push_back(std::move(destination));
    }
    // ConfigCount also gives 0 for a malformed count, which therefore ends here as well.
    if (count == 0) return std::nullopt;
    return total;
}
