// The main window controller: owns everything that works on the current volume
// and dispatches the commands of the layout's controls by window identifier.
#ifndef ORVO_MAIN_WINDOW_H
#define ORVO_MAIN_WINDOW_H

#include <array>
#include <string>

#include <wx/wx.h>

#include "MainWindows.h"
#include "orvoData.h"
#include "orvoDefs.h"

class Import;
class Enhance;
class Interactions;
class TransferCanvas;
class wxGLVolumeRender;
class ControlVolume;
class wxGLCanvas;

class ORVOMainWindow : public MainWindow {
public:
    // Builds the frame titled "Volume Rendering", 980 x 700, with both dialogs
    // created and hidden and no volume.
    explicit ORVOMainWindow(wxWindow* parent);
    // Takes down the pipeline, then deletes the dialogs, the view sizers, the
    // enhancer and the importer (with the record it owns).
    virtual ~ORVOMainWindow();

    // The dimensionality of the DICOM file at `path`: 3 for rows, columns and
    // frames all greater than 1, 2 for rows and columns, 1 for one of them,
    // 0 otherwise and for a file that cannot be read as DICOM.
    int getImageDim(std::string path);
    // Replaces the current volume by the series at `path` (a directory of
    // slices or one file), enhances it and rebuilds the views around it.
    void importDICOM(std::string path);

    // What follows each import command's dialog, for a chosen `path`: shows
    // the path in the status bar, reads and checks the series aside (the
    // directory command asks which series when the folder holds several, and
    // both show progress with cancel once it takes long), and only then
    // replaces the volume and rebuilds the views. A refusal or failure says
    // why in a box and keeps the shown volume. Both return whether the volume
    // was replaced, i.e. whether the dispatcher's common tail (the redraw)
    // should run.
    bool ImportDICOMFile(const wxString& path);
    bool ImportDICOMDirectory(const wxString& path);
    // What follows the NIfTI command's dialog, for a chosen `path` (.nii or
    // .nii.gz): reads the volume aside and only then replaces the shown one;
    // a file that cannot be read or holds no 3D volume gets an error box and
    // changes nothing. Returns whether the volume was replaced.
    bool ImportNIfTIFile(const wxString& path);
    // The common end of the import commands, once `candidate` (read and
    // checked aside) holds a volume: enhances it, takes down the views and
    // the previous volume, and builds the views for the new one.
    void installImport(Import* candidate);

    // Opens `path` as the command for its kind would: a folder of DICOM slices
    // (as ImportDICOMDirectory), a name ending in ".dat" (OpenORVOdataFile),
    // ".nii" or ".nii.gz" (OpenNIfTIPath), anything else as a DICOM file
    // (ImportDICOMFile), whose boxes also answer a path that does not exist.
    // Returns whether the views changed (the redraw should follow).
    bool OpenPath(const wxString& path);
    // Opens `path` with OpenPath once the frame is on screen and idle.
    void OpenAtStart(const wxString& path);
    // A drop of files or folders on the window: exactly one is opened with
    // OpenPath, after the drop is over; several are refused with a box.
    // Returns whether the drop was taken.
    bool DropPaths(const wxArrayString& paths);

    // What follows the "Export Image..." dialog, for a chosen `path`: the 3D
    // view, or with `allViews` the views on screen placed as they stand, each
    // drawn again and read back at full resolution, saved as one PNG. False,
    // after an error box, when there is nothing to save or it cannot be written.
    bool ExportImageFile(const wxString& path, bool allViews);

    // Whether there is a volume with voxels (not an import that read nothing).
    bool volumeLoaded() const;
    // Sets the controls that show the interaction mode (the "Enable eraser"
    // tick) to the mode the view state is in.
    void showInteractionMode();

    // View operations.
    virtual void clearCanvas();
    virtual void initPipeline();
    virtual void initCanvas();
    void showCanvas(int view, bool show);
    bool EnableTF(bool state);
    // Maximises view 0..3 over the left part of the frame, or restores it.
    void toggleFullScreen(int view);
    // Lays maximised view 0..3 over the left part of the frame (again, after
    // a layout pass).
    void placeMaximised(int view);
    virtual void EnableDependentControls(bool state);

    // Data-set operations.
    bool openORVOdata();
    bool saveORVOdata();
    bool readTextData(DCMDataType* data, std::string path);
    bool writeTextData(DCMDataType* data, std::string path);
    bool readRawData(char* buffer, UINT32 nBytes, std::string path);
    bool writeRawData(char* buffer, UINT32 nBytes, std::string path);
    // What follows the data-set commands' dialogs, for a chosen `path`; both
    // return whether the dispatcher's common tail (the redraw) should run.
    // Saving writes path + ".dat", ".raw", ".ctr" after removing the
    // measurement marks. Opening reads the data set named by `path` less its
    // last four characters and, only once all of it was read and checked,
    // replaces the volume and rebuilds the views; a refused data set leaves
    // everything as it was, after an error box.
    bool SaveORVOdataFiles(const wxString& path);
    bool OpenORVOdataFile(const wxString& path);

protected:
    // Handlers of the layout's events.
    void CloseWindow(wxCloseEvent& event) override;
    void OnPaintFrame(wxPaintEvent& event) override;
    void OnSized(wxSizeEvent& event) override;
    void OnButtonClick(wxCommandEvent& event) override;
    void OnClickAbout(wxCommandEvent& event) override;
    void OnScroll(wxScrollEvent& event) override;
    void OnTreeClick(wxTreeEvent& event) override;
    void OnCheckbox(wxCommandEvent& event) override;
    void OnChkShowTF(wxCommandEvent& event) override;

    // The NIfTI branch of OpenPath.
    virtual bool OpenNIfTIPath(const wxString& path);

    // The dispatcher's common tail, run after every command of OnButtonClick
    // that ends normally: redraws the views when there are any.
    virtual void RefreshViews();

    // Commands of OnButtonClick. Each returns true when it ended normally (the
    // common tail then runs) and false when it was cancelled or refused.
    bool CommandImportDICOMFile();
    bool CommandImportDICOMDirectory();
    bool CommandImportNIfTIFile();
    bool CommandExit();
    bool CommandExportImage();

    // Commands of the tool pages, the measurements and the data-set files, each
    // kept with its topic. Each answers whether it knows the event's identifier;
    // when it does, *tail says whether the common tail follows (false when the
    // command was cancelled or refused).
    bool DispatchToolCommand(wxCommandEvent& event, bool* tail);     // painting, eraser, brush
    bool DispatchReformatCommand(wxCommandEvent& event, bool* tail); // crop, reset, depth
    bool DispatchMeasureCommand(wxCommandEvent& event, bool* tail);  // measurement page
    bool DispatchDataSetCommand(wxCommandEvent& event, bool* tail);  // open and save
    // The tool sliders' scroll-changed events; each answers whether the event's
    // identifier is one of its sliders.
    bool DispatchToolScroll(wxScrollEvent& event);      // brush size, noise threshold
    bool DispatchReformatScroll(wxScrollEvent& event);  // depth
    // The Depth slider over the depth codes the control volume holds, at no
    // cut; and the field's text for a slider position (millimetres).
    void showSlicedDepths();
    wxString depthText(int code) const;
    // The Crop command once there is a surface to slice.
    void sliceSurface(ControlVolume* controlVolume);

    Import* import;
    Enhance* enhance;
    wxGLVolumeRender* image3DCanvas;
    wxGLVolumeRender* axialCanvas;
    wxGLVolumeRender* sagittalCanvas;
    wxGLVolumeRender* coronalCanvas;
    TransferCanvas* transferCanvas;
    Interactions* interactions;
    wxBoxSizer* sizerVolume3D;
    wxBoxSizer* sizerAxial;
    wxBoxSizer* sizerSagittal;
    wxBoxSizer* sizerCoronal;
    wxBoxSizer* sizerTF;
    DialogMeasurements* measurements_dialog;
    DialogGauge* gauge_dialog;
    DCMDataType* data;  // the current record; owned by `import`, or by this window when no importer made it
    std::string RAWfilename;
    std::string DATfilename;
    std::string CTRfilename;
    std::string pathcwd;  // working directory at start-up; without a data folder the shader files lie under it
    bool isFullScreen[5];  // per view index, whether that view is maximized
    wxPoint lastPosition;  // 3D group before it was maximized
    wxSize lastSize;
    int noiseValue;     // eraser noise threshold for the next view set-up
    int initializedGL;  // 3D canvases built since start-up

private:
    // Whether an importer read any voxels.
    static bool holdsVoxels(Import* candidate);
    // The "Irregular slice spacing" box, when the slices just imported lie at
    // uneven distances or share a place.
    void showSpacingWarning(const wxString& path);
    // Installs the drop target that hands dropped paths to DropPaths.
    void AcceptDroppedPaths();
    // The idle handler of OpenAtStart.
    void openPathAtStart(wxIdleEvent& event);
    wxString pathAtStart;
    bool exportAllViews = false;  // the last choice of the export dialog

    // Frees a record that this window owns (one no importer made), with its
    // buffers; the record of an importer is freed with the importer.
    void releaseOwnRecord();
    // The reading half of the open command: the data set is loaded and checked
    // aside, and only then are the views taken down and the record's buffers
    // and header fields replaced. False, with nothing changed, when it fails.
    bool readORVOdata(const wxString& path);
    // The views and controls after a data set was opened.
    void showOpenedDataSet();
    // Detaches `sizer` from `panel` if it is the panel's sizer, then deletes it.
    static void deleteViewSizer(wxWindow* panel, wxBoxSizer* sizer);

    // The steps of initCanvas, in the order it runs them.
    void placeViewCanvases();
    void layOutViewPanels();
    void initTransferFunctionEditor();
    void initSliceScrollBars();
    void registerViewControls();
    void initNoiseSlider();
    void initMeasurementTree();
    void resetViewState();
    void resetFileCommands();
    void resetToolValues();

    // An image canvas with the sizer and view panel it is placed in.
    struct ViewPlacement {
        wxGLCanvas* canvas;
        wxBoxSizer* sizer;
        wxPanel* panel;
    };
    // 3D, axial, sagittal, coronal.
    std::array<ViewPlacement, 4> viewPlacements();
    // The controls of one slice plane and its voxel count (the scroll range).
    struct SliceControls {
        int index;  // plane index: orvoAXIAL, orvoSAGITTAL, orvoCORONAL
        wxScrollBar* bar;
        wxTextCtrl* current;
        wxTextCtrl* total;
        int range;
    };
    // Axial, sagittal, coronal.
    std::array<SliceControls, 3> sliceControls();

    wxDECLARE_EVENT_TABLE();
};

#endif
