// Where the program finds its own files: the shader sources under "shaders/"
// and the button pictures under "media/". They lie beside the executable in
// the build tree, in the installed data folder (<prefix>/share/orvo beside
// <prefix>/bin), or, as before, under the folder the program was started
// from, so the program starts from any folder. No window, no GL.
#ifndef ORVO_DATA_FOLDER_H
#define ORVO_DATA_FOLDER_H

#include <string>
#include <vector>

// Whether `folder` holds the three shader files and the "media" folder.
bool isDataFolder(const std::string& folder);

// The folders to look in, in order, for the program at `executable` started
// in `workingDirectory`: the executable's own folder (the build tree), the
// installed data folder relative to it, the working directory. An empty
// `executable` (not known) leaves out the first two.
std::vector<std::string> dataFolderCandidates(const std::string& executable, const std::string& workingDirectory);

// The first of `candidates` that is a data folder; "" when none is.
std::string findDataFolder(const std::vector<std::string>& candidates);

// The running program's own file (from /proc/self/exe); "" when unknown.
std::string executablePath();

// The data folder in use, set once at start-up. Until it is set (a test
// program builds windows without that start-up), names stay relative to the
// working directory.
void setDataFolder(const std::string& folder);
const std::string& dataFolder();

// `relative` ("media/zoom_in.bmp") inside the data folder in use.
std::string dataFile(const std::string& relative);

#endif
