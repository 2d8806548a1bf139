// A path given on the command line or dropped on the window opens with the
// command its kind calls for: a folder of DICOM slices, a DICOM file, a data
// set, a NIfTI file; a path that cannot be read gets that command's box and
// the window keeps what it showed.
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dnd.h>
#include <wx/testing.h>

#include "guiSupport.h"
#include "shellWindow.h"
#include "testData.h"

namespace fs = std::filesystem;

namespace {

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

// Waits for `done`, handling the events queued for later (CallAfter) as the
// program's own event loop does.
bool settlesTo(const std::function<bool()>& done, int timeoutMs = 5000)
{
    return waitUntil(
        [&done] {
            wxTheApp->ProcessPendingEvents();
            return done();
        },
        timeoutMs);
}

class OpenPath : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        dir = makeScratchDir("open-path-" + name);
        window = new ShellWindow;
        showAndSettle(window, window->editorPanel());
    }
    void TearDown() override
    {
        window->Destroy();
        pumpEvents();
    }

    // Whether the views show a volume of `voxels` voxels (the import may turn
    // the axes into its canonical orientation, so their order is left open).
    bool shows(uint64_t voxels) const
    {
        const DCMDataType* d = window->record();
        return d && uint64_t(d->dim[0]) * d->dim[1] * d->dim[2] == voxels && window->canvas(VOLUME3D);
    }
    bool showsPhantom() const { return shows(64 * 64 * 48); }

    // The phantom saved as a data set; the window then shows it.
    std::string savedDataSet()
    {
        EXPECT_TRUE(window->OpenPath(wxString::FromUTF8(shellPhantomFolder())));
        EXPECT_TRUE(window->SaveORVOdataFiles(wxString::FromUTF8(dir + "/head")));
        return dir + "/head.dat";
    }

    ShellWindow* window = nullptr;
    std::string dir;
};

TEST_F(OpenPath, FolderOfSlicesIsImportedWithoutTheWarning)
{
    EXPECT_TRUE(window->OpenPath(wxString::FromUTF8(shellPhantomFolder())));
    EXPECT_TRUE(showsPhantom());
    EXPECT_EQ(window->status().utf8_string(), shellPhantomFolder());
    EXPECT_EQ(window->mode(), NONE);
}

TEST_F(OpenPath, DicomFileIsImported)
{
    EXPECT_TRUE(window->OpenPath(wxString::FromUTF8(multiFrameFile())));
    EXPECT_TRUE(shows(12 * 10 * 6));
}

// The data set is opened as the open command opens it: in the reformatting mode.
TEST_F(OpenPath, DataSetIsOpened)
{
    const std::string dat = savedDataSet();
    EXPECT_TRUE(window->OpenPath(wxString::FromUTF8(multiFrameFile())));
    ASSERT_TRUE(shows(12 * 10 * 6));
    EXPECT_TRUE(window->OpenPath(wxString::FromUTF8(dat)));
    EXPECT_TRUE(showsPhantom());
    EXPECT_EQ(window->mode(), REFORMATTING);
}

// ".DAT" is a data set too; the open command reads base + ".dat" as always.
TEST_F(OpenPath, DataSetNameInCapitals)
{
    const std::string dat = savedDataSet();
    fs::rename(dat, dir + "/head.DAT");
    fs::copy_file(dir + "/head.DAT", dat);
    EXPECT_TRUE(window->OpenPath(wxString::FromUTF8(dir + "/head.DAT")));
    EXPECT_EQ(window->mode(), REFORMATTING);
}

TEST_F(OpenPath, NiftiNamesGoToTheNiftiImport)
{
    for (const char* name : {"/brain.nii", "/brain.nii.gz", "/BRAIN.NII.GZ"}) {
        const std::string path = dir + name;
        std::ofstream(path) << "not read here";
        window->OpenPath(wxString::FromUTF8(path));
        ASSERT_FALSE(window->niftiPaths.empty()) << name;
        EXPECT_EQ(window->niftiPaths.back().utf8_string(), path);
    }
    EXPECT_EQ(window->niftiPaths.size(), 3u);
}

// Paths that cannot be read get the box of the command they were taken for,
// and the volume shown stays.
struct UnreadableCase {
    const char* name;
    std::string (*make)(const std::string& dir);  // makes the path under `dir`
    const char* caption;
    const char* fragment;
};
std::ostream& operator<<(std::ostream& out, const UnreadableCase& c) { return out << c.name; }

class Unreadable : public OpenPath, public ::testing::WithParamInterface<UnreadableCase> {};

TEST_P(Unreadable, BoxAndTheVolumeStays)
{
    ASSERT_TRUE(window->OpenPath(wxString::FromUTF8(shellPhantomFolder())));
    const DCMDataType* before = window->record();
    const std::string path = GetParam().make(dir);
    bool opened = true;
    wxTEST_DIALOG(opened = window->OpenPath(wxString::FromUTF8(path)),
                  ExpectMessage(GetParam().caption, std::string(GetParam().fragment) + path));
    EXPECT_FALSE(opened);
    EXPECT_EQ(window->record(), before);
    EXPECT_TRUE(showsPhantom());
    EXPECT_EQ(window->status().utf8_string(), path);
}

const UnreadableCase unreadableCases[] = {
    {"MissingFile", [](const std::string& d) { return d + "/no-such-file"; }, "Error reading DICOM file",
     "An error occurred when reading the 3D image file: "},
    {"TextFile",
     [](const std::string& d) {
         std::ofstream(d + "/notes.txt") << "not a DICOM file";
         return d + "/notes.txt";
     },
     "Error reading DICOM file", "An error occurred when reading the 3D image file: "},
    {"MissingDataSet", [](const std::string& d) { return d + "/gone.dat"; }, "Opening ORVO data",
     "The data set could not be opened.\nFile: "},
};

INSTANTIATE_TEST_SUITE_P(Paths, Unreadable, ::testing::ValuesIn(unreadableCases),
                         [](const ::testing::TestParamInfo<UnreadableCase>& i) { return std::string(i.param.name); });

// ---------------------------------------------------------------------------
// Drops and the start-up open
// ---------------------------------------------------------------------------

// The window's own drop target takes one path and opens it once the drop is over.
TEST_F(OpenPath, DroppedFolderOpensAfterTheDrop)
{
    wxFileDropTarget* target = dynamic_cast<wxFileDropTarget*>(window->GetDropTarget());
    ASSERT_NE(target, nullptr) << "the window takes no dropped files";
    wxArrayString names;
    names.Add(wxString::FromUTF8(shellPhantomFolder()));
    EXPECT_TRUE(target->OnDropFiles(10, 10, names));
    EXPECT_EQ(window->record(), nullptr) << "opened during the drop";
    EXPECT_TRUE(settlesTo([this] { return showsPhantom(); }));
}

TEST_F(OpenPath, SeveralDroppedPathsAreRefused)
{
    wxArrayString names;
    names.Add(wxString::FromUTF8(shellPhantomFolder()));
    names.Add(wxString::FromUTF8(multiFrameFile()));
    bool taken = true;
    wxTEST_DIALOG(taken = window->DropPaths(names),
                  ExpectMessage("Opening a dropped file", "Drop one folder or file at a time"));
    EXPECT_FALSE(taken);
    settlesTo([] { return false; }, 500);  // time for a queued open, which must not come
    EXPECT_EQ(window->record(), nullptr);
}

TEST_F(OpenPath, StartUpPathOpensOnceTheWindowIsShown)
{
    window->OpenAtStart(wxString::FromUTF8(multiFrameFile()));
    EXPECT_TRUE(settlesTo([this] { return shows(12 * 10 * 6); }));
}

}  // namespace
