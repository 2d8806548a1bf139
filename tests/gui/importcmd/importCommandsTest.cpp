// The two import commands: their dialogs and boxes, what a refusal or a
// cancel leaves alone, and the order of the steps around a successful import.
// A modal dialog that no expectation answers fails the test (guiGuards.cpp).
// The chosen-path branch behind the toolkit's file and folder choosers is
// driven through the real program (tests/e2e); here it is entered through the
// methods that follow each dialog.
#include <clocale>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/testing.h>

#include "guiSupport.h"
#include "orvoEnhance.h"
#include "orvoImport.h"
#include "orvoNoiseThreshold.h"
#include "importProbe.h"
#include "testData.h"
#include "testFiles.h"

namespace {

const std::vector<std::string> IMPORT_STEPS = {"clearCanvas", "initPipeline", "initCanvas",
                                               "EnableDependentControls(true)"};
const char* const ERROR_CAPTION = "Error reading DICOM file";
const char* const CANCELLED = "\nImport operation will be cancelled.";

// ---------------------------------------------------------------------------
// Dialog expectations
// ---------------------------------------------------------------------------

// A message box with exactly this caption, text and icon, OK only; answered
// with OK. (The toolkit gives a box created without parent the active window
// as parent, so that cannot be checked here.)
class ExpectBox : public wxExpectModalBase<wxMessageDialog, ExpectBox> {
public:
    ExpectBox(const wxString& caption, const wxString& message, long icon)
        : caption(caption), message(message), icon(icon)
    {
    }

protected:
    int OnInvoked(wxMessageDialog* box) const override
    {
        EXPECT_EQ(box->GetCaption().utf8_string(), caption.utf8_string());
        EXPECT_EQ(box->GetMessage().utf8_string(), message.utf8_string());
        EXPECT_TRUE(box->GetMessageDialogStyle() & icon) << "style " << box->GetMessageDialogStyle();
        EXPECT_TRUE(box->GetMessageDialogStyle() & wxOK);
        EXPECT_FALSE(box->GetMessageDialogStyle() & (wxCANCEL | wxYES_NO));
        return wxID_OK;
    }

private:
    wxString caption, message;
    long icon;
};

// The file import's chooser, cancelled.
class CancelFileChooser : public wxExpectModalBase<wxFileDialog, CancelFileChooser> {
protected:
    int OnInvoked(wxFileDialog* chooser) const override
    {
        EXPECT_EQ(chooser->GetMessage().utf8_string(), "Choose a DICOM file to open");
        EXPECT_EQ(chooser->GetWildcard().utf8_string(), "DICOM Files (*)|*");
        for (long style : {wxFD_OPEN, wxFD_FILE_MUST_EXIST, wxFD_CHANGE_DIR})
            EXPECT_TRUE(chooser->HasFlag(style)) << "style " << style;
        EXPECT_EQ(chooser->GetName().utf8_string(), "filedlg");
        EXPECT_NE(chooser->GetParent(), nullptr);
        return wxID_CANCEL;
    }
};

// The directory import's chooser, cancelled.
class CancelDirectoryChooser : public wxExpectModalBase<wxDirDialog, CancelDirectoryChooser> {
protected:
    int OnInvoked(wxDirDialog* chooser) const override
    {
        EXPECT_EQ(chooser->GetMessage().utf8_string(), "Open Directory (containing *.dcm files)");
        for (long style : {wxDD_CHANGE_DIR, wxDD_DIR_MUST_EXIST})
            EXPECT_TRUE(chooser->HasFlag(style)) << "style " << style;
        EXPECT_EQ(chooser->GetName().utf8_string(), "wxDirCtrl");
        EXPECT_NE(chooser->GetParent(), nullptr);
        return wxID_CANCEL;
    }
};

ExpectBox directoryWarning()
{
    return ExpectBox("Reading DICOM directory",
                     "The chosen DICOM directory must only contain ONE sequence of 2D DICOM images!!!\n",
                     wxICON_WARNING);
}

// ---------------------------------------------------------------------------
// Fixture: a window that already shows a volume, imported from a folder of
// 8 x 6 x 4 slices, so that a refusal can be seen to leave it alone.
// ---------------------------------------------------------------------------

class ImportCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Shown, as in use: the choosers take a hidden window for no parent.
        window = new ImportProbe;
        window->Show();
        dir = makeScratchDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
        previousFolder = writeSliceFolder(dir, "previous", 8, 6, 4);
        ASSERT_TRUE(window->ImportDICOMDirectory(previousFolder));
        previousImport = window->importer();
        previousRecord = window->record();
        ASSERT_NE(previousRecord, nullptr);
        window->steps.clear();
    }
    void TearDown() override
    {
        window->Destroy();
        pumpEvents();
    }

    // Nothing changed since SetUp: same importer, same record, same size, no step run.
    void expectPreviousVolumeKept()
    {
        EXPECT_EQ(window->importer(), previousImport);
        EXPECT_EQ(window->record(), previousRecord);
        EXPECT_EQ(window->record()->dim[0], 8u);
        EXPECT_EQ(window->record()->dim[1], 6u);
        EXPECT_EQ(window->record()->dim[2], 4u);
        EXPECT_TRUE(window->steps.empty()) << "first step: " << window->steps.front();
    }

    ImportProbe* window = nullptr;
    std::string dir, previousFolder;
    Import* previousImport = nullptr;
    DCMDataType* previousRecord = nullptr;
};

// ---------------------------------------------------------------------------
// Cancelled choosers
// ---------------------------------------------------------------------------

class CancelFileImport : public ImportCommands, public ::testing::WithParamInterface<int> {};

TEST_P(CancelFileImport, ChangesNothingAndRedrawsNothing)
{
    window->SetStatusText("before", 0);
    wxTEST_DIALOG(window->command(GetParam()), CancelFileChooser());
    expectPreviousVolumeKept();
    EXPECT_EQ(window->status().utf8_string(), "before");
}

INSTANTIATE_TEST_SUITE_P(Import, CancelFileImport,
                         ::testing::Values(wxID_MenuImportDICOMfile, wxID_ButtonImportDICOMfile),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param == wxID_MenuImportDICOMfile ? "Menu" : "Button";
                         });

// The noise threshold an import of `path` starts with (the previous volume's
// does not stay): the background level of its stored values, carried through
// the enhancement.
int firstThresholdOf(const wxString& path)
{
    Import import(path.utf8_string());
    DCMDataType* data = import.getDataStruct();
    const BackgroundSplit split = findBackgroundSplit(*data);
    Enhance enhance(data);
    return noiseThresholdAtSplit(*data, split);
}

TEST_F(ImportCommands, CancelledDirectoryImportWarnsFirstThenChangesNothing)
{
    window->SetStatusText("before", 0);
    wxTEST_DIALOG(window->command(wxID_MenuImportDICOMDirectory), directoryWarning(), CancelDirectoryChooser());
    expectPreviousVolumeKept();
    EXPECT_EQ(window->status().utf8_string(), "before");
}

// ---------------------------------------------------------------------------
// Refused files
// ---------------------------------------------------------------------------

struct RefusalCase {
    std::string name;
    std::function<std::string(const std::string& dir)> file;
    const char* reason;  // the error text before the path
    bool sharedData;
};
std::ostream& operator<<(std::ostream& out, const RefusalCase& c) { return out << c.name; }

const char* const NOT_3D = "The DICOM image is not a 3D image: ";
const char* const CANNOT_READ = "The DICOM file cannot be read: ";
const char* const READ_ERROR = "An error occurred when reading the 3D image file: ";

const std::vector<RefusalCase> REFUSALS = {
    {"RealSingleFrameImage", [](const std::string&) { return sharedDataPath("single-frame-12bit.dcm"); }, NOT_3D,
     true},
    {"SliceWithoutNumberOfFrames", [](const std::string& d) { return writeImageFile(d, "slice.dcm", 8, 6, 1, -1); },
     NOT_3D, false},
    {"OneFrame", [](const std::string& d) { return writeImageFile(d, "one.dcm", 8, 6, 1, 1); }, NOT_3D, false},
    {"SingleRow", [](const std::string& d) { return writeImageFile(d, "row.dcm", 8, 1, 4, 4); }, NOT_3D, false},
    {"SinglePixel", [](const std::string& d) { return writeImageFile(d, "pixel.dcm", 1, 1, 4, 4); }, CANNOT_READ,
     false},
    {"UnknownStorageClass", [](const std::string& d) { return writeUnknownStorageFile(d, "unknown.dcm"); },
     CANNOT_READ, false},
    {"TextFile", [](const std::string& d) { return writeTextFile(d, "notes.txt", "not a DICOM file\n"); }, READ_ERROR,
     false},
    {"EmptyFile", [](const std::string& d) { return writeTextFile(d, "empty.dcm", ""); }, READ_ERROR, false},
    {"MissingFile", [](const std::string& d) { return d + "/gone.dcm"; }, READ_ERROR, false},
    {"Folder", [](const std::string& d) { return d + "/previous"; }, READ_ERROR, false},
};

class RefusedFileImport : public ImportCommands, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(RefusedFileImport, ErrorBoxAndThePreviousVolumeStays)
{
    const RefusalCase& c = GetParam();
    if (c.sharedData)
        ORVO_REQUIRE_SHARED_DATA();
    const wxString path = wxString::FromUTF8(c.file(dir));

    bool imported = true;
    wxTEST_DIALOG(imported = window->ImportDICOMFile(path),
                  ExpectBox(ERROR_CAPTION, wxString(c.reason) + path + CANCELLED, wxICON_ERROR));
    EXPECT_FALSE(imported);
    expectPreviousVolumeKept();
    EXPECT_EQ(window->status().utf8_string(), path.utf8_string());
}

INSTANTIATE_TEST_SUITE_P(Import, RefusedFileImport, ::testing::ValuesIn(REFUSALS),
                         [](const ::testing::TestParamInfo<RefusalCase>& info) { return info.param.name; });

// A name the C locale cannot represent is still opened, through the file-name
// encoding: the 2D file is refused as not 3D, not as unreadable.
TEST_F(ImportCommands, NonAsciiNameIsReadUnderTheCLocale)
{
    const std::string folder = dir + "/\xC3\x84rzte-\xC3\xBC";  // "Ärzte-ü" in UTF-8
    std::filesystem::create_directories(folder);
    const wxString path = wxString::FromUTF8(writeImageFile(folder, "slice.dcm", 8, 6, 1, -1));

    const std::string saved = std::setlocale(LC_CTYPE, nullptr);
    std::setlocale(LC_CTYPE, "C");
    bool imported = true;
    wxTEST_DIALOG(imported = window->ImportDICOMFile(path),
                  ExpectBox(ERROR_CAPTION, wxString(NOT_3D) + path + CANCELLED, wxICON_ERROR));
    std::setlocale(LC_CTYPE, saved.c_str());
    EXPECT_FALSE(imported);
    expectPreviousVolumeKept();
}

// ---------------------------------------------------------------------------
// Successful imports
// ---------------------------------------------------------------------------

TEST_F(ImportCommands, MultiFrameFileReplacesTheVolumeAndRebuildsTheViews)
{
    const wxString path = wxString::FromUTF8(writeImageFile(dir, "volume.dcm", 10, 12, 5, 5));
    window->setNoise(7);

    bool imported = false;
    imported = window->ImportDICOMFile(path);
    EXPECT_TRUE(imported);
    EXPECT_EQ(window->steps, IMPORT_STEPS);
    // The views went down while the old importer (and its record) still existed,
    // and came up for the new record.
    EXPECT_EQ(window->importWhenCleared, previousImport);
    ASSERT_NE(window->importer(), nullptr);
    EXPECT_EQ(window->record(), window->importer()->getDataStruct());
    EXPECT_EQ(window->recordWhenBuilt, window->record());
    EXPECT_NE(window->enhancer(), nullptr);
    EXPECT_EQ(window->noise(), firstThresholdOf(path));
    EXPECT_EQ(window->record()->dim[0], 10u);
    EXPECT_EQ(window->record()->dim[1], 12u);
    EXPECT_EQ(window->record()->dim[2], 5u);
    EXPECT_EQ(window->status().utf8_string(), path.utf8_string());
}

TEST_F(ImportCommands, RealEnhancedMultiFrameFileIsImported)
{
    ORVO_REQUIRE_SHARED_DATA();
    const wxString path = wxString::FromUTF8(sharedDataPath("sagittal-epi-enhanced.dcm"));
    bool imported = false;
    imported = window->ImportDICOMFile(path);
    EXPECT_TRUE(imported);
    EXPECT_EQ(window->steps, IMPORT_STEPS);
    EXPECT_EQ(window->record()->dim[0] * window->record()->dim[1] * window->record()->dim[2], 86u * 86u * 63u);
}

TEST_F(ImportCommands, DirectoryImportReplacesTheRecord)
{
    const wxString folder = wxString::FromUTF8(writeSliceFolder(dir, "next", 10, 12, 3));
    window->setNoise(3);

    bool imported = false;
    imported = window->ImportDICOMDirectory(folder);
    EXPECT_TRUE(imported);
    EXPECT_EQ(window->steps, IMPORT_STEPS);
    EXPECT_EQ(window->importWhenCleared, previousImport);
    ASSERT_NE(window->importer(), nullptr);
    EXPECT_EQ(window->record(), window->importer()->getDataStruct());
    EXPECT_EQ(window->recordWhenBuilt, window->record());
    EXPECT_EQ(window->record()->dim[0], 10u);
    EXPECT_EQ(window->record()->dim[1], 12u);
    EXPECT_EQ(window->record()->dim[2], 3u);
    EXPECT_EQ(window->noise(), firstThresholdOf(folder));
    EXPECT_EQ(window->status().utf8_string(), folder.utf8_string());
}

// The folder is not examined before the import: an empty one yields a record
// of zero size, the views are still rebuilt, and a box says nothing was read.
TEST_F(ImportCommands, EmptyDirectoryGivesARecordOfZeroSize)
{
    const std::string empty = dir + "/empty";
    std::filesystem::create_directories(empty);
    const wxString path = wxString::FromUTF8(empty);
    bool imported = false;
    wxTEST_DIALOG(imported = window->ImportDICOMDirectory(path),
                  ExpectBox("Reading DICOM directory",
                            "No DICOM series could be read from the directory: " + path +
                                "\nThe views stay empty.",
                            wxICON_WARNING));
    EXPECT_TRUE(imported);
    EXPECT_EQ(window->steps, IMPORT_STEPS);
    ASSERT_NE(window->record(), nullptr);
    EXPECT_EQ(window->record()->dim[0] * window->record()->dim[1] * window->record()->dim[2], 0u);
}

TEST_F(ImportCommands, RealDirectoryOfSlicesIsImported)
{
    ORVO_REQUIRE_SHARED_DATA();
    bool imported = false;
    imported = window->ImportDICOMDirectory(wxString::FromUTF8(sharedDataPath("axial-fieldmap")));
    EXPECT_TRUE(imported);
    EXPECT_EQ(window->record()->dim[0], 64u);
    EXPECT_EQ(window->record()->dim[1], 64u);
    EXPECT_EQ(window->record()->dim[2], 18u);
}

// A record the window holds itself (an opened data set, which no importer
// made) is released when an import replaces it.
TEST_F(ImportCommands, ImportReplacesARecordTheWindowOwns)
{
    window->steps.clear();
    window->Destroy();
    pumpEvents();
    window = new ImportProbe;
    DCMDataType* own = new DCMDataType;
    own->buffer_length = 16;
    own->rawData = new char[16];
    own->controlVolume = new UINT8[64];
    window->setRecord(own);

    ASSERT_TRUE(window->ImportDICOMDirectory(wxString::FromUTF8(previousFolder)));
    ASSERT_NE(window->importer(), nullptr);
    EXPECT_EQ(window->record(), window->importer()->getDataStruct());
    EXPECT_EQ(window->record()->dim[2], 4u);
}

// ---------------------------------------------------------------------------
// The dispatcher
// ---------------------------------------------------------------------------

// Identifiers without a case of their own run only the common tail.
TEST_F(ImportCommands, CommandsWithoutACaseOnlyRedraw)
{
    for (int id : {wxID_ResetTransferFunction, wxID_ButtonZoomIn, wxID_NewPOR}) {
        window->steps.clear();
        window->command(id);
        EXPECT_EQ(window->steps, std::vector<std::string>{"RefreshViews"}) << "identifier " << id;
    }
}

TEST_F(ImportCommands, ExitAsksTheFrameToCloseWithoutForcing)
{
    window->command(wxID_MenuExit);
    ASSERT_FALSE(window->steps.empty());
    EXPECT_EQ(window->steps.front(), "CloseWindow(may veto)");
}

}  // namespace
