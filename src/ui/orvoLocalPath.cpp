/*
 * Converts file names through a list of wxWidgets converters, locale first, and takes the first
 * result that works.
 */
#include "orvoLocalPath.h"

#include <wx/strconv.h>

bool toLocalPath(const wxString& path, std::string& local)
{
    const wxMBConv* conversions[] = {&wxConvLibc, wxConvFileName};
    for (const wxMBConv* conversion : conversions) {
        const wxCharBuffer buffer = path.mb_str(*conversion);
        // A non-empty path that converts to nothing counts as failed; only an empty path may give
        // an empty result.
        if (buffer.data() && (buffer.length() > 0 || path.empty())) {
            local.assign(buffer.data(), buffer.length());
            return true;
        }
    }
    return false;
}

wxString fromLocalPath(const std::string& local)
{
    wxString text(local.c_str(), wxConvLibc);
    if (text.empty() && !local.empty())
        text = wxString(local.c_str(), *wxConvFileName);
    return text;
}
