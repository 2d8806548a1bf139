#ifndef ORVO_LOCAL_PATH_H
#define ORVO_LOCAL_PATH_H

#include <string>

#include <wx/string.h>

// File names cross from the toolkit (wide strings) to the C library and GDCM
// (8-bit strings) here, in both directions.

// `path` in the 8-bit form that the C library and GDCM open files with: the
// locale's multibyte encoding, or the file-name encoding when the locale cannot
// represent the name (a C locale and a non-ASCII name). False when neither can.
bool toLocalPath(const wxString& path, std::string& local);

// The reverse, for names shown in messages.
wxString fromLocalPath(const std::string& local);

#endif
