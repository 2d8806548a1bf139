// The view pipeline an import builds: scroll ranges and slice boxes, the noise
// slider, the measurement tree, the shared GL state across imports, maximising
// and restoring views, and canvases keeping their aspect.
#include <string>

#include <gtest/gtest.h>
#include <wx/filename.h>

#include "guiSupport.h"
#include "syntheticDicom.h"
#include "testData.h"
#include "viewsProbe.h"

namespace {

// A folder of `slices` files of columns x rows voxels, 12 bits stored.
std::string writeSeries(const std::string& dir, const std::string& name, unsigned columns, unsigned rows,
                        unsigned slices, unsigned short bitsStored = 12)
{
    const std::string folder = dir + "/" + name;
    wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    synthetic::SeriesOptions options;
    options.columns = columns;
    options.rows = rows;
    options.slices = slices;
    options.bitsStored = bitsStored;
    options.highBit = static_cast<unsigned short>(bitsStored - 1);
    if (synthetic::writeSliceSeries(folder, options).size() != slices)
        return "";
    return folder;
}

class Pipeline : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = new ViewsProbe;
        window->SetSize(1000, 760);
        showAndSettle(window, window->editorPanel());
        dir = makeScratchDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
    }
    void TearDown() override
    {
        window->Destroy();
        pumpEvents();
    }
    ViewsProbe* window = nullptr;
    std::string dir;
};

TEST_F(Pipeline, ScrollRangesAndSliceBoxesFollowTheVolume)
{
    const std::string folder = writeSeries(dir, "big", 256, 256, 180);
    ASSERT_FALSE(folder.empty());
    ASSERT_TRUE(window->ImportDICOMDirectory(wxString::FromUTF8(folder)));
    struct Expect {
        int plane;
        int range;
        const char* current;
    } expects[] = {{orvoAXIAL, 180, "90"}, {orvoSAGITTAL, 256, "128"}, {orvoCORONAL, 256, "128"}};
    for (const Expect& e : expects) {
        EXPECT_EQ(window->scrollBar(e.plane)->GetRange(), e.range) << "plane " << e.plane;
        EXPECT_EQ(window->totalBox(e.plane)->GetValue(), wxString::Format("%i", e.range)) << "plane " << e.plane;
        EXPECT_EQ(window->currentBox(e.plane)->GetValue(), wxString(e.current)) << "plane " << e.plane;
        // The middle slice's voxel centre.
        EXPECT_FLOAT_EQ(Interactions::floatParams.cursorPosition[e.plane], (e.range / 2 + 0.5f) / e.range)
            << "plane " << e.plane;
    }
    EXPECT_FLOAT_EQ(window->view()->getScale(), 1.f);
}

TEST_F(Pipeline, NoiseSliderSpansTheStoredBits)
{
    ASSERT_TRUE(window->ImportDICOMDirectory(wxString::FromUTF8(writeSeries(dir, "twelve", 16, 16, 8, 12))));
    EXPECT_EQ(window->noiseSlider()->GetMin(), 0);
    EXPECT_EQ(window->noiseSlider()->GetMax(), 4095);
    // It starts at the series' background estimate, which the 3D view uses.
    EXPECT_LE(window->noiseSlider()->GetValue(), 4095);
    EXPECT_FLOAT_EQ(Interactions::floatParams.noise_threshold, window->noiseSlider()->GetValue() / 4095.f);
    ASSERT_TRUE(window->ImportDICOMDirectory(wxString::FromUTF8(writeSeries(dir, "sixteen", 16, 16, 8, 16))));
    EXPECT_EQ(window->noiseSlider()->GetMax(), 65535);
}

// The 3D canvas of the first import builds the shared context and programs;
// later imports reuse them, and every import counts one 3D canvas.
TEST_F(Pipeline, SharedGLStateIsBuiltOnceAcrossImports)
{
    const std::string folder = writeSeries(dir, "small", 16, 16, 8);
    const int before = window->glCount();
    EXPECT_EQ(before, 0);
    ASSERT_TRUE(window->ImportDICOMDirectory(wxString::FromUTF8(folder)));
    EXPECT_EQ(window->glCount(), 1);
    pumpEvents(100);
    wxGLContext* context = wxGLVolumeRender::getSharedContext();
    ASSERT_NE(context, nullptr);
    ASSERT_TRUE(window->ImportDICOMDirectory(wxString::FromUTF8(folder)));
    EXPECT_EQ(window->glCount(), 2);
    pumpEvents(100);
    EXPECT_EQ(wxGLVolumeRender::getSharedContext(), context);
    // The new pipeline draws: its 3D canvas has stored a viewport.
    grabFrame(window->canvas(VOLUME3D));
    EXPECT_GT(window->view()->getViewport(VOLUME3D)[2], 0);
}

TEST_F(Pipeline, MeasurementTreeHasThreeGroups)
{
    ASSERT_TRUE(window->ImportDICOMDirectory(wxString::FromUTF8(writeSeries(dir, "small", 16, 16, 8))));
    wxTreeCtrl* tree = window->tree();
    const wxTreeItemId root = tree->GetRootItem();
    ASSERT_TRUE(root.IsOk());
    EXPECT_EQ(tree->GetItemText(root), "Root");
    ASSERT_EQ(tree->GetChildrenCount(root, false), 3u);
    wxTreeItemIdValue cookie;
    wxTreeItemId item = tree->GetFirstChild(root, cookie);
    for (const char* label : {"Points of Reference", "Points of Interest", "Lines"}) {
        EXPECT_EQ(tree->GetItemText(item), label);
        item = tree->GetNextChild(root, cookie);
    }
}

TEST_F(Pipeline, ImportEnablesTheViewControls)
{
    EXPECT_FALSE(window->dependentControl()->IsEnabled());
    EXPECT_FALSE(window->showTF()->IsEnabled());
    ASSERT_TRUE(window->ImportDICOMDirectory(wxString::FromUTF8(writeSeries(dir, "small", 16, 16, 8))));
    EXPECT_TRUE(window->dependentControl()->IsEnabled());
    EXPECT_TRUE(window->showTF()->IsEnabled());
    EXPECT_EQ(window->controlVolume()->getBrushSize(), 1);
}

// ---------------------------------------------------------------------------
// Maximise and restore: each view hides the other groups, the editor and the
// tool book, and shows them again on the second press.
// ---------------------------------------------------------------------------

struct MaximiseCase {
    const char* name;
    int view;
    int command;  // the view's maximise button
};

class Maximise : public Pipeline, public ::testing::WithParamInterface<MaximiseCase> {};

TEST_P(Maximise, HidesTheOtherGroupsAndRestoresThem)
{
    ASSERT_TRUE(window->ImportDICOMDirectory(wxString::FromUTF8(writeSeries(dir, "small", 16, 16, 8))));
    pumpEvents(100);
    const int view = GetParam().view;
    window->command(GetParam().command);
    pumpEvents(50);
    EXPECT_TRUE(window->fullScreen(view));
    for (int other = 0; other < 4; ++other)
        EXPECT_EQ(window->group(other)->IsShown(), other == view) << "group " << other;
    EXPECT_FALSE(window->toolBook()->IsShown());
    EXPECT_FALSE(window->editorPanel()->IsShown());

    window->command(GetParam().command);
    pumpEvents(50);
    EXPECT_FALSE(window->fullScreen(view));
    for (int other = 0; other < 4; ++other)
        EXPECT_TRUE(window->group(other)->IsShown()) << "group " << other;
    EXPECT_TRUE(window->toolBook()->IsShown());
    EXPECT_TRUE(window->editorPanel()->IsShown());
}

const MaximiseCase maximiseCases[] = {
    {"ThreeD", VOLUME3D, wxID_Fullscreen3D},
    {"Axial", orvoAXIAL, wxID_FullscreenAxial},
    {"Sagittal", orvoSAGITTAL, wxID_FullscreenSagittal},
    {"Coronal", orvoCORONAL, wxID_FullscreenCoronal},
};

// A resize of the frame while a view is maximised keeps it over the left part
// (a layout pass alone would put it back in its slot beside an empty left
// part), and a restore afterwards brings back every group.
TEST_P(Maximise, StaysMaximisedWhenTheFrameResizes)
{
    ASSERT_TRUE(window->ImportDICOMDirectory(wxString::FromUTF8(writeSeries(dir, "small", 16, 16, 8))));
    pumpEvents(100);
    const int view = GetParam().view;
    window->command(GetParam().command);
    pumpEvents(50);
    for (wxSize size : {wxSize(1150, 820), wxSize(1000, 760)}) {
        window->SetSize(size);
        pumpEvents(150);
        const wxRect left = window->leftPart()->GetRect();
        const wxRect group = window->group(view)->GetRect();
        EXPECT_TRUE(window->group(view)->IsShown());
        EXPECT_EQ(group.GetPosition(), left.GetPosition()) << "at " << size.x << " x " << size.y;
        EXPECT_GE(group.GetWidth(), left.GetWidth() - 1) << "at " << size.x << " x " << size.y;
        EXPECT_GT(window->canvas(view)->GetSize().GetWidth(), size.x / 3) << "at " << size.x << " x " << size.y;
    }
    window->command(GetParam().command);
    pumpEvents(50);
    for (int other = 0; other < 4; ++other)
        EXPECT_TRUE(window->group(other)->IsShown()) << "group " << other;
}

INSTANTIATE_TEST_SUITE_P(Views, Maximise, ::testing::ValuesIn(maximiseCases),
                         [](const ::testing::TestParamInfo<MaximiseCase>& info) { return info.param.name; });

// An import while a slice view is maximised builds the 3D canvas and the
// editor hidden: the image, marks and colour table still reach the card, and
// the maximised view shows the new volume at once.
TEST_F(Pipeline, ImportWhileASliceViewIsMaximisedShowsTheImage)
{
    ASSERT_TRUE(window->ImportDICOMDirectory(wxString::FromUTF8(writeSeries(dir, "small", 16, 16, 8))));
    pumpEvents(100);
    window->command(wxID_FullscreenAxial);
    pumpEvents(50);
    const std::string phantom = writePhantomFolder(dir);
    ASSERT_TRUE(window->ImportDICOMDirectory(wxString::FromUTF8(phantom)));
    pumpEvents(200);
    ASSERT_FALSE(window->canvas(VOLUME3D)->IsShownOnScreen());
    // The phantom's axial cross-section: bright scalp ring and mid-grey brain,
    // not a blank (black) image.
    const Frame f = grabFrame(window->canvas(orvoAXIAL));
    const PixelRect r = findDrawnImage(f);
    ASSERT_GT(r.width, 0);
    int bright = 0;
    for (int y = r.y; y < r.y + r.height; ++y)
        for (int x = r.x; x < r.x + r.width; ++x)
            bright += f.grey(x, y) > 200;
    EXPECT_GT(bright, r.width * r.height / 50) << "the slice shows no image";

    window->command(wxID_FullscreenAxial);
    pumpEvents(100);
    const Frame f3 = grabFrame(window->canvas(VOLUME3D));
    ASSERT_GT(f3.width, 0);
    EXPECT_NE(f3.grey(f3.width / 2, f3.height / 2), 128) << "the 3D view shows no volume";
}

// Resizing the frame keeps every image canvas square (its first shape) and
// centred in its panel, while the editor fills its panel.
TEST_F(Pipeline, CanvasesKeepTheirAspectWhenTheFrameResizes)
{
    const int ASPECT_TOLERANCE_PX = 1;
    ASSERT_TRUE(window->ImportDICOMDirectory(wxString::FromUTF8(writeSeries(dir, "small", 16, 16, 8))));
    for (wxSize size : {wxSize(1200, 700), wxSize(900, 900)}) {
        window->SetSize(size);
        pumpEvents(150);
        for (int view = 0; view < 4; ++view) {
            const wxSize c = window->canvas(view)->GetSize();
            const wxSize p = window->viewPanel(view)->GetClientSize();
            EXPECT_NEAR(c.GetWidth(), c.GetHeight(), ASPECT_TOLERANCE_PX) << "view " << view;
            EXPECT_TRUE(c.GetWidth() >= p.GetWidth() - ASPECT_TOLERANCE_PX ||
                        c.GetHeight() >= p.GetHeight() - ASPECT_TOLERANCE_PX)
                << "view " << view << " does not fill its panel in either direction";
            const wxPoint at = window->canvas(view)->GetPosition();
            EXPECT_NEAR(at.x, (p.GetWidth() - c.GetWidth()) / 2, ASPECT_TOLERANCE_PX) << "view " << view;
            EXPECT_NEAR(at.y, (p.GetHeight() - c.GetHeight()) / 2, ASPECT_TOLERANCE_PX) << "view " << view;
        }
        EXPECT_EQ(window->editor()->GetSize(), window->editorPanel()->GetClientSize());
    }
}

}  // namespace
