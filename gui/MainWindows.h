// Layout of the main frame and of the two dialogs. These classes only create
// controls, sizers and menus and connect events to virtual handlers; all
// behaviour lives in the controller that derives from MainWindow.
#ifndef ORVO_MAIN_WINDOWS_H
#define ORVO_MAIN_WINDOWS_H

#include <vector>

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/choicebk.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/gauge.h>
#include <wx/grid.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/scrolbar.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>

// Window identifiers of the main frame. The command handlers dispatch on
// these values, so the order (and with it every number) is fixed.
enum {
    wxID_OpenORVOdata = 1000,
    wxID_MenuImportDICOMfile,
    wxID_MenuImportDICOMDirectory,
    wxID_SaveORVOdata,
    wxID_MenuExit,
    wxID_ResetTransformations,
    wxID_ResetTransferFunction,
    wxID_CURVREF,
    wxID_MEASURE,
    wxID_ButtonOpenORVOdata,
    wxID_ButtonImportDICOMfile,  // 1010
    wxID_ButtonSaveORVOdata,
    wxID_ButtonZoomIn,
    wxID_ButtonZoomOut,
    wxID_ButtonEraser,
    wxID_BrushSize,
    wxID_BrushSizeText,
    wxID_CurvilinearReformattingPaint,
    wxID_CurvilinearReformattingReset,
    wxID_CurvilinearReformattingCrop,
    wxID_CurvilinearReformattingDepth,  // 1020
    wxID_CurvilinearReformattingDepthText,
    wxID_CroppingType,
    wxID_NewPOR,
    wxID_NewPOI,
    wxID_treeCtrl,
    wxID_NewLine,
    wxID_DeleteMeasurementPoint,
    wxID_ViewMeasurementTable,
    wxID_Eraser,
    wxID_ResetEraser,  // 1030
    wxID_NoiseThresholdText,
    wxID_NoiseThreshold,
    wxID_TEXT3D,
    wxID_BoundingBox,
    wxID_Draw3DCrosshair,
    wxID_Fullscreen3D,
    wxID_PANEL3D,
    wxID_TFChannel,
    wxID_TFReset,
    wxID_panelTF,  // 1040
    wxID_TEXTTRANSVERSAL,
    wxID_DrawAxial,
    wxID_ClipAxial,
    wxID_FullscreenAxial,
    wxID_PANELAXIAL,
    wxID_ScrollAxial,
    wxID_TEXTSAGITTAL,
    wxID_DrawSagittal,
    wxID_ClipSagittal,
    wxID_FullscreenSagittal,  // 1050
    wxID_PANELSAGITTAL,
    wxID_ScrollSagittal,
    wxID_TEXTCORONAL,
    wxID_DrawCoronal,
    wxID_ClipCoronal,
    wxID_FullscreenCoronal,
    wxID_PANELCORONAL,
    wxID_ScrollCoronal,  // 1058
    // Commands added after the original set; the numbers above stay as they are.
    wxID_ExportImage
};

// Window identifiers added to the original set, numbered apart from it.
enum {
    wxID_MenuImportNIfTI = 1100
};

// Window identifiers of the dialogs.
enum {
    wxID_DialogMeasurement = 1000
};

// ---------------------------------------------------------------------------
// MainWindow: the main frame's controls, menus, sizers and status bar.
// ---------------------------------------------------------------------------
class MainWindow : public wxFrame {
public:
    // Builds the whole frame: menus, controls, sizers, status bar; centres it
    // on the screen and connects every event to the handlers below.
    MainWindow(wxWindow* parent, wxWindowID id = wxID_ANY, const wxString& title = wxEmptyString,
               const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxSize(980, 700),
               long style = wxDEFAULT_FRAME_STYLE | wxTAB_TRAVERSAL);
    // Disconnects every handler the constructor connected.
    virtual ~MainWindow();

protected:
    // Menus.
    wxMenuBar* m_menuBar;
    wxMenu* m_menuFile;
    wxMenuItem* m_menuFileOpen;
    wxMenu* m_menu51;  // the "DICOM" submenu
    wxMenuItem* m_menuImportDICOMfile;
    wxMenuItem* m_menuImportDICOMDirectory;
    wxMenuItem* m_menuFileSaveAs;
    wxMenuItem* m_menuImportNIfTI;
    wxMenuItem* m_menuFileExportImage;
    wxMenuItem* m_menuFileExit;
    wxMenu* m_menuView;
    wxMenu* m_menuTools;
    wxMenu* m_menuHelp;

    // Toolbar row.
    wxBitmapButton* m_ButtonOpenORVOdata;
    wxBitmapButton* m_ButtonImportDICOMfile;
    wxBitmapButton* m_ButtonSaveORVOdata;
    wxStaticLine* m_staticline1;
    wxBitmapButton* m_ButtonZoomIn;
    wxBitmapButton* m_ButtonZoomOut;
    wxStaticLine* m_staticline12;
    wxBitmapButton* m_ButtonEraser;
    wxStaticLine* m_staticline11;
    wxStaticText* m_staticText271;
    wxSlider* m_sliderBrushSize;
    wxTextCtrl* m_textBrushSize;
    wxStaticText* m_staticText2711;
    wxStaticLine* m_staticline111;
    wxStaticLine* m_staticline3;

    // Left tool book.
    wxPanel* m_panel181;
    wxChoicebook* m_choicebook;
    wxPanel* m_panelCurvRefThumb;
    wxButton* m_buttonPaint;
    wxButton* m_buttonCurvilinearReformattingReset;
    wxButton* m_buttonCrop;
    wxStaticText* m_staticTextSliderCurvRef;
    wxSlider* m_sliderCurvilinearReformattingDepth;
    wxTextCtrl* m_textCurvilinearReformattingDepth;
    wxStaticText* m_staticText27111;
    wxStaticText* m_staticTextChoiceCurvRef;
    wxChoice* m_choiceCurvRefCropMode;
    wxStaticText* m_staticText17;
    wxPanel* m_panelMeasureThumb;
    wxButton* m_buttonNewPOR;
    wxButton* m_buttonNewPOI;
    wxTreeCtrl* m_treeCtrlMeasurementPoints;
    wxButton* m_buttonNewLine;
    wxButton* m_buttonDeleteMeasurementPoint;
    wxButton* m_buttonMeasurementTable;
    wxStaticText* m_staticText16;
    wxPanel* m_panelEraserSetup;
    wxCheckBox* m_checkBoxEraser;
    wxButton* m_buttonResetEraser;
    wxStaticLine* m_staticline9;
    wxStaticText* m_staticText301;
    wxTextCtrl* m_textNoiseThreshold;
    wxSlider* m_sliderNoiseThreshold;
    wxStaticLine* m_staticline7;

    // 3D group.
    wxPanel* m_panel18;
    wxPanel* m_panel3DTopBar;
    wxStaticText* m_staticText3D1;
    wxChoice* m_choice2;
    wxStaticText* m_staticText3DX;
    wxStaticText* m_staticText3DY;
    wxStaticText* m_staticText3DZ;
    wxCheckBox* m_BoundBox;
    wxCheckBox* m_checkBoxDraw3DCrosshair;
    wxBitmapButton* m_bpButtonMaximize3D;
    wxPanel* m_panel3D;
    wxStaticLine* m_staticline8;

    // Transfer-function group.
    wxPanel* m_panelGroupTF;
    wxStaticText* m_staticText24;
    wxCheckBox* m_checkHistogram;
    wxCheckBox* chkShowTF;
    wxStaticText* m_staticText25;
    wxStaticText* m_staticText31;
    wxChoice* m_choiceTFChannel;
    wxButton* m_buttonTFReset;
    wxStaticText* lbl_tfX;
    wxTextCtrl* txt_tfX;
    wxStaticText* lbl_tfY;
    wxTextCtrl* txt_tfY;
    wxPanel* m_panelTF;

    // Axial slice group.
    wxPanel* m_panel14;
    wxPanel* m_panelTransversalTopBar;
    wxStaticText* m_staticTextTransversal1;
    wxStaticText* m_staticTextTransversal2;
    wxTextCtrl* m_textCtrlTransversalCurrentSlice;
    wxStaticText* m_staticText311;
    wxTextCtrl* m_textCtrlTransversalTotalSlices;
    wxCheckBox* m_checkBoxDrawAxial;
    wxCheckBox* m_checkBoxClipAxial;
    wxBitmapButton* m_bpButtonMaximizeTransversal;
    wxPanel* m_panelAxial;
    wxScrollBar* m_scrollBarAxial;

    // Sagittal slice group.
    wxPanel* m_panel15;
    wxPanel* m_panelSagittalTopBar;
    wxStaticText* m_staticTextSagittal1;
    wxStaticText* m_staticTextSagittal2;
    wxTextCtrl* m_textCtrlSagittalCurrentSlice;
    wxStaticText* m_staticText27;
    wxTextCtrl* m_textCtrlSagittalTotalSlices;
    wxCheckBox* m_checkBoxDrawSagittal;
    wxCheckBox* m_checkBoxClipSagittal;
    wxBitmapButton* m_bpButtonMaximizeSagittal;
    wxPanel* m_panelSagittal;
    wxScrollBar* m_scrollBarSagittal;

    // Coronal slice group.
    wxPanel* m_panel16;
    wxPanel* m_panelCoronalTopBar;
    wxStaticText* m_staticTextCoronal1;
    wxStaticText* m_staticTextCoronal2;
    wxTextCtrl* m_textCtrlCoronalCurrentSlice;
    wxStaticText* m_staticText30;
    wxTextCtrl* m_textCtrlCoronalTotalSlices;
    wxCheckBox* m_checkBoxDrawCoronal;
    wxCheckBox* m_checkBoxClipCoronal;
    wxBitmapButton* m_bpButtonMaximizeCoronal;
    wxPanel* m_panelCoronal;
    wxScrollBar* m_scrollBarCoronal;

    wxStatusBar* m_statusBar;

    // Handlers; each lets the event continue (Skip) so that a class that does
    // not override one changes nothing.
    virtual void CloseWindow(wxCloseEvent& event) { event.Skip(); }
    virtual void OnPaintFrame(wxPaintEvent& event) { event.Skip(); }
    virtual void OnSized(wxSizeEvent& event) { event.Skip(); }
    virtual void OnButtonClick(wxCommandEvent& event) { event.Skip(); }
    virtual void OnClickAbout(wxCommandEvent& event) { event.Skip(); }
    virtual void OnScroll(wxScrollEvent& event) { event.Skip(); }
    virtual void OnTreeClick(wxTreeEvent& event) { event.Skip(); }
    virtual void OnCheckbox(wxCommandEvent& event) { event.Skip(); }
    virtual void OnChkShowTF(wxCommandEvent& event) { event.Skip(); }

private:
    // Construction steps, in the order the constructor runs them.
    void BuildMenus();
    wxSizer* BuildToolbarRow();
    wxPanel* BuildLeftPart();
    void BuildToolBook();
    void BuildCurvilinearPage();
    void BuildMeasurementPage();
    void BuildEraserPage();
    void Build3DGroup();
    void BuildTransferFunctionGroup();
    wxSizer* BuildSliceColumn();
    void ConnectEvents();
    // Makes the frame's minimum size the one that shows every control whole,
    // and grows the frame to it when smaller.
    void FitEveryControl();
    void KeepEveryControlShown(wxSizeEvent& event);

    // Every control and menu item whose events reach a handler, with the
    // event types and handler; shared by ConnectEvents and the destructor so
    // that both walk the same list.
    struct Connection {
        wxEvtHandler* source;  // null: the frame itself, matched by `id`
        int id;                // wxID_ANY unless the source is the frame
        wxEventType type;
        wxObjectEventFunction handler;
    };
    std::vector<Connection> Connections();
};

// ---------------------------------------------------------------------------
// DialogMeasurements: the table of measured distances.
// ---------------------------------------------------------------------------
class DialogMeasurements : public wxDialog {
public:
    DialogMeasurements(wxWindow* parent, wxWindowID id = wxID_DialogMeasurement,
                       const wxString& title = wxEmptyString, const wxPoint& pos = wxDefaultPosition,
                       const wxSize& size = wxDefaultSize,
                       long style = wxCAPTION | wxCLOSE_BOX | wxSYSTEM_MENU | wxRESIZE_BORDER | wxSTAY_ON_TOP);
    ~DialogMeasurements();

    // Rows, columns and cells are filled by the measurement tools.
    wxGrid* m_gridMeasurements;
};

// ---------------------------------------------------------------------------
// DialogGauge: the progress bar shown while cropping runs.
// ---------------------------------------------------------------------------
class DialogGauge : public wxDialog {
public:
    DialogGauge(wxWindow* parent, wxWindowID id = wxID_ANY, const wxString& title = wxEmptyString,
                const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxSize(323, 46),
                long style = wxSTAY_ON_TOP);
    ~DialogGauge();

    // Range 0 to 100.
    wxGauge* m_gaugeBar;
};

#endif
