/*
 * Locates the folder holding the shader sources and media, then resolves file names against it.
 * Candidates come from the executable's place and the working directory; the first that passes the
 * check wins, and the chosen folder is kept in one process-wide string.
 */
#include "orvoDataFolder.h"

#include <filesystem>
#include <system_error>

#include "orvoDefs.h"

namespace fs = std::filesystem;

namespace {

std::string& folderInUse()
{
    // Built on first call, so use during static initialisation elsewhere is fine.
    static std::string folder;
    return folder;
}

bool isRegularFile(const fs::path& path)
{
    // The error_code overload makes an unreadable path count as false instead of throwing.
    std::error_code error;
    return fs::is_regular_file(path, error);
}

}  // namespace

bool isDataFolder(const std::string& folder)
{
    if (folder.empty())
        return false;
    const fs::path base(folder);
    std::error_code error;
    return isRegularFile(base / FRAGMENT3D_SRC) && isRegularFile(base / FRAGMENTPLAIN_SRC) &&
           isRegularFile(base / FRAGMENT_HEADER) && fs::is_directory(base / "media", error);
}

std::vector<std::string> dataFolderCandidates(const std::string& executable, const std::string& workingDirectory)
{
    std::vector<std::string> candidates;
    if (!executable.empty()) {
        const fs::path bin = fs::path(executable).parent_path();
        // Order is priority: beside the executable, then the installed location, then the working
        // directory.
        candidates.push_back(bin.lexically_normal().string());
        candidates.push_back((bin / ORVO_INSTALLED_DATA_FROM_BIN).lexically_normal().string());
    }
    if (!workingDirectory.empty())
        candidates.push_back(fs::path(workingDirectory).lexically_normal().string());
    return candidates;
}

std::string findDataFolder(const std::vector<std::string>& candidates)
{
    for (const std::string& folder : candidates)
        if (isDataFolder(folder))
            return folder;
    return "";
}

std::string executablePath()
{
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    // Empty on failure, which dataFolderCandidates skips.
    return error ? "" : self.string();
}

void setDataFolder(const std::string& folder)
{
    folderInUse() = folder;
}

const std::string& dataFolder()
{
    return folderInUse();
}

std::string dataFile(const std::string& relative)
{
    // With no folder set, the name resolves against the working directory.
    if (folderInUse().empty())
        return relative;
    return (fs::path(folderInUse()) / relative).string();
}
