// "Export Image...": the 3D view, or all four views, saved as one PNG picture
// at the views' full resolution, exactly as they are on screen.
#include "ORVOMainWindow.h"

#include <algorithm>
#include <string>
#include <vector>

#include <wx/filedlg.h>
#include <wx/filedlgcustomize.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/msgdlg.h>

#include "glslDefs.h"
#include "orvoDataSet.h"
#include "orvoLocalPath.h"
#include "wxGLVolumeRender.h"

namespace {

// Between and around the views of an "All four views" picture: the grey of
// the view panels.
const unsigned char GAP_GREY = 127;

void showExportError(const wxString& file, const wxString& reason)
{
    wxMessageBox(_("The picture could not be saved.\n") + _("File: ") + file + wxT("\n") + _("Reason: ") + reason,
                 _("Export Image"), wxOK | wxICON_ERROR, nullptr);
}

// The choice of views inside the save dialog.
class ViewsChoice : public wxFileDialogCustomizeHook {
public:
    explicit ViewsChoice(bool allViews) : allViews(allViews) {}
    void AddCustomControls(wxFileDialogCustomize& customizer) override
    {
        customizer.AddStaticText(_("Picture of:"));
        const wxString entries[] = {_("The 3D view"), _("All four views")};
        choice = customizer.AddChoice(WXSIZEOF(entries), entries);
        choice->SetSelection(allViews ? 1 : 0);
    }
    void TransferDataFromCustomControls() override { allViews = choice->GetSelection() == 1; }

    bool allViews;

private:
    wxFileDialogChoice* choice = nullptr;
};

// One view's frame and where it stands on screen.
struct ViewFrame {
    std::vector<unsigned char> rgb;
    int width = 0, height = 0;
    wxPoint screen;  // top left, screen pixels
};

}  // namespace

bool ORVOMainWindow::CommandExportImage()
{
    if (!image3DCanvas) {
        wxMessageBox(_("There are no views to export.\nImport a DICOM series or open a data set first."),
                     _("Export Image"), wxOK | wxICON_ERROR, nullptr);
        return false;
    }
    wxFileDialog dialog(this, _("Export Image"), wxEmptyString, wxT("views.png"), _("PNG pictures (*.png)|*.png"),
                        wxFD_SAVE | wxFD_OVERWRITE_PROMPT, wxDefaultPosition, wxDefaultSize, wxT("filedlg"));
    ViewsChoice views(exportAllViews);
    dialog.SetCustomizeHook(views);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    exportAllViews = views.allViews;
    // The toolkit asked about a file of the typed name; one that gets ".png"
    // added is asked about here.
    wxString path = dialog.GetPath();
    if (wxFileName(path).GetExt().empty()) {
        path += wxT(".png");
        if (wxFileExists(path) &&
            wxMessageBox(wxString::Format(_("%s already exists.\nDo you want to replace it?"), path),
                         _("Export Image"), wxYES_NO | wxICON_QUESTION, nullptr) != wxYES)
            return false;
    }
    return ExportImageFile(path, exportAllViews);
}

bool ORVOMainWindow::ExportImageFile(const wxString& path, bool allViews)
{
    SetStatusText(path, 0);
    std::vector<wxGLVolumeRender*> canvases;
    if (allViews)
        canvases = {image3DCanvas, axialCanvas, sagittalCanvas, coronalCanvas};
    else
        canvases = {image3DCanvas};

    // Each view drawn again and read back; a maximised view leaves the others
    // off screen, and they are left out.
    std::vector<ViewFrame> frames;
    for (wxGLVolumeRender* canvas : canvases) {
        if (!canvas || !canvas->IsShownOnScreen())
            continue;
        ViewFrame frame;
        if (!canvas->ReadFrame(&frame.rgb, &frame.width, &frame.height))
            continue;
        frame.screen = canvas->GetScreenPosition();
        frames.push_back(std::move(frame));
    }
    if (frames.empty()) {
        showExportError(path, allViews ? _("no view is on screen") : _("the 3D view is not on screen"));
        return false;
    }

    // The views where they stand relative to each other on screen.
    wxRect bounds(frames.front().screen, wxSize(frames.front().width, frames.front().height));
    for (const ViewFrame& f : frames)
        bounds.Union(wxRect(f.screen, wxSize(f.width, f.height)));
    wxImage picture(bounds.width, bounds.height, false);
    std::fill_n(picture.GetData(), static_cast<size_t>(bounds.width) * bounds.height * 3, GAP_GREY);
    for (const ViewFrame& f : frames) {
        const int left = f.screen.x - bounds.x, top = f.screen.y - bounds.y;
        for (int y = 0; y < f.height; ++y)
            std::copy_n(&f.rgb[static_cast<size_t>(y) * f.width * 3], static_cast<size_t>(f.width) * 3,
                        picture.GetData() + (static_cast<size_t>(top + y) * bounds.width + left) * 3);
    }

    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    wxMemoryOutputStream png;
    {
        wxLogNull quiet;  // failures get the box below, not the toolkit's
        if (!picture.SaveFile(png, wxBITMAP_TYPE_PNG)) {
            showExportError(path, _("the picture could not be encoded as PNG"));
            return false;
        }
    }
    std::vector<char> bytes(png.GetLength());
    png.CopyTo(bytes.data(), bytes.size());

    // Written aside and renamed into place, so a failure leaves no half picture.
    std::string local, reason;
    if (!toLocalPath(path, local)) {
        showExportError(path, _("the name cannot be written in this system's encoding"));
        return false;
    }
    if (!writeDataSetFile(local, bytes.data(), bytes.size(), &reason)) {
        showExportError(path, wxString::FromUTF8(reason.c_str()));
        return false;
    }
    return true;
}
