// "Export Image..." saves exactly what the views show: the PNG, pixel for
// pixel, equals a grab of the screen (the X server's own pixels, not a GL
// read) over the 3D view, or over each of the four views where they stand.
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <wx/filedlg.h>
#include <wx/image.h>
#include <wx/testing.h>

#include "guiSupport.h"
#include "shellWindow.h"
#include "testData.h"

namespace fs = std::filesystem;

namespace {

const unsigned char GAP_GREY = 127;  // around and between the views of a four-view picture

// A message box with this caption whose text holds `fragment`; answered OK.
class ExpectMessage : public wxExpectModalBase<wxMessageDialog, ExpectMessage> {
public:
    ExpectMessage(const std::string& caption, const std::string& fragment) : caption(caption), fragment(fragment) {}

protected:
    int OnInvoked(wxMessageDialog* box) const override
    {
        EXPECT_EQ(box->GetTitle().utf8_string(), caption);
        EXPECT_NE(box->GetMessage().utf8_string().find(fragment), std::string::npos) << box->GetMessage();
        return wxID_OK;
    }

private:
    std::string caption, fragment;
};

wxImage loadPng(const std::string& path)
{
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    wxImage image;
    image.LoadFile(wxString::FromUTF8(path), wxBITMAP_TYPE_PNG);
    return image;
}

// Pixels of `picture` inside `area` (picture coordinates) that differ from the
// screen grab `screen` at `screenArea` (same size).
int differingPixels(const wxImage& picture, const wxRect& area, const wxImage& screen, const wxPoint& screenAt)
{
    int count = 0;
    for (int y = 0; y < area.height; ++y)
        for (int x = 0; x < area.width; ++x) {
            const int px = area.x + x, py = area.y + y, sx = screenAt.x + x, sy = screenAt.y + y;
            if (picture.GetRed(px, py) != screen.GetRed(sx, sy) || picture.GetGreen(px, py) != screen.GetGreen(sx, sy) ||
                picture.GetBlue(px, py) != screen.GetBlue(sx, sy))
                ++count;
        }
    return count;
}

class ExportImage : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        window = new ShellWindow;
        showAndSettle(window, window->editorPanel());
        ASSERT_TRUE(window->OpenPath(wxString::FromUTF8(shellPhantomFolder())));
        // Something in every view beyond the plain volume: a rotation, the
        // crosshair and a drawn plane.
        window->view()->incrementScale(0.3f);
        Interactions::intParams.draw3DCrosshair = 1;
        Interactions::intParams.drawPlaneSide1[orvoAXIAL] = 1;
    }
    static void TearDownTestSuite()
    {
        window->Destroy();
        pumpEvents();
        window = nullptr;
    }
    void SetUp() override
    {
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        dir = makeScratchDir("export-" + name);
        // Every view repainted and the screen settled before anything is compared.
        for (int v = 0; v < 4; ++v)
            window->canvas(v)->Refresh(false);
        pumpEvents(400);
    }

    // The screen as the X server has it.
    wxImage grabScreen()
    {
        const std::string path = dir + "/screen.png";
        EXPECT_EQ(std::system(("import -window root " + path + " 2>/dev/null").c_str()), 0);
        return loadPng(path);
    }

    static ShellWindow* window;
    std::string dir;
};

ShellWindow* ExportImage::window = nullptr;

TEST_F(ExportImage, TheViewsCommandIsThereOnceThereAreViews)
{
    wxMenuItem* item = window->exportItem();
    EXPECT_EQ(item->GetItemLabel().utf8_string(), "Export Image...\tCtrl+E");
    EXPECT_TRUE(window->exportEnabled());
    ShellWindow* empty = new ShellWindow;
    EXPECT_FALSE(empty->exportEnabled());
    empty->Destroy();
    pumpEvents();
}

TEST_F(ExportImage, The3DViewEqualsItsScreenGrab)
{
    const std::string path = dir + "/three.png";
    ASSERT_TRUE(window->ExportImageFile(wxString::FromUTF8(path), false));
    const wxImage picture = loadPng(path);
    const wxGLVolumeRender* canvas = window->canvas(VOLUME3D);
    ASSERT_EQ(picture.GetSize(), canvas->GetClientSize()) << "not the view's full resolution";
    const wxImage screen = grabScreen();
    EXPECT_EQ(differingPixels(picture, wxRect(picture.GetSize()), screen, canvas->GetScreenPosition()), 0);
    EXPECT_EQ(window->status().utf8_string(), path);
}

// Each view where it stands relative to the others; grey between them.
TEST_F(ExportImage, AllFourViewsEqualTheirScreenGrabs)
{
    const std::string path = dir + "/four.png";
    ASSERT_TRUE(window->ExportImageFile(wxString::FromUTF8(path), true));
    const wxImage picture = loadPng(path);
    wxRect bounds;
    for (int v = 0; v < 4; ++v)
        bounds.Union(wxRect(window->canvas(v)->GetScreenPosition(), window->canvas(v)->GetClientSize()));
    ASSERT_EQ(picture.GetSize(), bounds.GetSize());
    const wxImage screen = grabScreen();
    for (int v = 0; v < 4; ++v) {
        const wxRect on(window->canvas(v)->GetScreenPosition(), window->canvas(v)->GetClientSize());
        const wxRect in(on.GetPosition() - bounds.GetPosition(), on.GetSize());
        EXPECT_EQ(differingPixels(picture, in, screen, on.GetPosition()), 0) << "view " << v;
    }
    // A point between the 3D view and the slice column is the gap's grey.
    const wxRect view3D(window->canvas(VOLUME3D)->GetScreenPosition() - bounds.GetPosition(),
                        window->canvas(VOLUME3D)->GetClientSize());
    const int gapX = view3D.GetRight() + 1, gapY = picture.GetHeight() - 1;
    EXPECT_EQ(picture.GetRed(gapX, gapY), GAP_GREY);
    EXPECT_EQ(picture.GetGreen(gapX, gapY), GAP_GREY);
}

// With a slice view maximised the others are off screen: the four-view
// picture holds that view alone, and the 3D view cannot be exported.
TEST_F(ExportImage, MaximisedViewAlone)
{
    window->command(wxID_FullscreenAxial);
    pumpEvents(400);
    const std::string path = dir + "/axial.png";
    EXPECT_TRUE(window->ExportImageFile(wxString::FromUTF8(path), true));
    EXPECT_EQ(loadPng(path).GetSize(), window->canvas(orvoAXIAL)->GetClientSize());
    bool saved = true;
    wxTEST_DIALOG(saved = window->ExportImageFile(wxString::FromUTF8(dir + "/none.png"), false),
                  ExpectMessage("Export Image", "the 3D view is not on screen"));
    EXPECT_FALSE(saved);
    EXPECT_FALSE(fs::exists(dir + "/none.png"));
    window->command(wxID_FullscreenAxial);
    pumpEvents(400);
}

TEST_F(ExportImage, UnwritablePlaceGetsABoxAndNoFile)
{
    const std::string path = dir + "/missing-folder/three.png";
    bool saved = true;
    wxTEST_DIALOG(saved = window->ExportImageFile(wxString::FromUTF8(path), false),
                  ExpectMessage("Export Image", "The picture could not be saved.\nFile: " + path));
    EXPECT_FALSE(saved);
    EXPECT_FALSE(fs::exists(dir + "/missing-folder"));
}

// The dialog offers PNG files and the choice of views; cancelled, nothing is written.
class CancelExport : public wxExpectModalBase<wxFileDialog, CancelExport> {
protected:
    int OnInvoked(wxFileDialog* dialog) const override
    {
        EXPECT_EQ(dialog->GetMessage().utf8_string(), "Export Image");
        EXPECT_EQ(dialog->GetWildcard().utf8_string(), "PNG pictures (*.png)|*.png");
        EXPECT_TRUE(dialog->HasFlag(wxFD_SAVE));
        EXPECT_TRUE(dialog->HasFlag(wxFD_OVERWRITE_PROMPT));
        return wxID_CANCEL;
    }
};

TEST_F(ExportImage, CancelledDialogWritesNothing)
{
    const wxString before = window->status();
    wxTEST_DIALOG(window->command(wxID_ExportImage), CancelExport());
    EXPECT_EQ(window->status(), before);
    EXPECT_TRUE(fs::is_empty(dir));
}

}  // namespace
