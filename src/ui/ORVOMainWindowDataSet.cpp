// Open and save commands of the data-set files: the header text (".dat"), the
// voxel buffer (".raw") and the control volume (".ctr"). The file formats and
// the all-or-nothing reading and writing live in orvoDataSet; this file holds
// the dialogs, the messages and what the window rebuilds after opening.
#include "ORVOMainWindow.h"

#include <algorithm>
#include <cmath>
#include <iostream>

#include <wx/filedlg.h>
#include <wx/msgdlg.h>

#include "glslDefs.h"
#include "orvoChooseFile.h"
#include "orvoControlVolume.h"
#include "orvoDataSet.h"
#include "orvoInteractions.h"
#include "orvoLocalPath.h"
#include "orvoNoiseThreshold.h"
#include "wxGLVolumeRender.h"

namespace {

void showSaveError(const wxString& file, const wxString& reason)
{
    wxMessageBox(_("The data set could not be saved.\n") + _("File: ") + file + wxT("\n") + _("Reason: ") + reason +
                     wxT("\n") + _("Files already there were left as they were."),
                 _("Saving data"), wxOK | wxICON_ERROR, nullptr);
}

void showOpenError(const wxString& file, const wxString& reason)
{
    wxMessageBox(_("The data set could not be opened.\n") + _("File: ") + file + wxT("\n") + _("Reason: ") + reason +
                     wxT("\n") + _("The current volume is kept."),
                 _("Opening ORVO data"), wxOK | wxICON_ERROR, nullptr);
}

}  // namespace

// ---------------------------------------------------------------------------
// Dispatch
// ---------------------------------------------------------------------------

bool ORVOMainWindow::DispatchDataSetCommand(wxCommandEvent& event, bool* tail)
{
    switch (event.GetId()) {
    case wxID_SaveORVOdata:
    case wxID_ButtonSaveORVOdata:
        *tail = saveORVOdata();
        return true;
    case wxID_OpenORVOdata:
    case wxID_ButtonOpenORVOdata:
        *tail = openORVOdata();
        if (*tail)
            showOpenedDataSet();
        return true;
    default:
        return false;
    }
}

// ---------------------------------------------------------------------------
// Save
// ---------------------------------------------------------------------------

bool ORVOMainWindow::saveORVOdata()
{
    // The command is disabled without a volume; should it come all the same,
    // an empty data set (which the open command refuses) is not written.
    if (!volumeLoaded()) {
        wxMessageBox(_("There is no volume to save.\nImport a DICOM series or open a data set first."),
                     _("Saving data"), wxOK | wxICON_ERROR, nullptr);
        return false;
    }
    if (wxMessageBox(_("This operation will destroy all measurments already performed. Are you sure? \n"),
                     _("Saving data"), wxOK | wxCANCEL | wxICON_QUESTION, nullptr) != wxOK)
        return false;
    // No overwrite prompt: an existing data set of that name is replaced.
    wxString path;
    return chooseFile(this, _("Save Volume RAW data to directory (*.raw, *.ctr, *.grd *.tf)"), wxT("*"),
                      wxFD_SAVE | wxFD_CHANGE_DIR, wxT("filedlg"), &path) &&
           SaveORVOdataFiles(path);
}

// The path as typed is the base name: a typed extension is kept ("x.dat" gives
// "x.dat.dat"). The marks of points, interests and lines are removed from the
// control volume before it is written; the measurement lists stay.
bool ORVOMainWindow::SaveORVOdataFiles(const wxString& path)
{
    SetStatusText(path, 0);
    if (!volumeLoaded() || !image3DCanvas) {
        showSaveError(path, _("there is no volume to save"));
        return false;
    }
    std::string local;
    if (!toLocalPath(path, local)) {
        showSaveError(path, _("the name cannot be written in this system's encoding"));
        return false;
    }
    const DataSetNames names = dataSetNamesForSave(local);

    ControlVolume* controlVolume = image3DCanvas->getControlVolume();
    if (controlVolume) {
        controlVolume->clearControlVolume(MARKUP, TAG003);
        controlVolume->clearControlVolume(MARKUP, TAG004);
        controlVolume->clearControlVolume(MARKUP, TAG005);
    }

    DataSetError error;
    if (!saveDataSet(names, *data, m_sliderNoiseThreshold->GetValue(), &error)) {
        std::cerr << "ORVOMainWindow::saveORVOdata Error writing " << error.file << ": " << error.reason
                  << std::endl;
        showSaveError(fromLocalPath(error.file), wxString::FromUTF8(error.reason.c_str()));
        return false;
    }
    DATfilename = names.dat;
    RAWfilename = names.raw;
    CTRfilename = names.ctr;
    return true;
}

// ---------------------------------------------------------------------------
// Open
// ---------------------------------------------------------------------------

bool ORVOMainWindow::openORVOdata()
{
    wxString path;
    return chooseFile(this, _("Open ORVO data (*.dat files)"), wxT("*.dat"),
                      wxFD_OPEN | wxFD_FILE_MUST_EXIST | wxFD_CHANGE_DIR, wxT("filedlg"), &path) &&
           readORVOdata(path);
}

bool ORVOMainWindow::OpenORVOdataFile(const wxString& path)
{
    if (!readORVOdata(path))
        return false;
    showOpenedDataSet();
    return true;
}

// The last four characters of the chosen name are dropped, whatever they are
// (".dat" is assumed), so "x.DAT" reads x.dat, x.raw and x.ctr.
bool ORVOMainWindow::readORVOdata(const wxString& path)
{
    SetStatusText(path, 0);
    std::string local;
    if (!toLocalPath(path, local)) {
        std::cerr << "ORVOMainWindow::openORVOdata Error reading " << path.utf8_string() << std::endl;
        showOpenError(path, _("the name cannot be read in this system's encoding"));
        return false;
    }
    const DataSetNames names = dataSetNamesForOpen(local);

    // Everything is read and checked before the current volume is touched, so
    // a refused data set leaves the views working on the volume they show.
    LoadedDataSet loaded;
    DataSetError error;
    if (!loadDataSet(names, &loaded, &error)) {
        std::cerr << "ORVOMainWindow::openORVOdata Error reading " << error.file << std::endl;
        showOpenError(fromLocalPath(error.file), wxString::FromUTF8(error.reason.c_str()));
        return false;
    }

    clearCanvas();
    // The record is reused in place (an importer that made it keeps owning
    // it); without one the window makes and owns a record.
    if (!data)
        data = new DCMDataType();
    loaded.installInto(data, &noiseValue);
    // A stored threshold outside the stored range would leave the slider, its
    // field and the shaders disagreeing.
    noiseValue = std::clamp(noiseValue, 0, largestNoiseThreshold(data->bits_stored));

    DATfilename = names.dat;
    RAWfilename = names.raw;
    CTRfilename = names.ctr;
    return true;
}

// An opened data set is explored at once with the depth slider: the mode is
// reformatting, Paint and Crop wait for the reformatting reset.
void ORVOMainWindow::showOpenedDataSet()
{
    initPipeline();
    initCanvas();

    wxWindow* enabled[] = {m_choicebook,          m_ButtonSaveORVOdata,      m_buttonResetEraser,
                           m_textNoiseThreshold,  m_sliderNoiseThreshold,    m_checkBoxEraser,
                           m_ButtonZoomIn,        m_ButtonZoomOut,           m_ButtonEraser,
                           m_sliderBrushSize,     m_textBrushSize,           m_checkBoxDraw3DCrosshair,
                           m_bpButtonMaximize3D,  m_bpButtonMaximizeTransversal, m_bpButtonMaximizeSagittal,
                           m_bpButtonMaximizeCoronal, m_checkBoxDrawAxial,   m_checkBoxClipAxial,
                           m_checkBoxDrawSagittal, m_checkBoxClipSagittal,   m_checkBoxDrawCoronal,
                           m_checkBoxClipCoronal};
    for (wxWindow* control : enabled)
        control->Enable(true);
    m_menuFileSaveAs->Enable(true);
    m_menuFileExportImage->Enable(true);

    m_buttonCurvilinearReformattingReset->Enable(true);
    showSlicedDepths();
    m_buttonPaint->Enable(false);
    m_buttonCrop->Enable(false);

    interactions->LoadInteractionVolume(data);
    interactions->setInteractionMode(REFORMATTING);
    showInteractionMode();  // the eraser is off in this mode
}

// ---------------------------------------------------------------------------
// Single files
// ---------------------------------------------------------------------------

// Each returns whether the file was read or written completely.

bool ORVOMainWindow::writeTextData(DCMDataType* data, std::string path)
{
    return data && writeDataSetHeader(path, *data, m_sliderNoiseThreshold->GetValue(), nullptr);
}

bool ORVOMainWindow::readTextData(DCMDataType* data, std::string path)
{
    DataSetHeader header;
    if (!data || !readDataSetHeader(path, &header, nullptr))
        return false;
    applyDataSetHeader(header, data, &noiseValue);
    return true;
}

bool ORVOMainWindow::writeRawData(char* buffer, UINT32 nBytes, std::string path)
{
    return (buffer || nBytes == 0) && writeDataSetFile(path, buffer, nBytes, nullptr);
}

bool ORVOMainWindow::readRawData(char* buffer, UINT32 nBytes, std::string path)
{
    return (buffer || nBytes == 0) && readDataSetBytes(path, buffer, nBytes, nullptr);
}
