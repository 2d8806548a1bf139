/*
 * Lays out the main window of a volume viewer and two small dialogs, and routes the events of
 * their controls to handler methods of the frame. The MainWindow constructor builds menus,
 * toolbar, left part, slice column and status bar in turn, and each step stores the controls it
 * makes in member pointers. Connections() then reads those pointers to list which event of which
 * control runs which handler, so it may be called only once the whole window is built. The
 * constructor connects that list and the destructor disconnects it again. FitEveryControl() keeps
 * the frame large enough for its contents, both at the start and at later size events.
 */
#include "MainWindows.h"

#include <algorithm>

#include <wx/font.h>
#include <wx/intl.h>
#include <wx/settings.h>

#include "orvoDataFolder.h"
#include "orvoLocalPath.h"

namespace {

// Small fonts of the tool pages and the dialogs; the toolkit falls back to
// another face when these are not installed.
wxFont sansSmall()
{
    // Made anew at each call: a font held in a global variable would be created before wxWidgets
    // has started. Set it on a control before the enclosing page is fitted, because the fit
    // measures the text in the font it has at that moment.
    return wxFont(7, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false, wxT("Sans"));
}

wxFont arialNarrowSmall()
{
    return wxFont(7, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false, wxT("Arial Narrow"));
}

// A picture of the program's data folder ("media/..."), or relative to the
// working directory when no data folder was set.
wxBitmap picture(const wxString& name)
{
    // wxBITMAP_TYPE_ANY lets wxWidgets find the format from the file's contents, so an image
    // handler for that format has to be registered first; the one for BMP, used for the pictures
    // named here, always is. A file that cannot be read gives an invalid bitmap, not an exception.
    return wxBitmap(fromLocalPath(dataFile(name.ToStdString())), wxBITMAP_TYPE_ANY);
}

// A bitmap button whose pictures are read from files of the data folder.
// `normal` also serves the focused state; `selected` is shown while the button
// is pressed and `hover` while the pointer is over it. A missing file leaves
// that state without a picture (the toolkit logs it).
wxBitmapButton* makeBitmapButton(wxWindow* parent, wxWindowID id, const wxString& normal,
                                 const wxString& disabled, const wxString& selected,
                                 const wxString& hover, long style)
{
    // The parent window owns the button and deletes it, so callers keep the pointer only to refer
    // to it. The normal picture goes in with the constructor, before those of the other states,
    // because it is what makes this a picture button and sets its natural size.
    wxBitmapButton* button = new wxBitmapButton(parent, id, picture(normal), wxDefaultPosition, wxDefaultSize,
                                                style);
    button->SetBitmapDisabled(picture(disabled));
    button->SetBitmapPressed(picture(selected));
    button->SetBitmapCurrent(picture(hover));
    // The normal file is read a second time for the focused state, so keyboard focus does not
    // change the picture.
    button->SetBitmapFocus(picture(normal));
    return button;
}

// Sets the same text as tooltip and as context help.
void setTip(wxWindow* window, const wxString& text)
{
    window->SetToolTip(text);
    // The help text is handed to the application's wxHelpProvider. When none has been set by the
    // time of this call the text is dropped, and only the tooltip remains.
    window->SetHelpText(text);
}

// A read-only text box of fixed or bounded size.
wxTextCtrl* makeReadOnlyBox(wxWindow* parent, wxWindowID id, const wxString& value, long style,
                            const wxSize& minSize, const wxSize& maxSize)
{
    // wxTE_READONLY stops typing by the user only; the program can still set the text. The least
    // size also serves as the size at creation. Further style bits, such as wxTE_RIGHT for
    // numbers, are added by the caller.
    wxTextCtrl* box = new wxTextCtrl(parent, id, value, wxDefaultPosition, minSize, wxTE_READONLY | style);
    box->SetMinSize(minSize);
    box->SetMaxSize(maxSize);
    return box;
}

// GTK 3 entries pad their text far more than the toolkits these widths were
// chosen for, and a box narrower than its longest value shows a clipped
// number ("50" of a slice count of 120 read as "0 of 20"). Widens `box` so
// that `digits` digits show; a box that is wide enough keeps its size.
void widenForDigits(wxTextCtrl* box, int digits)
{
    // Measures a row of zeros in the box's present font and adds the toolkit's own padding and
    // border. A font change after this call would therefore need a new call. A decimal point
    // counts as a whole digit: "255.0" is measured as five zeros.
    const int need = box->GetSizeFromTextSize(box->GetTextExtent(wxString('0', digits))).x;
    wxSize min = box->GetMinSize();
    if (min.x < need) {
        min.x = need;
        box->SetMinSize(min);
    }
    wxSize max = box->GetMaxSize();
    // The maximum is raised along with the minimum, or it would fall below it and hold the box
    // narrow. With a needed width of 35, a box of 30 to 40 becomes 35 to 40, while one fixed at 30
    // becomes fixed at 35. A maximum of wxDefaultCoord means no limit and stays so.
    if (max.x != wxDefaultCoord && max.x < need) {
        max.x = need;
        box->SetMaxSize(max);
    }
}

// What differs between the three slice groups.
struct SliceGroupTexts {
    // BuildSliceColumn() fills this struct with a brace list, by position. The six identifiers
    // have the same type, so the compiler does not notice two of them swapped; keep the order here
    // and in the three lists alike.
    wxWindowID titleId, drawId, clipId, maximizeId, panelId, scrollId;
    wxString title;
    wxString titleTip;
    wxString maximizeTip;
    wxSize boxMinSize, boxMaxSize;  // both slice-number boxes
    int rowMinWidth;                // view panel plus scroll bar, pixels; -1 for none
};

// The windows of one slice group, as the frame keeps them.
struct SliceGroupWindows {
    // Plain pointers that own nothing: the windows belong to their parents. They have no initial
    // values, so buildSliceGroup() must set every one before it returns the struct, as
    // Connections() later reads most of them through the frame's members.
    wxPanel* group;
    wxPanel* topBar;
    wxStaticText* title;
    wxStaticText* sliceLabel;
    wxTextCtrl* currentSlice;
    wxStaticText* ofLabel;
    wxTextCtrl* totalSlices;
    wxCheckBox* draw;
    wxCheckBox* clip;
    wxBitmapButton* maximize;
    wxPanel* view;
    wxScrollBar* scroll;
};

// Builds one slice group: a top bar over a row of the view panel and its
// vertical scroll bar; the row takes all the height the group gets.
SliceGroupWindows buildSliceGroup(wxWindow* parent, const SliceGroupTexts& t)
{
    // The windows are made from the outside in, because each needs its parent at creation, while
    // the sizers are closed from the inside out, so that each fit measures contents that are
    // already complete.
    SliceGroupWindows w;
    w.group = new wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                          wxTAB_TRAVERSAL | wxFULL_REPAINT_ON_RESIZE);
    wxBoxSizer* groupSizer = new wxBoxSizer(wxVERTICAL);

    w.topBar = new wxPanel(w.group, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    // One row of six cells, filled strictly in the order of the Add calls: title, slice numbers,
    // Draw, Clip, an empty stretch, maximize button. The growable column is given by its index, 4,
    // so a control put in before the stretch means changing both the column count and that index.
    wxFlexGridSizer* bar = new wxFlexGridSizer(1, 6, 0, 0);
    bar->AddGrowableCol(4);  // the empty cell before the maximize button
    bar->SetFlexibleDirection(wxBOTH);
    bar->SetNonFlexibleGrowMode(wxFLEX_GROWMODE_SPECIFIED);

    w.title = new wxStaticText(w.topBar, t.titleId, t.title, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE);
    w.title->SetToolTip(t.titleTip);
    bar->Add(w.title, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);

    wxBoxSizer* slices = new wxBoxSizer(wxHORIZONTAL);
    w.sliceLabel = new wxStaticText(w.topBar, wxID_ANY, _("Slice"));
    slices->Add(w.sliceLabel, 0, wxALIGN_CENTER_VERTICAL | wxALL, 1);
    w.currentSlice = makeReadOnlyBox(w.topBar, wxID_ANY, wxEmptyString, wxTE_RIGHT, t.boxMinSize, t.boxMaxSize);
    w.currentSlice->SetMaxLength(3);
    // Slice numbers may have three digits. The length limit and the width asked for have to be
    // changed together, and the widening must come before the bar is fitted below, or the bar
    // would be measured with the narrower box.
    widenForDigits(w.currentSlice, 3);
    slices->Add(w.currentSlice, 0, wxALIGN_CENTER_VERTICAL | wxALL, 1);
    w.ofLabel = new wxStaticText(w.topBar, wxID_ANY, _("of"));
    slices->Add(w.ofLabel, 0, wxALIGN_CENTER_VERTICAL | wxALL, 1);
    w.totalSlices = makeReadOnlyBox(w.topBar, wxID_ANY, wxEmptyString, wxTE_RIGHT, t.boxMinSize, t.boxMaxSize);
    w.totalSlices->SetMaxLength(3);
    widenForDigits(w.totalSlices, 3);
    slices->Add(w.totalSlices, 0, wxALIGN_CENTER_VERTICAL | wxALL, 1);
    bar->Add(slices, 0, wxALIGN_CENTER_VERTICAL, 0);

    w.draw = new wxCheckBox(w.topBar, t.drawId, _("Draw"));
    w.draw->SetToolTip(_("Whether to use this view plane as a clipping plane in 3D"));
    // Draw, Clip and the maximize button are created disabled, and nothing in the building code
    // turns them on. They have to be enabled individually, since enabling the surrounding panel
    // does not undo a control's own disabled state.
    w.draw->Enable(false);
    bar->Add(w.draw, 0, wxALIGN_CENTER_VERTICAL | wxALL, 1);
    w.clip = new wxCheckBox(w.topBar, t.clipId, _("Clip"));
    w.clip->SetToolTip(_("Whether to use this view plane as a clipping plane in 3D"));
    w.clip->Enable(false);
    bar->Add(w.clip, 0, wxALIGN_CENTER_VERTICAL | wxALL, 1);
    // The empty cell in column 4. It takes the bar's spare width and so pushes the maximize button
    // to the right edge.
    bar->Add(0, 0, 1, wxEXPAND, 0);

    w.maximize = makeBitmapButton(w.topBar, t.maximizeId, wxT("media/maximize.bmp"),
                                  wxT("media/maximize_disabled.bmp"), wxT("media/maximize_selected.bmp"),
                                  wxT("media/maximize_hover.bmp"), wxBORDER_NONE);
    setTip(w.maximize, t.maximizeTip);
    w.maximize->Enable(false);
    bar->Add(w.maximize, 0, wxALIGN_CENTER_VERTICAL | wxALL, 1);

    // SetSizer gives the sizer to the panel, which deletes it. Fit comes last because it sizes the
    // panel to what has been added by then.
    w.topBar->SetSizer(bar);
    w.topBar->Layout();
    bar->Fit(w.topBar);
    groupSizer->Add(w.topBar, 0, wxEXPAND, 0);

    wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
    // The minimum covers the view panel and scroll bar together. Zero or a negative value leaves
    // the row to its natural width. Since the groups share one column, a minimum given to one of
    // them holds for all three: 280 for the sagittal group keeps the axial and coronal rows at
    // least as wide.
    if (t.rowMinWidth > 0)
        row->SetMinSize(wxSize(t.rowMinWidth, -1));
    w.view = new wxPanel(w.group, t.panelId, wxDefaultPosition, wxDefaultSize, wxSIMPLE_BORDER | wxTAB_TRAVERSAL);
    w.view->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_APPWORKSPACE));
    // Proportion 1 gives the view the width that the scroll bar, with proportion 0, leaves over.
    // Both are expanded across the row, so the scroll bar is as tall as the view.
    row->Add(w.view, 1, wxEXPAND, 0);
    w.scroll = new wxScrollBar(w.group, t.scrollId, wxDefaultPosition, wxDefaultSize, wxSB_VERTICAL);
    row->Add(w.scroll, 0, wxEXPAND, 0);
    groupSizer->Add(row, 1, wxEXPAND, 0);

    w.group->SetSizer(groupSizer);
    w.group->Layout();
    groupSizer->Fit(w.group);
    return w;
}

}  // namespace

// ---------------------------------------------------------------------------
// MainWindow
// ---------------------------------------------------------------------------

MainWindow::MainWindow(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                       const wxSize& size, long style)
    : wxFrame(parent, id, title, pos, size, style)
{
    SetSizeHints(wxDefaultSize, wxDefaultSize);
    // Set before any child exists, because wxWidgets passes a font set this way on to children as
    // they are created. Controls that need another font set their own afterwards.
    SetFont(wxFont(wxNORMAL_FONT->GetPointSize(), wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL,
                   wxFONTWEIGHT_NORMAL, false, wxEmptyString));
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));

    // The menus have to exist before ConnectEvents(), which looks up an item of the Help menu to
    // learn its identifier.
    BuildMenus();

    wxBoxSizer* bSizer10 = new wxBoxSizer(wxVERTICAL);
    // The toolbar row keeps its natural height, and the main grid added further down with
    // proportion 1 takes the rest. A border width counts only together with a side flag such as
    // wxALL, so the 5 given here adds no space.
    bSizer10->Add(BuildToolbarRow(), 0, wxEXPAND, 5);
    m_staticline3 = new wxStaticLine(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLI_HORIZONTAL);
    bSizer10->Add(m_staticline3, 0, wxEXPAND, 0);

    // Main grid: the left part takes all extra width and height; the slice
    // column keeps its minimum width.
    wxFlexGridSizer* fgSizer5 = new wxFlexGridSizer(1, 3, 0, 0);
    fgSizer5->AddGrowableCol(0);
    fgSizer5->AddGrowableRow(0);
    fgSizer5->SetFlexibleDirection(wxBOTH);
    fgSizer5->SetNonFlexibleGrowMode(wxFLEX_GROWMODE_SPECIFIED);
    // The left part is a single panel, while the slice column is a bare sizer whose panels are
    // children of the frame itself. Both go into the grid, but only the first can be shown, hidden
    // or disabled as one window.
    fgSizer5->Add(BuildLeftPart(), 1, wxEXPAND, 0);
    fgSizer5->Add(BuildSliceColumn(), 1, wxEXPAND, 0);
    bSizer10->Add(fgSizer5, 1, wxEXPAND, 5);

    SetSizer(bSizer10);
    Layout();
    // Created before the first fit, so that its height counts in the size computed there, and
    // before the Bind further down, which needs the pointer.
    m_statusBar = CreateStatusBar(1, wxSTB_SIZEGRIP, wxID_ANY, wxT("status_line"));
    // The size asked for is a least: under GTK 3 the controls' natural sizes
    // need more room than that, and the frame opens at (and can shrink to)
    // the size that shows every one of them whole, if that is larger.
    SetMinSize(size);
    // Must follow SetSizer, since it asks the frame's sizer for the size, and must precede Centre,
    // or a frame that grew here would sit off the centre of the screen.
    FitEveryControl();
    Centre(wxBOTH);

    // All controls exist at this point. Called earlier, Connections() would read member pointers
    // that have not been set yet.
    ConnectEvents();
    // Bound last so that it runs first, before the size handler that the
    // controller overrides (which need not let the event go on).
    Bind(wxEVT_SIZE, &MainWindow::KeepEveryControlShown, this);
    // GTK sizes the status bar after the frame; the frame's inside is what
    // remains above it, so the frame lays out again when the bar's height
    // changes (or the bottom row of controls would sit under the bar).
    m_statusBar->Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        // Lets the status bar handle its own size event as well; without Skip this handler would
        // replace that.
        event.Skip();
        // Queued instead of sent at once, so the frame lays out only after the status bar has
        // finished with its present event. The event then runs through KeepEveryControlShown() and
        // OnSized() like any other size event of the frame.
        PostSizeEvent();
    });
}

// Takes the handlers off while the controls still exist: the child windows and the menu bar are
// deleted later, by the destructors of the base classes, when the MainWindow part is already gone.
MainWindow::~MainWindow()
{
    // The list is built afresh, not kept from the constructor. An entry is removed only if its
    // source, identifier, event type and handler equal those connected, so Connections() has to
    // give the same answer at both times. That rules out replacing a listed control, or the first
    // item of the Help menu, during the window's life.
    for (const Connection& c : Connections()) {
        if (c.source)
            c.source->Disconnect(c.id, c.type, c.handler, nullptr, this);
        else
            Disconnect(c.id, c.type, c.handler);
    }
}

// The fitting size counts the menu bar, the status bar and the window
// manager's frame as far as they are known now. The minimum only grows:
// the sizes GTK reports while a window is being mapped are passing ones, and
// wrapped help texts grow taller as they get narrower.
void MainWindow::FitEveryControl()
{
    // Needs the sizer set on the frame. Width and height are treated separately: with a minimum of
    // 1000 x 700 and a fitting size of 1100 x 650, the new minimum is 1100 x 700. If the size
    // asked for was wxDefaultSize, its -1 simply loses against the fitting size.
    const wxSize fitting = GetSizer()->ComputeFittingWindowSize(this);
    const wxSize least(std::max(GetMinSize().x, fitting.x), std::max(GetMinSize().y, fitting.y));
    if (GetMinSize() != least)
        SetMinSize(least);
    // Grows the frame only on the side that is too small: at 1000 x 900 with a minimum of 1100 x
    // 700 it becomes 1100 x 900. SetSize can raise another size event and so lead back here, but
    // the frame is then large enough and this branch is not taken again.
    const wxSize size = GetSize();
    if (size.x < least.x || size.y < least.y)
        SetSize(wxSize(std::max(size.x, least.x), std::max(size.y, least.y)));
}

// GTK learns the window manager's frame only once the window is on screen,
// and then shrinks the inside to keep the outer size; views shown or hidden
// change what the controls need too. Either way the frame grows back to fit.
void MainWindow::KeepEveryControlShown(wxSizeEvent& event)
{
    event.Skip();  // the layout pass of OnSized still follows
    FitEveryControl();
}

// Builds the menu bar. The items carry no handlers: what connects them is their identifier, which
// Connections() lists for the frame, so a new item does nothing until its identifier is listed
// there too. Each menu owns its items, and the menu bar owns the menus.
void MainWindow::BuildMenus()
{
    m_menuBar = new wxMenuBar(0);

    m_menuFile = new wxMenu();
    m_menuFileOpen = new wxMenuItem(m_menuFile, wxID_OpenORVOdata, _("Open ORVO data"), wxEmptyString,
                                    wxITEM_NORMAL);
    m_menuFile->Append(m_menuFileOpen);

    m_menu51 = new wxMenu();
    // The tab separates the label from its shortcut. Only the label passes through the
    // translation; the shortcut is joined on afterwards, so a translated label cannot alter or
    // lose the key combination.
    m_menuImportDICOMfile = new wxMenuItem(m_menu51, wxID_MenuImportDICOMfile,
                                           wxString(_("&Import DICOM volume...")) + wxT('\t') + wxT("Ctrl+I"),
                                           _("Imports a DICOM file"), wxITEM_NORMAL);
    m_menu51->Append(m_menuImportDICOMfile);
    m_menuImportDICOMDirectory = new wxMenuItem(
        m_menu51, wxID_MenuImportDICOMDirectory,
        wxString(_("Import &DICOM Directory...")) + wxT('\t') + wxT("Ctrl+D"), _("Imports a DICOM Directory"),
        wxITEM_NORMAL);
    m_menu51->Append(m_menuImportDICOMDirectory);
    // The parent menu takes over the submenu and deletes it, so m_menu51 is only a reference from
    // here on.
    m_menuFile->AppendSubMenu(m_menu51, _("DICOM"));
    m_menuImportNIfTI = new wxMenuItem(m_menuFile, wxID_MenuImportNIfTI, _("Import NIfTI volume..."),
                                       _("Imports a NIfTI volume (.nii, .nii.gz)"), wxITEM_NORMAL);
    m_menuFile->Append(m_menuImportNIfTI);

    m_menuFileSaveAs = new wxMenuItem(m_menuFile, wxID_SaveORVOdata,
                                      wxString(_("Save As...")) + wxT('\t') + wxT("Ctrl+Shift+S"),
                                      _("Save current volume file as..."), wxITEM_NORMAL);
    m_menuFile->Append(m_menuFileSaveAs);
    // Disabled after Append, not before: under GTK the item's native widget is created when it is
    // added to a menu, and Enable acts on that widget.
    m_menuFileSaveAs->Enable(false);
    m_menuFileExportImage = new wxMenuItem(m_menuFile, wxID_ExportImage,
                                           wxString(_("Export Image...")) + wxT('\t') + wxT("Ctrl+E"),
                                           _("Save the 3D view, or all four views, as a PNG picture"),
                                           wxITEM_NORMAL);
    m_menuFile->Append(m_menuFileExportImage);
    m_menuFileExportImage->Enable(false);
    m_menuFile->AppendSeparator();
    m_menuFileExit = new wxMenuItem(m_menuFile, wxID_MenuExit, wxString(_("&Exit")) + wxT('\t') + wxT("Alt+F4"),
                                    _("Quit application"), wxITEM_NORMAL);
    m_menuFile->Append(m_menuFileExit);
    m_menuBar->Append(m_menuFile, _("File"));

    m_menuView = new wxMenu();
    // The two reset items are not kept in members. The menu owns them, and their identifiers are
    // enough for the event connections.
    m_menuView->Append(new wxMenuItem(m_menuView, wxID_ResetTransformations, _("Reset transformations"),
                                      wxEmptyString, wxITEM_NORMAL));
    m_menuView->Append(new wxMenuItem(m_menuView, wxID_ResetTransferFunction, _("Reset transfer function"),
                                      wxEmptyString, wxITEM_NORMAL));
    m_menuBar->Append(m_menuView, _("View"));

    // Both Tools items stay disabled and unconnected for the life of the window.
    m_menuTools = new wxMenu();
    wxMenuItem* curvRef = new wxMenuItem(m_menuTools, wxID_CURVREF, _("Curvilinear Reformatting"),
                                         _("Show curvilinear reformatting options in the left choice book"),
                                         wxITEM_NORMAL);
    m_menuTools->Append(curvRef);
    curvRef->Enable(false);
    wxMenuItem* measure = new wxMenuItem(m_menuTools, wxID_MEASURE, _("Measurement"),
                                         _("Show measurement options in the left choice book"), wxITEM_NORMAL);
    m_menuTools->Append(measure);
    measure->Enable(false);
    m_menuBar->Append(m_menuTools, _("Tools"));

    m_menuHelp = new wxMenu();
    // With wxID_ANY the toolkit picks the identifier, so Connections() finds it by asking for the
    // item at position 0 of this menu. The About item must therefore stay first; one placed above
    // it would get the About handler instead.
    m_menuHelp->Append(new wxMenuItem(m_menuHelp, wxID_ANY, _("About"), _("Show about dialog"), wxITEM_NORMAL));
    m_menuBar->Append(m_menuHelp, _("Help"));

    SetMenuBar(m_menuBar);
}

// The buttons and labels are children of the frame, not of a toolbar window; the returned sizer
// only arranges them. Open and import can be used from the start, while saving, zooming, erasing
// and the brush controls are disabled until other code enables them.
wxSizer* MainWindow::BuildToolbarRow()
{
    wxBoxSizer* bSizer131 = new wxBoxSizer(wxHORIZONTAL);

    m_ButtonOpenORVOdata = makeBitmapButton(this, wxID_ButtonOpenORVOdata, wxT("media/open_toolbar.bmp"),
                                            wxT("media/open_toolbar_disabled.bmp"),
                                            wxT("media/open_toolbar_selected.bmp"),
                                            wxT("media/open_toolbar_hover.bmp"), 0);
    m_ButtonOpenORVOdata->SetToolTip(_("Open a ORVO file (Ctrl+O)"));
    m_ButtonOpenORVOdata->SetHelpText(_("Open a ORVO file"));
    bSizer131->Add(m_ButtonOpenORVOdata, 0, wxALL, 2);

    m_ButtonImportDICOMfile = makeBitmapButton(this, wxID_ButtonImportDICOMfile, wxT("media/import_toolbar.bmp"),
                                               wxT("media/import_toolbar_disabled.bmp"),
                                               wxT("media/import_toolbar_selected.bmp"),
                                               wxT("media/import_toolbar_hover.bmp"), 0);
    setTip(m_ButtonImportDICOMfile, _("Import DICOM file"));
    bSizer131->Add(m_ButtonImportDICOMfile, 0, wxALL, 2);

    m_ButtonSaveORVOdata = makeBitmapButton(this, wxID_ButtonSaveORVOdata, wxT("media/save_toolbar.bmp"),
                                            wxT("media/save_toolbar_disabled.bmp"),
                                            wxT("media/save_toolbar_selected.bmp"),
                                            wxT("media/save_toolbar_hover.bmp"), 0);
    setTip(m_ButtonSaveORVOdata, _("Save ORVO file (Ctrl+S)"));
    m_ButtonSaveORVOdata->Enable(false);
    bSizer131->Add(m_ButtonSaveORVOdata, 0, wxALL, 2);

    m_staticline1 = new wxStaticLine(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLI_VERTICAL);
    bSizer131->Add(m_staticline1, 0, wxEXPAND | wxALL, 5);

    // One file serves all states, so the picture alone does not tell a disabled zoom button from
    // an enabled one. The same goes for the zoom-out and eraser buttons.
    m_ButtonZoomIn = makeBitmapButton(this, wxID_ButtonZoomIn, wxT("media/zoom_in.bmp"), wxT("media/zoom_in.bmp"),
                                      wxT("media/zoom_in.bmp"), wxT("media/zoom_in.bmp"), 0);
    setTip(m_ButtonZoomIn, _("Zoom In"));
    m_ButtonZoomIn->Enable(false);
    bSizer131->Add(m_ButtonZoomIn, 0, wxALL, 2);

    m_ButtonZoomOut = makeBitmapButton(this, wxID_ButtonZoomOut, wxT("media/zoom_out.bmp"),
                                       wxT("media/zoom_out.bmp"), wxT("media/zoom_out.bmp"),
                                       wxT("media/zoom_out.bmp"), 0);
    setTip(m_ButtonZoomOut, _("Zoom Out"));
    m_ButtonZoomOut->Enable(false);
    bSizer131->Add(m_ButtonZoomOut, 0, wxALL, 2);

    m_staticline12 = new wxStaticLine(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLI_VERTICAL);
    bSizer131->Add(m_staticline12, 0, wxEXPAND | wxALL, 5);

    m_ButtonEraser = makeBitmapButton(this, wxID_ButtonEraser, wxT("media/eraser.bmp"), wxT("media/eraser.bmp"),
                                      wxT("media/eraser.bmp"), wxT("media/eraser.bmp"), 0);
    setTip(m_ButtonEraser, _("Eraser"));
    m_ButtonEraser->Enable(false);
    bSizer131->Add(m_ButtonEraser, 0, wxALL, 2);

    m_staticline11 = new wxStaticLine(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLI_VERTICAL);
    bSizer131->Add(m_staticline11, 0, wxEXPAND | wxALL, 5);

    m_staticText271 = new wxStaticText(this, wxID_ANY, _("Brush size:"));
    bSizer131->Add(m_staticText271, 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
    // The range of 1 to 9 agrees with the text box beside it, which has a length limit of one
    // character and is widened for one digit. A largest value of 10 would need both of those
    // raised to 2.
    m_sliderBrushSize = new wxSlider(this, wxID_BrushSize, 1, 1, 9, wxDefaultPosition, wxSize(100, -1),
                                     wxSL_HORIZONTAL);
    m_sliderBrushSize->Enable(false);
    bSizer131->Add(m_sliderBrushSize, 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
    m_textBrushSize = new wxTextCtrl(this, wxID_BrushSizeText, wxT("1"), wxDefaultPosition, wxSize(20, -1),
                                     wxTE_READONLY);
    m_textBrushSize->SetMaxLength(1);
    widenForDigits(m_textBrushSize, 1);
    m_textBrushSize->Enable(false);
    bSizer131->Add(m_textBrushSize, 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
    m_staticText2711 = new wxStaticText(this, wxID_ANY, _("mm"));
    bSizer131->Add(m_staticText2711, 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);

    m_staticline111 = new wxStaticLine(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLI_VERTICAL);
    bSizer131->Add(m_staticline111, 0, wxEXPAND | wxALL, 5);
    return bSizer131;
}

// The left part: the tool book and the 3D group side by side above the
// transfer-function group. The top row takes all extra height; the 3D group
// all extra width.
wxPanel* MainWindow::BuildLeftPart()
{
    // Created first, because the three Build methods called below use this panel as the parent of
    // what they make. Each of them leaves its result in a member, which is then added to a sizer
    // here, so each call has to come before the matching Add.
    m_panel181 = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                             wxCLIP_CHILDREN | wxFULL_REPAINT_ON_RESIZE | wxTAB_TRAVERSAL);
    wxFlexGridSizer* fgSizer191 = new wxFlexGridSizer(3, 1, 0, 0);
    fgSizer191->AddGrowableCol(0);
    fgSizer191->AddGrowableRow(0);
    fgSizer191->SetFlexibleDirection(wxBOTH);
    fgSizer191->SetNonFlexibleGrowMode(wxFLEX_GROWMODE_SPECIFIED);

    wxFlexGridSizer* fgSizer18 = new wxFlexGridSizer(1, 3, 0, 0);
    // The three columns are the tool book, a separating line and the 3D group. Only column 2
    // grows, so a wider frame gives its extra width to the 3D view, while the book keeps the width
    // fixed in BuildToolBook().
    fgSizer18->AddGrowableCol(2);
    fgSizer18->AddGrowableRow(0);
    fgSizer18->SetFlexibleDirection(wxBOTH);
    fgSizer18->SetNonFlexibleGrowMode(wxFLEX_GROWMODE_SPECIFIED);
    BuildToolBook();
    fgSizer18->Add(m_choicebook, 1, wxEXPAND, 0);
    m_staticline7 = new wxStaticLine(m_panel181, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLI_VERTICAL);
    m_staticline7->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_ACTIVEBORDER));
    fgSizer18->Add(m_staticline7, 0, wxEXPAND | wxALL, 2);
    Build3DGroup();
    fgSizer18->Add(m_panel18, 1, wxEXPAND, 0);
    fgSizer191->Add(fgSizer18, 1, wxEXPAND, 0);

    m_staticline8 = new wxStaticLine(m_panel181, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLI_HORIZONTAL);
    m_staticline8->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_ACTIVEBORDER));
    fgSizer191->Add(m_staticline8, 0, wxEXPAND | wxALL, 2);

    wxBoxSizer* bSizer15 = new wxBoxSizer(wxVERTICAL);
    // The group is added with proportion 0 inside a row that does not grow, so it keeps its
    // natural height when the frame gets taller and is only stretched in width.
    BuildTransferFunctionGroup();
    bSizer15->Add(m_panelGroupTF, 0, wxEXPAND, 0);
    fgSizer191->Add(bSizer15, 0, wxEXPAND, 0);

    m_panel181->SetSizer(fgSizer191);
    m_panel181->Layout();
    fgSizer191->Fit(m_panel181);
    return m_panel181;
}

void MainWindow::BuildToolBook()
{
    // The book's width is fixed; it is created disabled, so its pages cannot
    // be reached until a volume is loaded.
    m_choicebook = new wxChoicebook(m_panel181, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxCHB_DEFAULT);
    // Each page is created as a child of the book and then handed to it with AddPage. The order of
    // the calls sets the page numbers: 0 for curvilinear reformatting, which is also the page
    // selected at the start, 1 for measurement and 2 for the eraser.
    BuildCurvilinearPage();
    m_choicebook->AddPage(m_panelCurvRefThumb, _("Curvilinear Reformatting tool"), true);
    BuildMeasurementPage();
    m_choicebook->AddPage(m_panelMeasureThumb, _("Measurement tool"), false);
    BuildEraserPage();
    m_choicebook->AddPage(m_panelEraserSetup, _("Eraser tool"), false);
    // 250 pixels, or wider when GTK 3's buttons and small-font help texts need
    // more: a narrower book would cut off the end of its widest page.
    const int width = std::max(250, m_choicebook->GetBestSize().x);
    // Equal minimum and maximum fix the width, and -1 leaves the height free. The width was taken
    // after the pages were added, because the natural size depends on them: if the widest page
    // needs 310 pixels the book gets 310, and if it needs 200 it gets 250.
    m_choicebook->SetMinSize(wxSize(width, -1));
    m_choicebook->SetMaxSize(wxSize(width, -1));
    // Disabling the book blocks its pages without touching the controls' own states. Once the book
    // is enabled, the measurement buttons work at once, as they are not disabled themselves,
    // whereas the reformatting and eraser controls still wait to be enabled one by one.
    m_choicebook->Enable(false);
}

// Builds the first page of the book: buttons, the depth slider with its text box, the offset
// choice and a help text, from top to bottom. The buttons, the slider, its box and the choice
// start disabled. Needs m_choicebook, the page's parent.
void MainWindow::BuildCurvilinearPage()
{
    m_panelCurvRefThumb = new wxPanel(m_choicebook, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    wxBoxSizer* page = new wxBoxSizer(wxVERTICAL);

    wxBoxSizer* buttons = new wxBoxSizer(wxHORIZONTAL);
    m_buttonPaint = new wxButton(m_panelCurvRefThumb, wxID_CurvilinearReformattingPaint, _("Paint"),
                                 wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    m_buttonPaint->SetToolTip(_("Create a new measure"));
    m_buttonPaint->Enable(false);
    buttons->Add(m_buttonPaint, 0, wxALL, 5);
    m_buttonCurvilinearReformattingReset = new wxButton(m_panelCurvRefThumb, wxID_CurvilinearReformattingReset,
                                                        _("Reset"), wxDefaultPosition, wxDefaultSize,
                                                        wxBU_EXACTFIT);
    m_buttonCurvilinearReformattingReset->Enable(false);
    buttons->Add(m_buttonCurvilinearReformattingReset, 0, wxALL, 5);
    m_buttonCrop = new wxButton(m_panelCurvRefThumb, wxID_CurvilinearReformattingCrop, _("Crop"),
                                wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    m_buttonCrop->SetToolTip(_("Delete the selected measure(s)"));
    m_buttonCrop->Enable(false);
    buttons->Add(m_buttonCrop, 0, wxALL, 5);
    page->Add(buttons, 0, wxEXPAND, 5);

    wxBoxSizer* depth = new wxBoxSizer(wxHORIZONTAL);
    m_staticTextSliderCurvRef = new wxStaticText(m_panelCurvRefThumb, wxID_ANY, _("Depth:"));
    m_staticTextSliderCurvRef->SetToolTip(_("Select the cropping depth"));
    m_staticTextSliderCurvRef->Enable(false);
    depth->Add(m_staticTextSliderCurvRef, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    // The slider holds a position from 0 to 99, while the box beside it has room for values up to
    // 255.0. A position is thus not a number of millimetres, and the code that fills the box has
    // to convert it.
    m_sliderCurvilinearReformattingDepth = new wxSlider(m_panelCurvRefThumb, wxID_CurvilinearReformattingDepth,
                                                        0, 0, 99, wxDefaultPosition, wxSize(130, -1),
                                                        wxSL_HORIZONTAL);
    m_sliderCurvilinearReformattingDepth->SetToolTip(_("Select the cropping depth"));
    m_sliderCurvilinearReformattingDepth->Enable(false);
    depth->Add(m_sliderCurvilinearReformattingDepth, 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
    m_textCurvilinearReformattingDepth = new wxTextCtrl(m_panelCurvRefThumb, wxID_CurvilinearReformattingDepthText,
                                                        wxT("0"), wxDefaultPosition, wxSize(30, -1),
                                                        wxTE_READONLY);
    // Millimetres with one decimal, up to "255.0".
    m_textCurvilinearReformattingDepth->SetMaxLength(5);
    widenForDigits(m_textCurvilinearReformattingDepth, 5);
    m_textCurvilinearReformattingDepth->Enable(false);
    depth->Add(m_textCurvilinearReformattingDepth, 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
    m_staticText27111 = new wxStaticText(m_panelCurvRefThumb, wxID_ANY, _("mm"));
    depth->Add(m_staticText27111, 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
    page->Add(depth, 0, wxEXPAND, 5);

    wxBoxSizer* offset = new wxBoxSizer(wxHORIZONTAL);
    m_staticTextChoiceCurvRef = new wxStaticText(m_panelCurvRefThumb, wxID_ANY, _("Offset:"));
    m_staticTextChoiceCurvRef->SetToolTip(_("Select the cropping offset method"));
    m_staticTextChoiceCurvRef->Enable(false);
    offset->Add(m_staticTextChoiceCurvRef, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    wxString modes[] = {_("Normal vector"), _("Volume centroid"), _("Distance transform")};
    // WXSIZEOF counts the labels, so the list can grow without a change here. The labels are
    // translated, so code that reads the choice has to go by position: 0 for the normal vector, 1
    // for the centroid, 2 for the distance transform.
    m_choiceCurvRefCropMode = new wxChoice(m_panelCurvRefThumb, wxID_CroppingType, wxDefaultPosition,
                                           wxDefaultSize, WXSIZEOF(modes), modes, 0);
    m_choiceCurvRefCropMode->SetSelection(0);
    m_choiceCurvRefCropMode->SetToolTip(_("Select the cropping offset method"));
    m_choiceCurvRefCropMode->Enable(false);
    offset->Add(m_choiceCurvRefCropMode, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    page->Add(offset, 0, wxEXPAND, 5);

    m_staticText17 = new wxStaticText(
        m_panelCurvRefThumb, wxID_ANY,
        _("Curvilinear reformatting quick help:\n\n(1) Click the \"Paint\" button.\n(2) Press and drag the right "
          "mouse button around\nthe area of interest. Paint how many areas as\nnecessary.\n(3) If the painting "
          "was inappropriate, click the\n\"Reset\" button and retry painting.\n(4) Click the \"Crop\" button "
          "and start moving the\nDepth slider.\nObs: Depth cropping is a CPU-consuming\noperation, so move the "
          "Depth slider slowly."));
    // The smaller font is set before the page is fitted. The text breaks only at its own line
    // ends, so its longest line is among the things that decide how wide the page, and with it the
    // whole book, must be.
    m_staticText17->SetFont(sansSmall());
    m_staticText17->SetToolTip(_("Quick help for using the curvilinear reformatting tool"));
    page->Add(m_staticText17, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);

    m_panelCurvRefThumb->SetSizer(page);
    m_panelCurvRefThumb->Layout();
    page->Fit(m_panelCurvRefThumb);
}

// Builds the second page of the book. The tree of marks has proportion 1 and takes the height that
// the button rows and the help text leave over.
void MainWindow::BuildMeasurementPage()
{
    m_panelMeasureThumb = new wxPanel(m_choicebook, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    wxBoxSizer* page = new wxBoxSizer(wxVERTICAL);

    wxBoxSizer* newPoints = new wxBoxSizer(wxHORIZONTAL);
    m_buttonNewPOR = new wxButton(m_panelMeasureThumb, wxID_NewPOR, _("New Point of Reference"), wxDefaultPosition,
                                  wxDefaultSize, wxBU_EXACTFIT);
    m_buttonNewPOR->SetFont(sansSmall());
    m_buttonNewPOR->SetToolTip(_("Create a new measure"));
    newPoints->Add(m_buttonNewPOR, 0, wxALL, 2);
    m_buttonNewPOI = new wxButton(m_panelMeasureThumb, wxID_NewPOI, _("New Point of Interest"), wxDefaultPosition,
                                  wxDefaultSize, wxBU_EXACTFIT);
    m_buttonNewPOI->SetFont(sansSmall());
    m_buttonNewPOI->SetToolTip(_("Delete the selected measure(s)"));
    newPoints->Add(m_buttonNewPOI, 0, wxALL, 2);
    page->Add(newPoints, 0, wxEXPAND, 5);

    // The root is hidden, so its direct children appear as the top entries, and the user can
    // rename entries in place. No root is added here; it has to be created before the first mark,
    // since a tree item can only be appended below an existing one.
    m_treeCtrlMeasurementPoints = new wxTreeCtrl(
        m_panelMeasureThumb, wxID_treeCtrl, wxDefaultPosition, wxDefaultSize,
        wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_EDIT_LABELS | wxTR_HIDE_ROOT | wxALWAYS_SHOW_SB);
    // A fixed least size: the tree's natural size grows with its items, and the
    // frame, which keeps every control whole, would grow with every new mark.
    m_treeCtrlMeasurementPoints->SetMinSize(wxSize(120, 40));
    page->Add(m_treeCtrlMeasurementPoints, 1, wxEXPAND | wxALL, 2);

    wxBoxSizer* actions = new wxBoxSizer(wxHORIZONTAL);
    m_buttonNewLine = new wxButton(m_panelMeasureThumb, wxID_NewLine, _("New Line"), wxDefaultPosition,
                                   wxDefaultSize, wxBU_EXACTFIT);
    m_buttonNewLine->SetFont(sansSmall());
    actions->Add(m_buttonNewLine, 0, wxALL, 2);
    m_buttonDeleteMeasurementPoint = new wxButton(m_panelMeasureThumb, wxID_DeleteMeasurementPoint, _("Delete"),
                                                  wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    m_buttonDeleteMeasurementPoint->SetFont(sansSmall());
    actions->Add(m_buttonDeleteMeasurementPoint, 0, wxALL, 2);
    m_buttonMeasurementTable = new wxButton(m_panelMeasureThumb, wxID_ViewMeasurementTable, _("View Measurements"),
                                            wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    m_buttonMeasurementTable->SetFont(sansSmall());
    actions->Add(m_buttonMeasurementTable, 0, wxALL, 2);
    page->Add(actions, 0, wxEXPAND, 5);

    m_staticText16 = new wxStaticText(
        m_panelMeasureThumb, wxID_ANY,
        _("Measurement quick help:\n\n(1) Click the \"New Point of Reference (POR)\" or\n\"New Point of Interest "
          "(POI)\" to add a point markup.\nSelect it in the left menu list, label it and click with\nthe right "
          "mouse button on the volume.\n(2) Click the \"New Line\" to start drawing a line over\nthe volume. "
          "Select it in the left menu list, label it\nand drag (or do multiple clicks) with the right\nmouse "
          "button over the volume.\n(3) Click the \"Delete\" button to remove the\nselected item (POR, POI or a "
          "line).\n(4) Click the \"View Measurements\" to open a\ntable with all measurements among the POR, "
          "POI\nand lines.\nObs: POR and POI are only measured against\neach other.\n"));
    m_staticText16->SetFont(sansSmall());
    m_staticText16->SetToolTip(_("Quick help for using the measurement tool"));
    page->Add(m_staticText16, 0, wxALL, 2);

    m_panelMeasureThumb->SetSizer(page);
    m_panelMeasureThumb->Layout();
    page->Fit(m_panelMeasureThumb);
}

// Builds the third page of the book. The check box, the reset button, the threshold box and the
// threshold slider are each disabled here, so enabling the book is not enough to make them usable.
void MainWindow::BuildEraserPage()
{
    m_panelEraserSetup = new wxPanel(m_choicebook, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    wxBoxSizer* page = new wxBoxSizer(wxVERTICAL);

    m_checkBoxEraser = new wxCheckBox(m_panelEraserSetup, wxID_Eraser, _("Enable eraser"));
    m_checkBoxEraser->Enable(false);
    page->Add(m_checkBoxEraser, 0, wxALL, 5);
    m_buttonResetEraser = new wxButton(m_panelEraserSetup, wxID_ResetEraser, _("Reset"));
    m_buttonResetEraser->Enable(false);
    page->Add(m_buttonResetEraser, 0, wxALL, 5);
    m_staticline9 = new wxStaticLine(m_panelEraserSetup, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                     wxLI_HORIZONTAL);
    page->Add(m_staticline9, 0, wxEXPAND | wxALL, 5);
    m_staticText301 = new wxStaticText(m_panelEraserSetup, wxID_ANY, _("Noise threshold"));
    page->Add(m_staticText301, 0, wxALL, 5);
    m_textNoiseThreshold = new wxTextCtrl(m_panelEraserSetup, wxID_NoiseThresholdText, wxT("0"), wxDefaultPosition,
                                          wxDefaultSize, wxTE_READONLY);
    m_textNoiseThreshold->Enable(false);
    page->Add(m_textNoiseThreshold, 0, wxALL, 5);
    m_sliderNoiseThreshold = new wxSlider(m_panelEraserSetup, wxID_NoiseThreshold, 0, 0, 100, wxDefaultPosition,
                                          wxDefaultSize, wxSL_HORIZONTAL);
    m_sliderNoiseThreshold->Enable(false);
    page->Add(m_sliderNoiseThreshold, 0, wxEXPAND | wxALL, 5);

    m_panelEraserSetup->SetSizer(page);
    m_panelEraserSetup->Layout();
    page->Fit(m_panelEraserSetup);
}

// Builds the 3D group: a bar of controls above the panel meant for the 3D view. The bar keeps its
// natural height, and the panel takes the rest. Needs m_panel181 as parent and leaves its result
// in m_panel18.
void MainWindow::Build3DGroup()
{
    m_panel18 = new wxPanel(m_panel181, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    wxBoxSizer* bSizer3D = new wxBoxSizer(wxVERTICAL);

    m_panel3DTopBar = new wxPanel(m_panel18, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    // A one-row grid rather than a box: when the bar is narrower than its
    // controls a grid cuts them off, where a box would squeeze them below the
    // toolkit's minimum sizes. Column 8 is the stretch before the maximize button.
    wxFlexGridSizer* bar = new wxFlexGridSizer(1, 10, 0, 0);
    bar->AddGrowableCol(8);
    bar->SetFlexibleDirection(wxBOTH);
    bar->SetNonFlexibleGrowMode(wxFLEX_GROWMODE_SPECIFIED);
    m_staticText3D1 = new wxStaticText(m_panel3DTopBar, wxID_TEXT3D, _("3D"), wxDefaultPosition, wxDefaultSize,
                                       wxBORDER_NONE);
    m_staticText3D1->SetToolTip(_("3D visualization viewport"));
    m_staticText3D1->Enable(false);
    bar->Add(m_staticText3D1, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);

    // The render-mode choice is shown but never enabled or connected.
    wxString modes[] = {_("DVR"), _("MIP"), _("Iso")};
    m_choice2 = new wxChoice(m_panel3DTopBar, wxID_ANY, wxDefaultPosition, wxDefaultSize, WXSIZEOF(modes), modes, 0);
    // The choice starts with no entry selected; position 0 makes it show DVR.
    m_choice2->SetSelection(0);
    m_choice2->SetToolTip(_("Choose 3D rendering mode:\n- DVR (Direct Volume Rendering)\n- MIP (Maximum Intensity "
                            "Projection)\n- Iso (Isosurface Rendering)"));
    m_choice2->Enable(false);
    bar->Add(m_choice2, 0, wxALIGN_CENTER_VERTICAL | wxALL, 1);

    m_staticText3DX = new wxStaticText(m_panel3DTopBar, wxID_ANY, _("X:"), wxDefaultPosition, wxSize(50, -1), 0);
    m_staticText3DX->SetToolTip(_("X cursor position in normalized volume coordinates"));
    bar->Add(m_staticText3DX, 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
    m_staticText3DY = new wxStaticText(m_panel3DTopBar, wxID_ANY, _("Y:"), wxDefaultPosition, wxSize(50, -1), 0);
    m_staticText3DY->SetToolTip(_("Y cursor position in normalized volume coordinates"));
    bar->Add(m_staticText3DY, 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
    m_staticText3DZ = new wxStaticText(m_panel3DTopBar, wxID_ANY, _("Z:"), wxDefaultPosition, wxSize(50, -1), 0);
    m_staticText3DZ->SetToolTip(_("Z cursor position in normalized volume coordinates"));
    bar->Add(m_staticText3DZ, 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);

    m_BoundBox = new wxCheckBox(m_panel3DTopBar, wxID_BoundingBox, _("Box"));
    m_BoundBox->Enable(false);
    bar->Add(m_BoundBox, 0, wxALIGN_CENTER_VERTICAL | wxALL, 1);
    m_checkBoxDraw3DCrosshair = new wxCheckBox(m_panel3DTopBar, wxID_Draw3DCrosshair, _("Draw 3D Crosshair"));
    m_checkBoxDraw3DCrosshair->Enable(false);
    bar->Add(m_checkBoxDraw3DCrosshair, 0, wxALIGN_CENTER_VERTICAL | wxALL, 1);
    bar->Add(0, 0, 1, wxEXPAND, 0);

    m_bpButtonMaximize3D = makeBitmapButton(m_panel3DTopBar, wxID_Fullscreen3D, wxT("media/maximize.bmp"),
                                            wxT("media/maximize_disabled.bmp"), wxT("media/maximize_selected.bmp"),
                                            wxT("media/maximize_hover.bmp"), wxBORDER_NONE);
    setTip(m_bpButtonMaximize3D, _("Maximize/Restore 3D Viewport"));
    m_bpButtonMaximize3D->Enable(false);
    bar->Add(m_bpButtonMaximize3D, 0, wxALIGN_CENTER_VERTICAL | wxALL, 1);

    m_panel3DTopBar->SetSizer(bar);
    m_panel3DTopBar->Layout();
    bar->Fit(m_panel3DTopBar);
    bSizer3D->Add(m_panel3DTopBar, 0, wxEXPAND, 0);

    m_panel3D = new wxPanel(m_panel18, wxID_PANEL3D, wxDefaultPosition, wxDefaultSize,
                            wxSIMPLE_BORDER | wxTAB_TRAVERSAL);
    m_panel3D->SetFont(wxFont(5, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false,
                              wxEmptyString));
    m_panel3D->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_APPWORKSPACE));
    bSizer3D->Add(m_panel3D, 1, wxEXPAND, 0);

    m_panel18->SetSizer(bSizer3D);
    m_panel18->Layout();
    bSizer3D->Fit(m_panel18);
}

// Builds the transfer-function group: a column of controls on the left and the panel m_panelTF on
// the right. Needs m_panel181 as parent and leaves its result in m_panelGroupTF.
void MainWindow::BuildTransferFunctionGroup()
{
    m_panelGroupTF = new wxPanel(m_panel181, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    wxFlexGridSizer* fgSizer20 = new wxFlexGridSizer(1, 2, 0, 0);
    // Column 1, the panel on the right, takes the extra width. No row is marked growable, so the
    // single row stays as tall as its tallest cell and the stack of controls on the left sets the
    // least height of the panel.
    fgSizer20->AddGrowableCol(1);
    fgSizer20->SetFlexibleDirection(wxHORIZONTAL);
    fgSizer20->SetNonFlexibleGrowMode(wxFLEX_GROWMODE_SPECIFIED);

    wxBoxSizer* column = new wxBoxSizer(wxVERTICAL);

    wxBoxSizer* row1 = new wxBoxSizer(wxHORIZONTAL);
    m_staticText24 = new wxStaticText(m_panelGroupTF, wxID_ANY, _("Transfer Function:"));
    row1->Add(m_staticText24, 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
    m_checkHistogram = new wxCheckBox(m_panelGroupTF, wxID_ANY, _("Hist"));
    m_checkHistogram->Enable(false);
    row1->Add(m_checkHistogram, 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
    chkShowTF = new wxCheckBox(m_panelGroupTF, wxID_ANY, _("Show"));
    chkShowTF->Enable(false);
    row1->Add(chkShowTF, 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
    column->Add(row1, 0, wxEXPAND, 0);

    wxBoxSizer* row2 = new wxBoxSizer(wxHORIZONTAL);
    m_staticText25 = new wxStaticText(m_panelGroupTF, wxID_ANY, _("Help:"));
    row2->Add(m_staticText25, 0, wxALL, 2);
    m_staticText31 = new wxStaticText(m_panelGroupTF, wxID_ANY,
                                      _("Add Point\n     - Press SHIFT + LEFT CLICK\nDelete Point\n     - Press CTRL "
                                        "+ LEFT CLICK"));
    m_staticText31->SetFont(arialNarrowSmall());
    row2->Add(m_staticText31, 0, wxALL, 2);
    column->Add(row2, 0, wxEXPAND, 0);

    wxBoxSizer* row3 = new wxBoxSizer(wxHORIZONTAL);
    wxString channels[] = {_("Opacity"), _("Gray Scale")};
    // As with the offset choice, the labels are translated, so a reader has to go by position: 0
    // is opacity, 1 is gray scale.
    m_choiceTFChannel = new wxChoice(m_panelGroupTF, wxID_TFChannel, wxDefaultPosition, wxDefaultSize,
                                     WXSIZEOF(channels), channels, 0);
    m_choiceTFChannel->SetSelection(0);
    m_choiceTFChannel->Enable(false);
    row3->Add(m_choiceTFChannel, 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
    m_buttonTFReset = new wxButton(m_panelGroupTF, wxID_TFReset, _("Reset Value"));
    m_buttonTFReset->Enable(false);
    row3->Add(m_buttonTFReset, 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
    column->Add(row3, 0, wxEXPAND, 0);

    wxBoxSizer* row4 = new wxBoxSizer(wxHORIZONTAL);
    lbl_tfX = new wxStaticText(m_panelGroupTF, wxID_ANY, _("X"));
    row4->Add(lbl_tfX, 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
    // Minimum and maximum are the same, which fixes the box at 50 x 15. widenForDigits() then
    // raises both widths if five digits need more room, and leaves the height at 15.
    txt_tfX = makeReadOnlyBox(m_panelGroupTF, wxID_ANY, wxEmptyString, wxTE_RIGHT, wxSize(50, 15), wxSize(50, 15));
    widenForDigits(txt_tfX, 5);
    row4->Add(txt_tfX, 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
    lbl_tfY = new wxStaticText(m_panelGroupTF, wxID_ANY, _("Y"));
    row4->Add(lbl_tfY, 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
    txt_tfY = makeReadOnlyBox(m_panelGroupTF, wxID_ANY, wxEmptyString, wxTE_RIGHT, wxSize(50, 15), wxSize(50, 15));
    widenForDigits(txt_tfY, 5);
    row4->Add(txt_tfY, 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
    column->Add(row4, 0, wxEXPAND, 0);

    fgSizer20->Add(column, 0, wxEXPAND, 0);

    m_panelTF = new wxPanel(m_panelGroupTF, wxID_panelTF, wxDefaultPosition, wxDefaultSize,
                            wxSIMPLE_BORDER | wxTAB_TRAVERSAL);
    m_panelTF->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_APPWORKSPACE));
    fgSizer20->Add(m_panelTF, 1, wxEXPAND | wxALL, 5);

    m_panelGroupTF->SetSizer(fgSizer20);
    m_panelGroupTF->Layout();
    fgSizer20->Fit(m_panelGroupTF);
}

// The three slice groups stacked in one column; they share its height equally.
wxSizer* MainWindow::BuildSliceColumn()
{
    // The three rows are growable with no proportion given, so the spare height is split evenly:
    // 90 extra pixels give each group 30. Their heights are equal as long as their natural heights
    // are.
    wxFlexGridSizer* fgSizerSlices = new wxFlexGridSizer(3, 1, 0, 0);
    fgSizerSlices->AddGrowableCol(0);
    fgSizerSlices->AddGrowableRow(0);
    fgSizerSlices->AddGrowableRow(1);
    fgSizerSlices->AddGrowableRow(2);
    fgSizerSlices->SetFlexibleDirection(wxBOTH);
    fgSizerSlices->SetNonFlexibleGrowMode(wxFLEX_GROWMODE_SPECIFIED);

    const wxSize fixedBox(30, 20);
    // The brace list follows the field order of SliceGroupTexts: title, Draw, Clip, maximize,
    // panel and scroll bar identifiers, then the title, two tips, two box sizes and the row width.
    // This group's number boxes may be 30 to 40 pixels wide, those of the other two are fixed at
    // 30 before any widening.
    SliceGroupWindows axial = buildSliceGroup(
        this, {wxID_TEXTTRANSVERSAL, wxID_DrawAxial, wxID_ClipAxial, wxID_FullscreenAxial, wxID_PANELAXIAL,
               wxID_ScrollAxial, _("Axial   "), _("Axial plane visualization viewport"),
               _("Maximize/Restore Transversal Viewport"), wxSize(30, 20), wxSize(40, 20), -1});
    // The struct is only a carrier and ends with this method. The pointers are copied into
    // members, because Connections() and the rest of the class reach the controls through those.
    m_panel14 = axial.group;
    m_panelTransversalTopBar = axial.topBar;
    m_staticTextTransversal1 = axial.title;
    m_staticTextTransversal2 = axial.sliceLabel;
    m_textCtrlTransversalCurrentSlice = axial.currentSlice;
    m_staticText311 = axial.ofLabel;
    m_textCtrlTransversalTotalSlices = axial.totalSlices;
    m_checkBoxDrawAxial = axial.draw;
    m_checkBoxClipAxial = axial.clip;
    m_bpButtonMaximizeTransversal = axial.maximize;
    m_panelAxial = axial.view;
    m_scrollBarAxial = axial.scroll;
    fgSizerSlices->Add(m_panel14, 1, wxEXPAND, 0);

    // This group alone asks for a row width. As all groups share the column, its 280 pixels set
    // the least width of the whole slice column.
    SliceGroupWindows sagittal = buildSliceGroup(
        this, {wxID_TEXTSAGITTAL, wxID_DrawSagittal, wxID_ClipSagittal, wxID_FullscreenSagittal,
               wxID_PANELSAGITTAL, wxID_ScrollSagittal, _("Sagittal  "), _("Sagittal plane visualization viewport"),
               _("Maximize/Restore Sagittal Viewport"), fixedBox, fixedBox, 280});
    m_panel15 = sagittal.group;
    m_panelSagittalTopBar = sagittal.topBar;
    m_staticTextSagittal1 = sagittal.title;
    m_staticTextSagittal2 = sagittal.sliceLabel;
    m_textCtrlSagittalCurrentSlice = sagittal.currentSlice;
    m_staticText27 = sagittal.ofLabel;
    m_textCtrlSagittalTotalSlices = sagittal.totalSlices;
    m_checkBoxDrawSagittal = sagittal.draw;
    m_checkBoxClipSagittal = sagittal.clip;
    m_bpButtonMaximizeSagittal = sagittal.maximize;
    m_panelSagittal = sagittal.view;
    m_scrollBarSagittal = sagittal.scroll;
    fgSizerSlices->Add(m_panel15, 1, wxEXPAND, 0);

    SliceGroupWindows coronal = buildSliceGroup(
        this, {wxID_TEXTCORONAL, wxID_DrawCoronal, wxID_ClipCoronal, wxID_FullscreenCoronal, wxID_PANELCORONAL,
               wxID_ScrollCoronal, _("Coronal   "), _("Coronal plane visualization viewport"),
               _("Maximize/Restore Coronal Viewport"), fixedBox, fixedBox, -1});
    m_panel16 = coronal.group;
    m_panelCoronalTopBar = coronal.topBar;
    m_staticTextCoronal1 = coronal.title;
    m_staticTextCoronal2 = coronal.sliceLabel;
    m_textCtrlCoronalCurrentSlice = coronal.currentSlice;
    m_staticText30 = coronal.ofLabel;
    m_textCtrlCoronalTotalSlices = coronal.totalSlices;
    m_checkBoxDrawCoronal = coronal.draw;
    m_checkBoxClipCoronal = coronal.clip;
    m_bpButtonMaximizeCoronal = coronal.maximize;
    m_panelCoronal = coronal.view;
    m_scrollBarCoronal = coronal.scroll;
    fgSizerSlices->Add(m_panel16, 1, wxEXPAND, 0);
    return fgSizerSlices;
}

// ---------------------------------------------------------------------------
// Events
// ---------------------------------------------------------------------------

std::vector<MainWindow::Connection> MainWindow::Connections()
{
    // The macros turn differently typed handlers into one common type, so that they fit in one
    // list. The compiler then no longer checks that a handler suits the event type stored beside
    // it: a scroll handler paired with a button event would compile and be called with the wrong
    // kind of event object.
    const wxObjectEventFunction button = wxCommandEventHandler(MainWindow::OnButtonClick);
    const wxObjectEventFunction scroll = wxScrollEventHandler(MainWindow::OnScroll);
    const wxObjectEventFunction checkbox = wxCommandEventHandler(MainWindow::OnCheckbox);
    std::vector<Connection> c;

    // A null source stands for the frame itself, and ConnectEvents() and the destructor both read
    // it that way.
    c.push_back({nullptr, wxID_ANY, wxEVT_CLOSE_WINDOW, wxCloseEventHandler(MainWindow::CloseWindow)});
    c.push_back({nullptr, wxID_ANY, wxEVT_PAINT, wxPaintEventHandler(MainWindow::OnPaintFrame)});
    // This handler is reached only because KeepEveryControlShown(), which is bound later and so
    // runs first, lets the event go on.
    c.push_back({nullptr, wxID_ANY, wxEVT_SIZE, wxSizeEventHandler(MainWindow::OnSized)});

    // Menu items are matched on the frame by identifier; the Tools items are left out.
    for (int id = wxID_OpenORVOdata; id <= wxID_ResetTransferFunction; ++id)
        c.push_back({nullptr, id, wxEVT_MENU, button});
    // These two are listed singly. If either identifier were moved between the loop's two ends, it
    // would be listed twice. The loop itself takes each number in its range, so an identifier
    // added between those ends is sent to OnButtonClick() without further work.
    c.push_back({nullptr, wxID_MenuImportNIfTI, wxEVT_MENU, button});
    c.push_back({nullptr, wxID_ExportImage, wxEVT_MENU, button});
    c.push_back({nullptr, m_menuHelp->FindItemByPosition(0)->GetId(), wxEVT_MENU,
                 wxCommandEventHandler(MainWindow::OnClickAbout)});

    // Each pointer must already refer to a created control. A null one would be taken for the
    // frame, and its entry would then catch button events of any control that travel up to the
    // frame.
    wxWindow* buttons[] = {m_ButtonOpenORVOdata,
                           m_ButtonImportDICOMfile,
                           m_ButtonSaveORVOdata,
                           m_ButtonZoomIn,
                           m_ButtonZoomOut,
                           m_ButtonEraser,
                           m_bpButtonMaximize3D,
                           m_bpButtonMaximizeTransversal,
                           m_bpButtonMaximizeSagittal,
                           m_bpButtonMaximizeCoronal,
                           m_buttonPaint,
                           m_buttonCurvilinearReformattingReset,
                           m_buttonCrop,
                           m_buttonNewPOR,
                           m_buttonNewPOI,
                           m_buttonNewLine,
                           m_buttonDeleteMeasurementPoint,
                           m_buttonMeasurementTable,
                           m_buttonResetEraser,
                           m_buttonTFReset};
    // wxID_ANY is enough, because the handler is attached to the button itself and not to the
    // frame. OnButtonClick() serves all of them and has to tell them apart by the event's
    // identifier or object.
    for (wxWindow* w : buttons)
        c.push_back({w, wxID_ANY, wxEVT_BUTTON, button});
    // wxEVT_TEXT is also raised when the program calls SetValue, so an update of these read-only
    // boxes reaches OnButtonClick(), while ChangeValue raises no event. The starting texts "1" and
    // "0" cause no call, because they were set before the connection was made.
    c.push_back({m_textBrushSize, wxID_ANY, wxEVT_TEXT, button});
    c.push_back({m_textCurvilinearReformattingDepth, wxID_ANY, wxEVT_TEXT, button});
    c.push_back({m_choiceCurvRefCropMode, wxID_ANY, wxEVT_CHOICE, button});
    c.push_back({m_choiceTFChannel, wxID_ANY, wxEVT_CHOICE, button});
    // The eraser's check box goes to OnButtonClick(), unlike the view check boxes further down,
    // which go to OnCheckbox().
    c.push_back({m_checkBoxEraser, wxID_ANY, wxEVT_CHECKBOX, button});

    // Tool sliders report only the end of a drag; slice scroll bars every step.
    for (wxWindow* w : {m_sliderBrushSize, m_sliderCurvilinearReformattingDepth, m_sliderNoiseThreshold})
        c.push_back({w, wxID_ANY, wxEVT_SCROLL_CHANGED, scroll});
    // Nine event types for each of three scroll bars make 27 entries. One gesture can raise
    // several of them, for instance tracking during a drag and then a release, so OnScroll() has
    // to cope with repeated calls for the same position.
    const wxEventType everyScroll[] = {wxEVT_SCROLL_TOP,        wxEVT_SCROLL_BOTTOM,     wxEVT_SCROLL_LINEUP,
                                       wxEVT_SCROLL_LINEDOWN,   wxEVT_SCROLL_PAGEUP,     wxEVT_SCROLL_PAGEDOWN,
                                       wxEVT_SCROLL_THUMBTRACK, wxEVT_SCROLL_THUMBRELEASE, wxEVT_SCROLL_CHANGED};
    for (wxWindow* w : {m_scrollBarAxial, m_scrollBarSagittal, m_scrollBarCoronal})
        for (wxEventType type : everyScroll)
            c.push_back({w, wxID_ANY, type, scroll});

    c.push_back({m_treeCtrlMeasurementPoints, wxID_ANY, wxEVT_TREE_SEL_CHANGED,
                 wxTreeEventHandler(MainWindow::OnTreeClick)});
    for (wxWindow* w : {m_BoundBox, m_checkBoxDraw3DCrosshair, m_checkBoxDrawAxial, m_checkBoxClipAxial,
                        m_checkBoxDrawSagittal, m_checkBoxClipSagittal, m_checkBoxDrawCoronal, m_checkBoxClipCoronal})
        c.push_back({w, wxID_ANY, wxEVT_CHECKBOX, checkbox});
    c.push_back({chkShowTF, wxID_ANY, wxEVT_CHECKBOX, wxCommandEventHandler(MainWindow::OnChkShowTF)});
    return c;
}

// Every handler runs on the frame object, whichever control raised the event.
void MainWindow::ConnectEvents()
{
    // Connecting on the source with this as the last argument makes the handler run on the frame.
    // For the frame's own events that argument can be left out. The destructor must pass the same
    // arguments in both cases, or its Disconnect finds no match.
    for (const Connection& c : Connections()) {
        if (c.source)
            c.source->Connect(c.id, c.type, c.handler, nullptr, this);
        else
            Connect(c.id, c.type, c.handler);
    }
}

// ---------------------------------------------------------------------------
// DialogMeasurements
// ---------------------------------------------------------------------------

DialogMeasurements::DialogMeasurements(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                                       const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style)
{
    // Sets a least size of 600 x 400 and no largest size, so the table can be enlarged freely.
    SetSizeHints(wxSize(600, 400), wxDefaultSize);
    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);

    m_gridMeasurements = new wxGrid(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0);
    // The grid must have its table before rows, columns or cells can be used, and CreateGrid may
    // be called only once for a grid. It starts with no rows and no columns; whoever fills the
    // table appends them.
    m_gridMeasurements->CreateGrid(0, 0, wxGrid::wxGridSelectCells);
    m_gridMeasurements->EnableEditing(false);
    m_gridMeasurements->EnableGridLines(true);
    m_gridMeasurements->EnableDragGridSize(true);
    m_gridMeasurements->SetMargins(0, 0);
    // With no columns yet this changes nothing, and neither does AutoSizeRows below. To fit the
    // widths to real contents, the call has to be made again after the grid has been filled.
    m_gridMeasurements->AutoSizeColumns();
    m_gridMeasurements->EnableDragColMove(false);
    m_gridMeasurements->EnableDragColSize(true);
    m_gridMeasurements->SetColLabelSize(30);
    m_gridMeasurements->SetColLabelAlignment(wxALIGN_CENTRE, wxALIGN_CENTRE);
    m_gridMeasurements->AutoSizeRows();
    m_gridMeasurements->EnableDragRowSize(true);
    m_gridMeasurements->SetRowLabelSize(80);
    m_gridMeasurements->SetRowLabelAlignment(wxALIGN_CENTRE, wxALIGN_CENTRE);
    m_gridMeasurements->SetLabelFont(sansSmall());
    m_gridMeasurements->SetDefaultCellAlignment(wxALIGN_LEFT, wxALIGN_TOP);
    sizer->Add(m_gridMeasurements, 1, wxALL | wxEXPAND, 5);

    SetSizer(sizer);
    Layout();
    Centre(wxBOTH);
}

// Nothing to release here: the grid is a child window and the sizer belongs to the dialog, so the
// base class deletes both.
DialogMeasurements::~DialogMeasurements()
{
}

// ---------------------------------------------------------------------------
// DialogGauge
// ---------------------------------------------------------------------------

DialogGauge::DialogGauge(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                         const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style)
{
    SetSizeHints(wxDefaultSize, wxDefaultSize);
    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);

    // The range is 100, so a caller can give progress directly in percent, from 0 to 100. Equal
    // least and largest sizes below keep the bar at 300 x 30 however the dialog is resized.
    m_gaugeBar = new wxGauge(this, wxID_ANY, 100, wxDefaultPosition, wxSize(300, 30), wxGA_HORIZONTAL | wxGA_SMOOTH);
    m_gaugeBar->SetMinSize(wxSize(300, 30));
    m_gaugeBar->SetMaxSize(wxSize(300, 30));
    // Stretch spacers above and below centre the bar vertically too.
    sizer->AddStretchSpacer(1);
    sizer->Add(m_gaugeBar, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    // Both spacers have proportion 1 and the bar has 0, so the spare height is halved: with 60
    // pixels left over, 30 go above the bar and 30 below.
    sizer->AddStretchSpacer(1);

    SetSizer(sizer);
    Layout();
    Centre(wxBOTH);
}

// As in the other dialog, the child window and the sizer are deleted by the base class.
DialogGauge::~DialogGauge()
{
}
