#include "wxWidgetsApp.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <wx/msgdlg.h>

#include "ORVOMainWindow.h"
#include "orvoDataFolder.h"
#include "orvoLocalPath.h"

wxIMPLEMENT_APP_NO_MAIN(MyApp);

namespace {

const char USAGE[] =
    "Usage: orvo [PATH]\n"
    "View and work on 3D MR images of the head.\n"
    "\n"
    "PATH, if given, is opened at start-up:\n"
    "  a folder of DICOM slices     as File > DICOM > Import DICOM Directory...\n"
    "  a DICOM file (multi-frame)   as File > DICOM > Import DICOM volume...\n"
    "  a .dat file (ORVO data set)  as File > Open ORVO data\n"
    "  a .nii or .nii.gz file       as File > Import NIfTI volume...\n"
    "A folder or file dropped on the window is opened the same way.\n"
    "\n"
    "Options:\n"
    "  -h, --help   print this help and exit\n"
    "  --           end of options (for a PATH that starts with '-')\n";

// Ends the program for a command line it cannot use, before any window shows.
[[noreturn]] void refuseCommandLine(const std::string& why)
{
    std::fprintf(stderr, "orvo: %s\n%s", why.c_str(), USAGE);
    std::exit(2);
}

// The working directory when the program started, "" when unknown.
std::string workingDirectory()
{
    std::error_code error;
    const std::filesystem::path cwd = std::filesystem::current_path(error);
    return error ? "" : cwd.string();
}

}  // namespace

// The toolkit has taken its own options (--display and the like) out of argv
// by now; what is left is ORVO's.
bool MyApp::OnInit()
{
    std::vector<wxString> paths;
    bool options = true;
    for (int i = 1; i < argc; ++i) {
        const wxString argument = argv[i];
        if (options && argument == wxT("--")) {
            options = false;
            continue;
        }
        if (options && argument.length() > 1 && argument[0] == '-')
            refuseCommandLine("unknown option " + argument.utf8_string());
        paths.push_back(argument);
    }
    if (paths.size() > 1)
        refuseCommandLine("one PATH at most");

    const std::string start = workingDirectory();
    const std::vector<std::string> lookedIn = dataFolderCandidates(executablePath(), start);
    const std::string folder = findDataFolder(lookedIn);
    if (folder.empty()) {
        wxString list;
        for (const std::string& candidate : lookedIn)
            list += wxT("    ") + fromLocalPath(candidate) + wxT("\n");
        wxMessageBox(_("ORVO cannot find its shader files and button pictures (the folders \"shaders\" and "
                       "\"media\"). It looked in:\n") +
                         list + _("Reinstall ORVO, or start it from its build folder."),
                     _("Starting ORVO"), wxOK | wxICON_ERROR, nullptr);
        return false;
    }
    setDataFolder(folder);

    ORVOMainWindow* frame = new ORVOMainWindow(nullptr);
    frame->Show(true);
    SetTopWindow(frame);
    // A relative PATH is taken from the folder the program was started in;
    // the file dialogs change the working directory later.
    if (!paths.empty()) {
        std::string local;
        if (toLocalPath(paths.front(), local) && !local.empty() && !start.empty())
            paths.front() = fromLocalPath((std::filesystem::path(start) / local).lexically_normal().string());
        frame->OpenAtStart(paths.front());
    }
    return true;
}

// The help is printed before the toolkit starts, so that it needs no display.
int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0)
            break;
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(USAGE, stdout);
            return 0;
        }
    }
    return wxEntry(argc, argv);
}
