// The main window controller: construction, destruction, closing, the
// command dispatcher and the two import commands.
#include "ORVOMainWindow.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <system_error>

#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/choicdlg.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/msgdlg.h>
#include <wx/progdlg.h>
#include <wx/stopwatch.h>

#include "glslDefs.h"
#include "orvoDataFolder.h"
#include "orvoEnhance.h"
#include "orvoImport.h"
#include "orvoInteractions.h"
#include "orvoLocalPath.h"
#include "orvoNoiseThreshold.h"
#include "orvoTransferCanvas.h"

// The same four connections the layout makes; both routes reach the same
// handlers, so a handler that skips its event may run twice.
wxBEGIN_EVENT_TABLE(ORVOMainWindow, MainWindow)
    EVT_CLOSE(ORVOMainWindow::CloseWindow)
    EVT_SIZE(ORVOMainWindow::OnSized)
    EVT_PAINT(ORVOMainWindow::OnPaintFrame)
    EVT_TREE_SEL_CHANGED(wxID_treeCtrl, ORVOMainWindow::OnTreeClick)
wxEND_EVENT_TABLE()

namespace {

const float ZOOM_STEP = 0.1f;  // scale change per click of Zoom In / Zoom Out

// The working directory, whatever its length. When it cannot be determined
// (it was removed, say), "." keeps the shader files relative to wherever the
// process stands.
std::string startupDirectory()
{
    std::error_code error;
    const std::filesystem::path cwd = std::filesystem::current_path(error);
    if (error) {
        std::cout << "ORVOMainWindow::ORVOMainWindow() current directory: " << error.message() << std::endl;
        return ".";
    }
    return cwd.string();
}

// The error box of the file import: no parent, OK only.
void showImportError(const wxString& message)
{
    wxMessageBox(message, _("Error reading DICOM file"), wxOK | wxICON_ERROR, nullptr);
}

// Reports the progress of a long import: a dialog appears once the import
// has taken half a second, counts the files read, and can cancel.
class ImportProgressBox {
public:
    explicit ImportProgressBox(wxWindow* parent) : parent(parent) {}
    ~ImportProgressBox() { delete dialog; }

    // Ends a phase (looking at the files, reading the slices): its dialog
    // goes; the next phase shows its own once the import as a whole has
    // taken half a second.
    void endPhase()
    {
        delete dialog;
        dialog = nullptr;
    }

    bool operator()(size_t done, size_t total, const wxString& what)
    {
        if (dialog == nullptr) {
            if (clock.Time() < 500 || done >= total)
                return true;
            dialog = new wxProgressDialog(_("Importing DICOM series"), what, static_cast<int>(total), parent,
                                          wxPD_CAN_ABORT | wxPD_APP_MODAL | wxPD_AUTO_HIDE | wxPD_ELAPSED_TIME);
        }
        if (dialog->GetRange() != static_cast<int>(total))
            dialog->SetRange(static_cast<int>(total));
        return dialog->Update(static_cast<int>(std::min(done, total)),
                              what + wxString::Format(wxT(" %zu / %zu"), done, total));
    }

private:
    wxWindow* parent;
    wxStopWatch clock;
    wxProgressDialog* dialog = nullptr;
};

// One line of the series choice: number, description, image size, files.
wxString describeSeries(const DicomSeriesInfo& s)
{
    wxString line = s.hasNumber ? wxString::Format(_("Series %d"), s.number) : wxString(_("Series without number"));
    if (!s.description.empty())
        line += wxT(": ") + wxString::FromUTF8(s.description.c_str());
    line += wxString::Format(_(" (%u x %u, %zu files)"), s.columns, s.rows, s.files.size());
    return line;
}

}  // namespace

// ---------------------------------------------------------------------------
// Construction and destruction
// ---------------------------------------------------------------------------

ORVOMainWindow::ORVOMainWindow(wxWindow* parent)
    : MainWindow(parent, wxID_ANY, _("Volume Rendering"), wxDefaultPosition, wxSize(980, 700),
                 wxDEFAULT_FRAME_STYLE | wxTAB_TRAVERSAL),
      import(nullptr),
      enhance(nullptr),
      image3DCanvas(nullptr),
      axialCanvas(nullptr),
      sagittalCanvas(nullptr),
      coronalCanvas(nullptr),
      transferCanvas(nullptr),
      interactions(nullptr),
      sizerVolume3D(new wxBoxSizer(wxVERTICAL)),
      sizerAxial(new wxBoxSizer(wxVERTICAL)),
      sizerSagittal(new wxBoxSizer(wxVERTICAL)),
      sizerCoronal(new wxBoxSizer(wxVERTICAL)),
      sizerTF(new wxBoxSizer(wxVERTICAL)),
      measurements_dialog(nullptr),
      gauge_dialog(nullptr),
      data(nullptr),
      isFullScreen{false, false, false, false, false},
      lastPosition(0, 0),
      lastSize(0, 0),
      noiseValue(0),
      initializedGL(0)
{
    measurements_dialog = new DialogMeasurements(this, wxID_DialogMeasurement,
                                                 _("Measurements Table (distance in milimeters)"),
                                                 wxDefaultPosition, wxDefaultSize,
                                                 wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER |
                                                     wxSTAY_ON_TOP);
    gauge_dialog = new DialogGauge(this, wxID_ANY, _("Cropping processing"), wxDefaultPosition, wxSize(323, 46),
                                   wxSTAY_ON_TOP);

    // File dialogs change the working directory, so the start-up value is the
    // one kept for finding the shader files.
    pathcwd = startupDirectory();

    EnableTF(false);
    const wxColour viewGrey(127, 127, 127, 255);
    m_panel3D->SetBackgroundColour(viewGrey);
    m_panelAxial->SetBackgroundColour(viewGrey);
    m_panelSagittal->SetBackgroundColour(viewGrey);
    m_panelCoronal->SetBackgroundColour(viewGrey);
    gauge_dialog->Hide();

    AcceptDroppedPaths();
    const wxString icon = fromLocalPath(dataFile("media/orvo.png"));
    if (wxFileExists(icon)) {
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
        SetIcon(wxIcon(icon, wxBITMAP_TYPE_PNG));
    }
}

// Canvases and the interaction controller go first (clearCanvas), while the
// record they point to still exists.
ORVOMainWindow::~ORVOMainWindow()
{
    clearCanvas();
    delete measurements_dialog;
    delete gauge_dialog;
    deleteViewSizer(m_panel3D, sizerVolume3D);
    deleteViewSizer(m_panelAxial, sizerAxial);
    deleteViewSizer(m_panelSagittal, sizerSagittal);
    deleteViewSizer(m_panelCoronal, sizerCoronal);
    deleteViewSizer(m_panelTF, sizerTF);
    delete enhance;
    releaseOwnRecord();
    delete import;
}

// Ends the process at once: nothing is saved or asked, and no destructor of
// the window runs.
void ORVOMainWindow::CloseWindow(wxCloseEvent& WXUNUSED(event))
{
    std::exit(1);
}

// ---------------------------------------------------------------------------
// Command dispatcher
// ---------------------------------------------------------------------------

// One case per command; each command method answers whether the common tail
// (the redraw) runs. Identifiers without a case run the tail only.
void ORVOMainWindow::OnButtonClick(wxCommandEvent& event)
{
    bool tail = true;
    switch (event.GetId()) {
    case wxID_MenuImportDICOMfile:
    case wxID_ButtonImportDICOMfile:     tail = CommandImportDICOMFile(); break;
    case wxID_MenuImportDICOMDirectory:  tail = CommandImportDICOMDirectory(); break;
    case wxID_MenuImportNIfTI:           tail = CommandImportNIfTIFile(); break;
    case wxID_MenuExit:                  tail = CommandExit(); break;
    case wxID_ExportImage:               tail = CommandExportImage(); break;
    // View commands. Before the first import there is no view state and no
    // editor yet; the View menu is enabled all the same, so they do nothing.
    case wxID_ResetTransformations:
        if (interactions)
            interactions->resetTransformations();
        break;
    case wxID_ResetTransferFunction:     break;  // the redraw of the common tail only
    case wxID_ButtonZoomIn:
        if (interactions)
            interactions->incrementScale(ZOOM_STEP);
        break;
    case wxID_ButtonZoomOut:
        if (interactions)
            interactions->incrementScale(-ZOOM_STEP);
        break;
    case wxID_TFChannel:
        if (transferCanvas && interactions) {
            transferCanvas->SelectColorComponent(m_choiceTFChannel->GetSelection() == 1 ? GRAYSCALE_C : OPACITY_C);
            interactions->RefreshCanvas(TRANSFERCANVAS);
        }
        break;
    case wxID_TFReset:
        if (transferCanvas && interactions) {
            transferCanvas->ResetTransfer();
            interactions->RefreshCanvas(TRANSFERCANVAS);
        }
        break;
    case wxID_Fullscreen3D:              toggleFullScreen(VOLUME3D); break;
    case wxID_FullscreenAxial:           toggleFullScreen(orvoAXIAL); break;
    case wxID_FullscreenSagittal:        toggleFullScreen(orvoSAGITTAL); break;
    case wxID_FullscreenCoronal:         toggleFullScreen(orvoCORONAL); break;
    default:
        if (!DispatchToolCommand(event, &tail) && !DispatchReformatCommand(event, &tail) &&
            !DispatchMeasureCommand(event, &tail))
            DispatchDataSetCommand(event, &tail);
        break;
    }
    // Painting, cropping, measuring, opening and importing all leave the
    // eraser's mode; its tick follows whatever mode the command left.
    showInteractionMode();
    if (tail)
        RefreshViews();
}

bool ORVOMainWindow::CommandImportDICOMFile()
{
    wxFileDialog dialog(this, _("Choose a DICOM file to open"), wxEmptyString, wxEmptyString,
                        _("DICOM Files (*)|*"), wxFD_OPEN | wxFD_FILE_MUST_EXIST | wxFD_CHANGE_DIR,
                        wxDefaultPosition, wxDefaultSize, wxT("filedlg"));
    dialog.SetName(wxT("filedlg"));  // GTK's chooser ignores the name argument
    if (dialog.ShowModal() != wxID_OK)
        return false;
    return ImportDICOMFile(dialog.GetPath());
}

bool ORVOMainWindow::CommandImportDICOMDirectory()
{
    wxMessageBox(_("The chosen DICOM directory must only contain ONE sequence of 2D DICOM images!!!\n"),
                 _("Reading DICOM directory"), wxOK | wxICON_WARNING, nullptr);
    wxDirDialog dialog(this, _("Open Directory (containing *.dcm files)"), wxEmptyString,
                       wxDD_CHANGE_DIR | wxDD_DIR_MUST_EXIST, wxDefaultPosition, wxDefaultSize, wxT("wxDirCtrl"));
    dialog.SetName(wxT("wxDirCtrl"));  // GTK's chooser ignores the name argument
    if (dialog.ShowModal() != wxID_OK)
        return false;
    return ImportDICOMDirectory(dialog.GetPath());
}

bool ORVOMainWindow::CommandImportNIfTIFile()
{
    wxFileDialog dialog(this, _("Choose a NIfTI volume to open"), wxEmptyString, wxEmptyString,
                        _("NIfTI volumes (*.nii;*.nii.gz)|*.nii;*.nii.gz|All files (*)|*"),
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST | wxFD_CHANGE_DIR, wxDefaultPosition, wxDefaultSize,
                        wxT("niftidlg"));
    dialog.SetName(wxT("niftidlg"));  // GTK's chooser ignores the name argument
    if (dialog.ShowModal() != wxID_OK)
        return false;
    return ImportNIfTIFile(dialog.GetPath());
}

// A non-forced close: the close handler then ends the process.
bool ORVOMainWindow::CommandExit()
{
    Close(false);
    return true;
}

// ---------------------------------------------------------------------------
// Import
// ---------------------------------------------------------------------------

bool ORVOMainWindow::ImportDICOMFile(const wxString& path)
{
    SetStatusText(path, 0);
    const wxString cancelled = wxT("\n") + wxString(_("Import operation will be cancelled."));

    // Every read of the chosen file passes the structure check first.
    std::string localPath;
    if (!toLocalPath(path, localPath) || !canReadDicomFile(localPath)) {
        showImportError(_("An error occurred when reading the 3D image file: ") + path + cancelled);
        return false;
    }
    const int dimensions = getImageDim(localPath);
    if (dimensions == 0) {
        showImportError(_("The DICOM file cannot be read: ") + path + cancelled);
        return false;
    }
    if (dimensions < 3) {
        showImportError(_("The DICOM image is not a 3D image: ") + path + cancelled);
        return false;
    }

    Import* candidate = new Import(localPath);
    if (!holdsVoxels(candidate)) {
        delete candidate;
        showImportError(_("The DICOM file cannot be read: ") + path + cancelled);
        return false;
    }
    installImport(candidate);
    showSpacingWarning(path);
    return true;
}

bool ORVOMainWindow::ImportDICOMDirectory(const wxString& path)
{
    SetStatusText(path, 0);
    const wxString caption = _("Reading DICOM directory");
    auto refuse = [&](const wxString& why) {
        wxMessageBox(why + path + wxT("\n") + _("Nothing was imported; the shown volume is kept."), caption,
                     wxOK | wxICON_ERROR, nullptr);
        return false;
    };
    std::string localPath;
    if (!toLocalPath(path, localPath))
        return refuse(_("The DICOM directory cannot be read: "));

    ImportProgressBox progress(this);
    const DicomFolder folder = scanDICOMDirectory(localPath, [&progress](size_t done, size_t total) {
        return progress(done, total, _("Looking at the files..."));
    });
    progress.endPhase();
    if (folder.cancelled)
        return false;
    if (folder.series.empty())
        return refuse(_("No DICOM series could be read from the directory: "));

    size_t chosen = 0;
    if (folder.series.size() > 1) {
        wxArrayString choices;
        for (const DicomSeriesInfo& s : folder.series)
            choices.Add(describeSeries(s));
        wxSingleChoiceDialog dialog(this, _("The folder holds several series. Import which one?"),
                                    _("Choose a series"), choices);
        if (dialog.ShowModal() != wxID_OK)
            return false;
        chosen = static_cast<size_t>(dialog.GetSelection());
    }

    Import* candidate = new Import(folder, chosen, [&progress](size_t done, size_t total) {
        return progress(done, total, _("Reading the slices..."));
    });
    progress.endPhase();
    if (candidate->wasCancelled()) {
        delete candidate;
        return false;
    }
    if (!holdsVoxels(candidate)) {
        delete candidate;
        return refuse(_("No DICOM series could be read from the directory: "));
    }
    installImport(candidate);
    showSpacingWarning(path);
    return true;
}

bool ORVOMainWindow::ImportNIfTIFile(const wxString& path)
{
    SetStatusText(path, 0);
    std::string localPath, reason = "it cannot be opened";
    Import* candidate = toLocalPath(path, localPath) ? Import::ImportNIfTI(localPath, &reason) : nullptr;
    if (!candidate) {
        wxMessageBox(_("The NIfTI file cannot be read: ") + path + wxT("\n(") + wxString::FromUTF8(reason.c_str()) +
                         wxT(")\n") + _("Import operation will be cancelled."),
                     _("Error reading NIfTI file"), wxOK | wxICON_ERROR, nullptr);
        return false;
    }
    installImport(candidate);
    return true;
}

int ORVOMainWindow::getImageDim(std::string path)
{
    return dicomImageDimensions(path);
}

void ORVOMainWindow::importDICOM(std::string path)
{
    installImport(new Import(path));
}

bool ORVOMainWindow::holdsVoxels(Import* candidate)
{
    const DCMDataType* d = candidate->getDataStruct();
    return d->rawData != nullptr && static_cast<uint64_t>(d->dim[0]) * d->dim[1] * d->dim[2] != 0;
}

void ORVOMainWindow::installImport(Import* candidate)
{
    // Enhanced before anything is taken down, so that the shown volume goes
    // only once the new one is complete. The first 3D view starts with the
    // background removed: the noise threshold begins at the background level,
    // found in the stored values and carried through the enhancement.
    const BackgroundSplit background = findBackgroundSplit(*candidate->getDataStruct());
    Enhance* candidateEnhance = new Enhance(candidate->getDataStruct(), candidate->getWordCounts());
    const int candidateNoise = noiseThresholdAtSplit(*candidate->getDataStruct(), background);
    clearCanvas();
    releaseOwnRecord();
    delete import;
    delete enhance;
    import = candidate;
    data = import->getDataStruct();
    enhance = candidateEnhance;
    noiseValue = candidateNoise;
    initPipeline();
    initCanvas();
    EnableDependentControls(true);
}

void ORVOMainWindow::showSpacingWarning(const wxString& path)
{
    if (!import || !data)
        return;
    const SliceSpacing& s = import->getSliceSpacing();
    if (!s.irregular)
        return;
    wxString series = data->series_description.empty()
                          ? path
                          : wxString::FromUTF8(data->series_description.c_str()).Strip(wxString::both);
    wxString text = wxString::Format(_("The slices of \"%s\" do not lie at even distances: from %.2f mm to "
                                       "%.2f mm apart."),
                                     series, s.minimum, s.maximum);
    if (s.duplicates > 0)
        text += wxT(" ") + wxString::Format(_("%zu slices lie at the place of another."), s.duplicates);
    text += wxT("\n") + wxString::Format(_("The volume is shown with %.2f mm between slices (the median); "
                                           "distances across slices are approximate."),
                                         data->space[2]);
    wxMessageBox(text, _("Irregular slice spacing"), wxOK | wxICON_WARNING, nullptr);
}

// ---------------------------------------------------------------------------
// Helpers
// ---------------------------------------------------------------------------

// A record this window owns was made with new, its buffers with new[].
void ORVOMainWindow::releaseOwnRecord()
{
    if (!data || (import && data == import->getDataStruct()))
        return;
    delete[] data->rawData;
    delete[] data->controlVolume;
    delete data;
    data = nullptr;
}

// Once a view sizer is set on its panel the panel owns it.
void ORVOMainWindow::deleteViewSizer(wxWindow* panel, wxBoxSizer* sizer)
{
    if (panel->GetSizer() == sizer)
        panel->SetSizer(nullptr);
    else
        delete sizer;
}
