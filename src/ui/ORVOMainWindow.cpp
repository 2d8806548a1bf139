// The main window controller: construction, destruction, closing, the
// command dispatcher and the two import commands.
#include "ORVOMainWindow.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <system_error>

#include <gdcmDataSet.h>
#include <gdcmMediaStorage.h>
#include <gdcmReader.h>
#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/msgdlg.h>

#include "glslDefs.h"
#include "orvoDataFolder.h"
#include "orvoEnhance.h"
#include "orvoImport.h"
#include "orvoInteractions.h"
#include "orvoLocalPath.h"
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

// The first value of a US element, or `absent` when the element is missing or
// too short to hold one (a damaged file must not be read past its value).
unsigned readUnsignedShort(const gdcm::DataSet& ds, const gdcm::Tag& tag, unsigned absent)
{
    if (!ds.FindDataElement(tag))
        return absent;
    const gdcm::ByteValue* value = ds.GetDataElement(tag).GetByteValue();
    if (!value || value->GetLength() < sizeof(uint16_t))
        return absent;
    uint16_t number;
    std::memcpy(&number, value->GetPointer(), sizeof number);
    return number;
}

// The value of an IS element, or `absent` when it is missing, empty or not a number.
long readIntegerString(const gdcm::DataSet& ds, const gdcm::Tag& tag, long absent)
{
    if (!ds.FindDataElement(tag))
        return absent;
    const gdcm::ByteValue* value = ds.GetDataElement(tag).GetByteValue();
    if (!value || value->GetLength() == 0)
        return absent;
    const std::string text(value->GetPointer(), value->GetLength());
    char* end = nullptr;
    const long number = std::strtol(text.c_str(), &end, 10);
    return end == text.c_str() ? absent : number;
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

    std::string localPath;
    gdcm::Reader reader;
    bool readable = toLocalPath(path, localPath);
    if (readable) {
        reader.SetFileName(localPath.c_str());
        readable = reader.Read();
    }
    if (!readable) {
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

    replaceVolume(localPath);
    return true;
}

bool ORVOMainWindow::ImportDICOMDirectory(const wxString& path)
{
    SetStatusText(path, 0);
    std::string localPath;
    if (!toLocalPath(path, localPath)) {
        wxMessageBox(_("The DICOM directory cannot be read: ") + path + wxT("\n") +
                         _("Import operation will be cancelled."),
                     _("Reading DICOM directory"), wxOK | wxICON_ERROR, nullptr);
        return false;
    }
    replaceVolume(localPath);
    // The importer reports why on standard error only; without this box a
    // folder holding no usable series would just leave the views empty.
    if (!data || static_cast<uint64_t>(data->dim[0]) * data->dim[1] * data->dim[2] == 0)
        wxMessageBox(_("No DICOM series could be read from the directory: ") + path + wxT("\n") +
                         _("The views stay empty."),
                     _("Reading DICOM directory"), wxOK | wxICON_WARNING, nullptr);
    return true;
}

void ORVOMainWindow::replaceVolume(const std::string& localPath)
{
    clearCanvas();
    importDICOM(localPath);
    initPipeline();
    initCanvas();
    EnableDependentControls(true);
}

int ORVOMainWindow::getImageDim(std::string path)
{
    gdcm::Reader reader;
    reader.SetFileName(path.c_str());
    if (!reader.Read()) {
        std::cout << "Passo 3" << std::endl;
        return 0;
    }
    gdcm::MediaStorage storage;
    storage.SetFromFile(reader.GetFile());
    if (storage.IsUndefined()) {
        std::cout << "Passo 4" << std::endl;
        return 0;
    }

    const gdcm::DataSet& ds = reader.GetFile().GetDataSet();
    const unsigned rows = readUnsignedShort(ds, gdcm::Tag(0x0028, 0x0010), 0);     // Rows
    const unsigned columns = readUnsignedShort(ds, gdcm::Tag(0x0028, 0x0011), 0);  // Columns
    const long frames = readIntegerString(ds, gdcm::Tag(0x0028, 0x0008), 1);       // Number of Frames

    if (rows > 1 && columns > 1 && frames > 1)
        return 3;
    if (rows > 1 && columns > 1)
        return 2;
    if (rows > 1 || columns > 1)
        return 1;
    return 0;
}

void ORVOMainWindow::importDICOM(std::string path)
{
    releaseOwnRecord();
    if (import) {
        delete import;  // frees the old record and its buffers
        import = nullptr;
        data = nullptr;
    }
    delete enhance;
    enhance = nullptr;
    noiseValue = 0;

    // The importer reports its own failures; a failed read leaves a record of
    // zero size, which the views accept.
    import = new Import(path);
    data = import->getDataStruct();
    enhance = new Enhance(data);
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
