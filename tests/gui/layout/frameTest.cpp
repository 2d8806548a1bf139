// The frame as a whole: menus, status bar, size and position, how the sizers
// share out space, the two dialogs and the state right after construction.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/display.h>
#include <wx/grid.h>
#include <wx/log.h>

#include "guiSupport.h"
#include "layoutProbe.h"
#include "testData.h"

namespace {

// Menu items: label as stored (accelerator after a Tab), help string, state.
struct MenuCase {
    // Becomes the last part of the test's name, so it must be unique and free of spaces and
    // punctuation.
    const char* name;
    // Used to look the item up, so its position in the menus does not matter to this table.
    int id;
    const char* label;
    const char* help;
    bool enabled;
    const char* accelerator;  // "" for none
};
// Makes GoogleTest name the case in its output instead of dumping the struct's bytes.
std::ostream& operator<<(std::ostream& out, const MenuCase& c) { return out << c.name; }

// Covers the items with a fixed identifier. The DICOM submenu entry, the separator and About are
// checked in TitlesAndItemOrder instead. The four rows with false are the state before a volume is
// loaded, so no test may enable those items on the shared window.
const std::vector<MenuCase> MENU_ITEMS = {
    {"OpenORVOdata", wxID_OpenORVOdata, "Open ORVO data", "", true, ""},
    {"ImportDICOMfile", wxID_MenuImportDICOMfile, "&Import DICOM volume...\tCtrl+I", "Imports a DICOM file", true,
     "Ctrl+I"},
    {"ImportDICOMDirectory", wxID_MenuImportDICOMDirectory, "Import &DICOM Directory...\tCtrl+D",
     "Imports a DICOM Directory", true, "Ctrl+D"},
    {"ImportNIfTI", wxID_MenuImportNIfTI, "Import NIfTI volume...", "Imports a NIfTI volume (.nii, .nii.gz)", true,
     ""},
    {"SaveAs", wxID_SaveORVOdata, "Save As...\tCtrl+Shift+S", "Save current volume file as...", false,
     "Ctrl+Shift+S"},
    {"ExportImage", wxID_ExportImage, "Export Image...\tCtrl+E",
     "Save the 3D view, or all four views, as a PNG picture", false, "Ctrl+E"},
    {"Exit", wxID_MenuExit, "&Exit\tAlt+F4", "Quit application", true, "Alt+F4"},
    {"ResetTransformations", wxID_ResetTransformations, "Reset transformations", "", true, ""},
    {"ResetTransferFunction", wxID_ResetTransferFunction, "Reset transfer function", "", true, ""},
    {"CurvilinearReformatting", wxID_CURVREF, "Curvilinear Reformatting",
     "Show curvilinear reformatting options in the left choice book", false, ""},
    {"Measurement", wxID_MEASURE, "Measurement", "Show measurement options in the left choice book", false, ""},
};

// Needs no set-up; it exists to give the parameterized test its type.
class MenuItemTest : public ::testing::TestWithParam<MenuCase> {};

TEST_P(MenuItemTest, LabelHelpAndState)
{
    const MenuCase& c = GetParam();
    // The menu bar's search goes down into submenus, which is how the two DICOM import items are
    // found without naming their menu.
    wxMenuItem* item = sharedWindow().menuBar()->FindItem(c.id);
    ASSERT_NE(item, nullptr);
    // GetItemLabel() returns the stored text with the "&" and the part after the Tab, so a lost
    // mnemonic or shortcut fails here. The conversion to std::string makes the comparison one of
    // contents.
    EXPECT_EQ(item->GetItemLabel().utf8_string(), c.label);
    EXPECT_EQ(item->GetHelp().utf8_string(), c.help);
    EXPECT_EQ(item->IsEnabled(), c.enabled);
    // The entry is newly made from the label's text after the Tab and belongs to the caller, hence
    // the delete below. It is null for a label without a shortcut; deleting null does nothing.
    wxAcceleratorEntry* accelerator = item->GetAccel();
    // Null is mapped to an empty string so that rows without a shortcut need no separate branch.
    // For "&Exit\tAlt+F4" the entry reads back as "Alt+F4".
    EXPECT_EQ(accelerator ? accelerator->ToString().utf8_string() : std::string(), c.accelerator);
    delete accelerator;
}

// The generator has to return a std::string, so the row's C string is converted.
INSTANTIATE_TEST_SUITE_P(Layout, MenuItemTest, ::testing::ValuesIn(MENU_ITEMS),
                         [](const ::testing::TestParamInfo<MenuCase>& info) { return std::string(info.param.name); });

// Checks the structure that the table above leaves open: which menu holds which item, and in what
// order. Each count is asserted before the positions are used, so a shorter menu ends the test
// instead of yielding a null item.
TEST(Menus, TitlesAndItemOrder)
{
    LayoutProbe& frame = sharedWindow();
    wxMenuBar* bar = frame.menuBar();
    ASSERT_EQ(bar->GetMenuCount(), 4u);
    EXPECT_EQ(bar->GetMenuLabel(0), "File");
    EXPECT_EQ(bar->GetMenuLabel(1), "View");
    EXPECT_EQ(bar->GetMenuLabel(2), "Tools");
    EXPECT_EQ(bar->GetMenuLabel(3), "Help");

    wxMenu* file = bar->GetMenu(0);
    // The separator and the DICOM submenu count as one item each, while the submenu's two entries
    // are not included: five commands and submenus before the separator, then Exit.
    ASSERT_EQ(file->GetMenuItemCount(), 7u);
    EXPECT_EQ(file->FindItemByPosition(0)->GetId(), wxID_OpenORVOdata);
    wxMenuItem* dicom = file->FindItemByPosition(1);
    EXPECT_EQ(dicom->GetItemLabel(), "DICOM");
    // Compares pointers, so the submenu shown in the File menu has to be the very object the frame
    // keeps, not a second menu with equal contents.
    ASSERT_EQ(dicom->GetSubMenu(), frame.dicomMenu());
    ASSERT_EQ(dicom->GetSubMenu()->GetMenuItemCount(), 2u);
    EXPECT_EQ(dicom->GetSubMenu()->FindItemByPosition(0)->GetId(), wxID_MenuImportDICOMfile);
    EXPECT_EQ(dicom->GetSubMenu()->FindItemByPosition(1)->GetId(), wxID_MenuImportDICOMDirectory);
    EXPECT_EQ(file->FindItemByPosition(2)->GetId(), wxID_MenuImportNIfTI);
    EXPECT_EQ(file->FindItemByPosition(3)->GetId(), wxID_SaveORVOdata);
    EXPECT_EQ(file->FindItemByPosition(4)->GetId(), wxID_ExportImage);  // added after the original items
    EXPECT_TRUE(file->FindItemByPosition(5)->IsSeparator());
    EXPECT_EQ(file->FindItemByPosition(6)->GetId(), wxID_MenuExit);

    wxMenu* help = frame.helpMenu();
    ASSERT_EQ(help->GetMenuItemCount(), 1u);
    wxMenuItem* about = help->FindItemByPosition(0);
    EXPECT_EQ(about->GetItemLabel(), "About");
    EXPECT_EQ(about->GetHelp(), "Show about dialog");
    // Identifiers that wxWidgets assigns itself are negative, which keeps them apart from the
    // positive ones chosen by a program. Code must therefore ask the item for its id.
    EXPECT_LT(about->GetId(), 0) << "expected a toolkit-assigned identifier";
}

TEST(Frame, TitleSizeNameAndStatusBar)
{
    LayoutProbe& frame = sharedWindow();
    EXPECT_EQ(frame.GetTitle(), "Volume Rendering");
    // 980 x 700 at least; larger when the controls need it (visibilityTest).
    EXPECT_GE(frame.GetSize().x, 980);
    EXPECT_GE(frame.GetSize().y, 700);
    EXPECT_EQ(frame.GetName(), "frame");
    EXPECT_TRUE(frame.HasFlag(wxTAB_TRAVERSAL));
    EXPECT_TRUE(frame.HasFlag(wxDEFAULT_FRAME_STYLE));
    EXPECT_EQ(frame.GetBackgroundColour(), wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    EXPECT_EQ(frame.GetFont().GetPointSize(), wxNORMAL_FONT->GetPointSize());

    wxStatusBar* status = frame.statusBar();
    // The bar kept by the frame must also be the one attached to it; otherwise texts set through
    // the frame would go elsewhere.
    ASSERT_EQ(frame.GetStatusBar(), status);
    EXPECT_EQ(status->GetFieldsCount(), 1);
    EXPECT_EQ(status->GetName(), "status_line");
    EXPECT_TRUE(status->HasFlag(wxSTB_SIZEGRIP));
    EXPECT_EQ(status->GetStatusText(0), "");
}

// A window manager may still place the window itself; the program asks for
// the centre of the screen before it is shown.
TEST(Frame, AsksToBeCentredOnTheScreen)
{
    // A new frame is needed, as the shared one may have been moved or resized by the time this
    // runs.
    LayoutProbe* frame = new LayoutProbe;
    // The client area leaves out task bars and panels and may not start at 0, hence the area.x and
    // area.y below. For an area of 1920 x 1040 at the origin and a frame of 980 x 700, the
    // expected position is (470, 170).
    const wxRect area = wxDisplay(frame).GetClientArea();
    const wxSize size = frame->GetSize();
    const int tolerance = 1;  // pixels, integer halving
    EXPECT_NEAR(frame->GetPosition().x, area.x + (area.width - size.x) / 2, tolerance);
    EXPECT_NEAR(frame->GetPosition().y, area.y + (area.height - size.y) / 2, tolerance);
    destroyWindow(frame);
}

TEST(Frame, NoAcceleratorTableBesidesTheMenus)
{
    // A window that was given no table returns an empty one, for which IsOk() is false. The
    // shortcuts listed in MENU_ITEMS come from the labels alone.
    EXPECT_FALSE(sharedWindow().GetAcceleratorTable()->IsOk());
}

TEST(Frame, StartsWithoutVolumeOrPipeline)
{
    // Relies on the shared window being unused in these respects: a test that loads a volume or
    // maximizes a view needs a frame of its own.
    LayoutProbe& frame = sharedWindow();
    EXPECT_FALSE(frame.hasVolume());
    EXPECT_FALSE(frame.hasPipeline());
    EXPECT_EQ(frame.noise(), 0);
    EXPECT_EQ(frame.glCanvasesBuilt(), 0);
    EXPECT_EQ(frame.restorePosition(), wxPoint(0, 0));
    EXPECT_EQ(frame.restoreSize(), wxSize(0, 0));
    for (int view = 0; view < 5; ++view)
        EXPECT_FALSE(frame.fullScreen(view)) << "view " << view;
    // Holds only while the process is in the directory where the shared window was built, so a
    // test that changes the directory has to change it back.
    EXPECT_EQ(frame.startupDirectory(), std::filesystem::current_path().string());
}

// The working directory is kept whole, however long it is (a fixed 256-byte
// buffer would cut it and the shader files would not be found).
TEST(Frame, KeepsAWorkingDirectoryLongerThan255Characters)
{
    const std::filesystem::path start = std::filesystem::current_path();
    std::filesystem::path deep = makeScratchDir("long-working-directory");
    // Each round adds a separator and 40 characters, which keeps every added name short enough for
    // common file systems. The loop ends with a path of 301 to 341 characters, or with the scratch
    // path itself if that is already longer.
    while (deep.string().size() <= 300)
        deep /= std::string(40, 'd');
    // The directories must exist before the process can enter them.
    std::filesystem::create_directories(deep);
    std::filesystem::current_path(deep);
    LayoutProbe* frame = nullptr;
    {
        // Logging is off while this object lives, so the braces limit the silence to the
        // constructor and later messages still appear.
        wxLogNull noMissingPictureMessages;  // media/ is not found from there
        frame = new LayoutProbe;
    }
    // Restored before anything is checked, so the rest of the run finds its relative paths again
    // whatever the outcome. The comparison then shows that the frame stored the directory at
    // construction and does not ask for it anew.
    std::filesystem::current_path(start);
    EXPECT_EQ(frame->startupDirectory(), deep.string());
    destroyWindow(frame);
}

// Reads the dialog owned by the shared frame without showing it. The null checks are assertions
// because the lines after them use the pointers.
TEST(Dialogs, MeasurementsTable)
{
    DialogMeasurements* dialog = sharedWindow().measurementsDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetParent(), &sharedWindow());
    EXPECT_EQ(dialog->GetId(), wxID_DialogMeasurement);
    // Pins the number itself, so a renumbering of the identifiers does not go unnoticed.
    EXPECT_EQ(wxID_DialogMeasurement, 1000);
    EXPECT_EQ(dialog->GetTitle(), "Measurements Table (distance in milimeters)");
    // Tested one at a time so that the message tells which style is missing.
    for (long style : {wxCAPTION, wxSYSTEM_MENU, wxCLOSE_BOX, wxRESIZE_BORDER, wxSTAY_ON_TOP})
        EXPECT_TRUE(dialog->HasFlag(style)) << "style " << style;
    EXPECT_FALSE(dialog->IsShown());
    // The minimum is compared, not the present size, which another test changes on this same
    // dialog.
    EXPECT_EQ(dialog->GetMinSize(), wxSize(600, 400));

    wxGrid* grid = dialog->m_gridMeasurements;
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->GetNumberRows(), 0);
    EXPECT_EQ(grid->GetNumberCols(), 0);
    EXPECT_EQ(grid->GetSelectionMode(), wxGrid::wxGridSelectCells);
    EXPECT_FALSE(grid->IsEditable());
    EXPECT_TRUE(grid->GridLinesEnabled());
    EXPECT_TRUE(grid->CanDragGridSize());
    // The grid has no columns or rows yet. Index 0 is still accepted, because the answer depends
    // on the general drag setting and on lines that were fixed individually.
    EXPECT_TRUE(grid->CanDragColSize(0));
    EXPECT_TRUE(grid->CanDragRowSize(0));
    EXPECT_FALSE(grid->CanDragColMove());
    EXPECT_EQ(grid->GetColLabelSize(), 30);
    EXPECT_EQ(grid->GetRowLabelSize(), 80);
    // Filled by the getters through pointers and reused for the column labels, the row labels and
    // the cells.
    int horizontal, vertical;
    grid->GetColLabelAlignment(&horizontal, &vertical);
    EXPECT_EQ(horizontal, wxALIGN_CENTRE);
    EXPECT_EQ(vertical, wxALIGN_CENTRE);
    grid->GetRowLabelAlignment(&horizontal, &vertical);
    EXPECT_EQ(horizontal, wxALIGN_CENTRE);
    EXPECT_EQ(vertical, wxALIGN_CENTRE);
    grid->GetDefaultCellAlignment(&horizontal, &vertical);
    EXPECT_EQ(horizontal, wxALIGN_LEFT);
    EXPECT_EQ(vertical, wxALIGN_TOP);
    EXPECT_EQ(grid->GetLabelFont().GetPointSize(), 7);
    EXPECT_EQ(grid->GetLabelFont().GetFaceName(), "Sans");
}

TEST(Dialogs, MeasurementsGridFillsTheDialogWhenResized)
{
    DialogMeasurements* dialog = sharedWindow().measurementsDialog();
    const int border = 5;  // pixels around the grid
    // Larger than the minimum of 600 x 400, so the request is not raised. The dialog keeps this
    // size afterwards.
    dialog->SetSize(800, 600);
    // A hidden window may not get its size event at once; calling Layout() places the grid before
    // it is measured.
    dialog->Layout();
    const wxSize client = dialog->GetClientSize();
    // The border is taken off on both sides. With a client area of 800 x 570, for example, the
    // grid measures 790 x 560 and starts at (5, 5).
    EXPECT_EQ(dialog->m_gridMeasurements->GetSize(), wxSize(client.x - 2 * border, client.y - 2 * border));
    EXPECT_EQ(dialog->m_gridMeasurements->GetPosition(), wxPoint(border, border));
}

TEST(Dialogs, CroppingProgress)
{
    DialogGauge* dialog = sharedWindow().gaugeDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetParent(), &sharedWindow());
    EXPECT_EQ(dialog->GetTitle(), "Cropping processing");
    EXPECT_TRUE(dialog->HasFlag(wxSTAY_ON_TOP));
    EXPECT_FALSE(dialog->HasFlag(wxCAPTION));
    EXPECT_FALSE(dialog->IsShown());
    EXPECT_EQ(dialog->GetSize(), wxSize(323, 46));

    wxGauge* bar = dialog->m_gaugeBar;
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetRange(), 100);
    EXPECT_EQ(bar->GetSize(), wxSize(300, 30));
    EXPECT_TRUE(bar->HasFlag(wxGA_HORIZONTAL));
    EXPECT_TRUE(bar->HasFlag(wxGA_SMOOTH));
    // Centred horizontally in the dialog.
    const int slack = 1;  // pixels, odd widths
    // With a client width of 323 the free space is 23 pixels, so the bar is expected at x = 11
    // after integer division, or one pixel to either side.
    EXPECT_NEAR(bar->GetPosition().x, (dialog->GetClientSize().x - 300) / 2, slack);
}

// ---------------------------------------------------------------------------
// How the sizers share out space
// ---------------------------------------------------------------------------

class Growth : public ::testing::Test {
protected:
    // Each test gets a new frame because resizing would otherwise carry over from one test to the
    // next.
    void SetUp() override { frame = new LayoutProbe; }
    void TearDown() override { destroyWindow(frame); }

    // Sets the size, has the sizers place the controls and then delivers the events this caused.
    // Measuring before the last step could catch positions that a pending event still changes.
    void resize(int width, int height)
    {
        frame->SetSize(width, height);
        frame->Layout();
        pumpEvents();
    }
    // Looks a control up by its member name. The frame keeps ownership, so the pointer is good
    // until TearDown.
    wxWindow* w(const char* member) { return LayoutProbe::control(member)(*frame); }

    // Null outside a running test; SetUp creates the window and TearDown destroys it.
    LayoutProbe* frame = nullptr;
};

TEST_F(Growth, ExtraRoomGoesToThe3DViewWhileSideColumnsKeepTheirWidth)
{
    // The first size is the reference. Comparing two sizes avoids fixed pixel widths, which depend
    // on the fonts and theme.
    resize(1200, 800);
    const wxSize view3D = w("m_panel3D")->GetSize();
    const int slices = w("m_panel14")->GetSize().x;
    const int book = w("m_choicebook")->GetSize().x;
    const int transfer = w("m_panelGroupTF")->GetSize().y;

    resize(1500, 1000);
    // The window grows by 1500 - 1200 = 300 and 1000 - 800 = 200 pixels, and the 3D view must
    // receive both in full. If a side column took a share, its own check below would fail as well.
    EXPECT_EQ(w("m_panel3D")->GetSize().x, view3D.x + 300);
    EXPECT_EQ(w("m_panel3D")->GetSize().y, view3D.y + 200);
    EXPECT_EQ(w("m_panel14")->GetSize().x, slices);
    EXPECT_EQ(w("m_choicebook")->GetSize().x, book);
    EXPECT_GE(book, 250);  // wider only where a page needs it
    EXPECT_EQ(w("m_panelGroupTF")->GetSize().y, transfer);
    // The transfer-function panel takes the width of its group.
    EXPECT_GT(w("m_panelTF")->GetSize().x, w("m_panelGroupTF")->GetSize().x / 2);
}

TEST_F(Growth, SliceGroupsShareTheHeightEqually)
{
    resize(1500, 1000);
    // A height that is not divisible by three leaves a pixel or two over: 901 splits into 300, 300
    // and 301.
    const int tolerance = 1;  // pixels, integer division of the column
    const int axial = w("m_panel14")->GetSize().y;
    EXPECT_NEAR(w("m_panel15")->GetSize().y, axial, tolerance);
    EXPECT_NEAR(w("m_panel16")->GetSize().y, axial, tolerance);
    // Within a group the view takes the height below the bar, and the scroll
    // bar sits at its right.
    EXPECT_EQ(w("m_panelAxial")->GetSize().y, w("m_scrollBarAxial")->GetSize().y);
    // GetRight() is the last column inside the rectangle, so the neighbour starts one further. A
    // view at x = 0 with a width of 260 ends at 259 and its bar starts at 260.
    EXPECT_EQ(w("m_panelAxial")->GetRect().GetRight() + 1, w("m_scrollBarAxial")->GetPosition().x);
    // A lower limit for view and bar together, since the theme decides how the width is divided
    // between them.
    EXPECT_GE(w("m_panelSagittal")->GetSize().x + w("m_scrollBarSagittal")->GetSize().x, 280);
}

TEST_F(Growth, EverySliceControlIsVisibleAtTheOpeningSize)
{
    resize(980, 700);
    for (const char* group : {"m_panelTransversalTopBar", "m_panelSagittalTopBar", "m_panelCoronalTopBar"}) {
        wxWindow* bar = w(group);
        // A child's rectangle is relative to the bar, so its right edge can be compared directly
        // with the bar's client width. Walking the children also covers controls added later.
        for (wxWindow* child : bar->GetChildren())
            EXPECT_LE(child->GetRect().GetRight(), bar->GetClientSize().x) << group << " child " << child->GetName();
    }
}

// ---------------------------------------------------------------------------
// The transfer-function group switch
// ---------------------------------------------------------------------------

TEST(EnableTF, SwitchesTheFourTransferFunctionControlsOnly)
{
    // A separate frame, because the switch changes the enabled state that other tests read from
    // the shared one.
    LayoutProbe* frame = new LayoutProbe;
    auto w = [&](const char* member) { return LayoutProbe::control(member)(*frame); };
    const char* const group[] = {"m_checkHistogram", "chkShowTF", "m_choiceTFChannel", "m_buttonTFReset"};

    // The result is true for switching on and for switching off, so it does not report the new
    // state.
    EXPECT_TRUE(frame->EnableTF(true));
    for (const char* member : group)
        EXPECT_TRUE(w(member)->IsThisEnabled()) << member;
    EXPECT_TRUE(w("txt_tfX")->IsThisEnabled());
    // Disabled although the group was just switched on: the render mode choice is not part of the
    // group. IsThisEnabled() reads the control's own flag, where IsEnabled() would also be false
    // because of a disabled parent.
    EXPECT_FALSE(w("m_choice2")->IsThisEnabled());

    EXPECT_TRUE(frame->EnableTF(false));
    for (const char* member : group)
        EXPECT_FALSE(w(member)->IsThisEnabled()) << member;
    // The label and the panel stay enabled, which shows that the controls are switched one by one
    // and not through a common parent.
    EXPECT_TRUE(w("txt_tfX")->IsThisEnabled());
    EXPECT_TRUE(w("m_panelTF")->IsThisEnabled());
    destroyWindow(frame);
}

}  // namespace
