// The two import commands: their dialogs and boxes, what a refusal or a
// cancel leaves alone, and the order of the steps around a successful import.
// A modal dialog that no expectation answers fails the test (guiGuards.cpp).
// The chosen-path branch behind the toolkit's file and folder choosers is
// driven through the real program (tests/e2e); here it is entered through the
// methods that follow each dialog.
#include <clocale>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/choicdlg.h>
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

// Compared as a whole vector, so a step that is missing, repeated, added or out of order fails the
// test.
const std::vector<std::string> IMPORT_STEPS = {"clearCanvas", "initPipeline", "initCanvas",
                                               "EnableDependentControls(true)"};
const char* const ERROR_CAPTION = "Error reading DICOM file";
// Starts with a newline because it is appended directly to the path, or to the bracketed reason in
// the NIfTI box.
const char* const CANCELLED = "\nImport operation will be cancelled.";

// ---------------------------------------------------------------------------
// Dialog expectations
// ---------------------------------------------------------------------------

// A message box with exactly this caption, text and icon, OK only; answered
// with OK. (The toolkit gives a box created without parent the active window
// as parent, so that cannot be checked here.)
class ExpectBox : public wxExpectModalBase<wxMessageDialog, ExpectBox> {
public:
    // `icon` is one of the wxICON_ flags; it is looked for as a bit within the box's style, not
    // compared with the whole style.
    ExpectBox(const wxString& caption, const wxString& message, long icon)
        : caption(caption), message(message), icon(icon)
    {
    }

protected:
    // Runs in place of showing the box, and the value returned is what the program gets as the
    // answer from ShowModal.
    int OnInvoked(wxMessageDialog* box) const override
    {
        EXPECT_EQ(box->GetCaption().utf8_string(), caption.utf8_string());
        EXPECT_EQ(box->GetMessage().utf8_string(), message.utf8_string());
        EXPECT_TRUE(box->GetMessageDialogStyle() & icon) << "style " << box->GetMessageDialogStyle();
        EXPECT_TRUE(box->GetMessageDialogStyle() & wxOK);
        // With Cancel or Yes and No on offer the program would have a second answer to handle;
        // these boxes only inform.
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
    // The checks run before the cancel is returned, so a chooser set up wrongly fails the test
    // even though nothing is imported.
    int OnInvoked(wxFileDialog* chooser) const override
    {
        EXPECT_EQ(chooser->GetMessage().utf8_string(), "Choose a DICOM file to open");
        EXPECT_EQ(chooser->GetWildcard().utf8_string(), "DICOM Files (*)|*");
        for (long style : {wxFD_OPEN, wxFD_FILE_MUST_EXIST, wxFD_CHANGE_DIR})
            EXPECT_TRUE(chooser->HasFlag(style)) << "style " << style;
        EXPECT_EQ(chooser->GetName().utf8_string(), "filedlg");
        // Holds only because the fixture shows its window before any command runs.
        EXPECT_NE(chooser->GetParent(), nullptr);
        return wxID_CANCEL;
    }
};

// The directory import's chooser, cancelled.
class CancelDirectoryChooser : public wxExpectModalBase<wxDirDialog, CancelDirectoryChooser> {
protected:
    // Same scheme as the file chooser: check how the dialog was set up, then answer as if the user
    // had cancelled.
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

// The box that precedes the directory chooser. It takes only OK, so it cannot stop the import by
// itself; the chooser after it can.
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
        // The test's own name keeps the scratch folders apart. For a parameterised test that name
        // holds a slash and the parameter's name, as in ".../Menu".
        dir = makeScratchDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
        previousFolder = writeSliceFolder(dir, "previous", 8, 6, 4);
        // A fatal failure here ends SetUp and the test body is not run, but TearDown still is; the
        // window is therefore created before any assertion.
        ASSERT_TRUE(window->ImportDICOMDirectory(previousFolder));
        previousImport = window->importer();
        previousRecord = window->record();
        ASSERT_NE(previousRecord, nullptr);
        // The import just made has recorded its own steps. They are dropped so that a test sees
        // only what its own action causes.
        window->steps.clear();
    }
    void TearDown() override
    {
        // Destroy only marks a top-level window for deletion; the event loop deletes it later.
        // Pumping events lets that happen before the next test makes its window.
        window->Destroy();
        pumpEvents();
    }

    // Nothing changed since SetUp: same importer, same record, same size, no step run.
    void expectPreviousVolumeKept()
    {
        // The addresses show that no new importer or record was put in place, and the sizes below
        // show that the old record was not refilled with another volume.
        EXPECT_EQ(window->importer(), previousImport);
        EXPECT_EQ(window->record(), previousRecord);
        EXPECT_EQ(window->record()->dim[0], 8u);
        EXPECT_EQ(window->record()->dim[1], 6u);
        EXPECT_EQ(window->record()->dim[2], 4u);
        // The message is put together only when the check fails, that is when there is at least
        // one step, so front() is not called on an empty vector.
        EXPECT_TRUE(window->steps.empty()) << "first step: " << window->steps.front();
    }

    ImportProbe* window = nullptr;
    std::string dir, previousFolder;
    // Both pointers are kept for comparing addresses and are not owned here. Once an import has
    // succeeded they must not be dereferenced, since the window has replaced what they pointed to.
    Import* previousImport = nullptr;
    DCMDataType* previousRecord = nullptr;
};

// ---------------------------------------------------------------------------
// Cancelled choosers
// ---------------------------------------------------------------------------

class CancelFileImport : public ImportCommands, public ::testing::WithParamInterface<int> {};

// Run once for the menu item and once for the button, so that both identifiers are held to the
// same chooser and the same result on cancel.
TEST_P(CancelFileImport, ChangesNothingAndRedrawsNothing)
{
    window->SetStatusText("before", 0);
    // wxTEST_DIALOG also fails when the expected chooser does not appear, so a command that does
    // nothing cannot pass as a cancelled one.
    wxTEST_DIALOG(window->command(GetParam()), CancelFileChooser());
    expectPreviousVolumeKept();
    // A cancel has to leave the status text alone too, unlike a refused file, which leaves its
    // path there.
    EXPECT_EQ(window->status().utf8_string(), "before");
}

INSTANTIATE_TEST_SUITE_P(Import, CancelFileImport,
                         ::testing::Values(wxID_MenuImportDICOMfile, wxID_ButtonImportDICOMfile),
                         [](const ::testing::TestParamInfo<int>& info) {
                             // The parameter is a bare identifier, so it is turned into a word
                             // that can stand in a test name.
                             return info.param == wxID_MenuImportDICOMfile ? "Menu" : "Button";
                         });

// The noise threshold an import of `path` starts with (the previous volume's
// does not stay): the background level of its stored values, carried through
// the enhancement.
int firstThresholdOf(const wxString& path)
{
    // The order matters: the split is found on the record as imported, then Enhance is constructed
    // on that same record, and only then is the threshold at the split read. `import` has to live
    // through all three, because `data` comes from it.
    Import import(path.utf8_string());
    DCMDataType* data = import.getDataStruct();
    const BackgroundSplit split = findBackgroundSplit(*data);
    Enhance enhance(data);
    return noiseThresholdAtSplit(*data, split);
}

TEST_F(ImportCommands, CancelledDirectoryImportWarnsFirstThenChangesNothing)
{
    window->SetStatusText("before", 0);
    // The expectations are met in the order given: the warning has to appear first and the chooser
    // after it. The reverse order fails.
    wxTEST_DIALOG(window->command(wxID_MenuImportDICOMDirectory), directoryWarning(), CancelDirectoryChooser());
    expectPreviousVolumeKept();
    EXPECT_EQ(window->status().utf8_string(), "before");
}

// ---------------------------------------------------------------------------
// Refused files
// ---------------------------------------------------------------------------

struct RefusalCase {
    // One file that ImportDICOMFile must refuse. The function receives the scratch folder of the
    // test and may write into it or just name a path.
    std::string name;
    std::function<std::string(const std::string& dir)> file;
    // The whole message is this text, then the path, then CANCELLED.
    const char* reason;  // the error text before the path
    bool sharedData;
};
std::ostream& operator<<(std::ostream& out, const RefusalCase& c) { return out << c.name; }

const char* const NOT_3D = "The DICOM image is not a 3D image: ";
const char* const CANNOT_READ = "The DICOM file cannot be read: ";
const char* const READ_ERROR = "An error occurred when reading the 3D image file: ";

// The reasons follow from the results in imageDimTest.cpp: an image of 1 or 2 dimensions gives
// NOT_3D, and a single pixel or an unknown storage class, both 0 there, gives CANNOT_READ. Text,
// empty and missing files also give 0 there but expect READ_ERROR, so the number of dimensions
// alone does not choose the message.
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

// The fixture's volume is on show before each refusal, so every kind of bad file is also tested
// for what it leaves behind.
TEST_P(RefusedFileImport, ErrorBoxAndThePreviousVolumeStays)
{
    const RefusalCase& c = GetParam();
    if (c.sharedData)
        ORVO_REQUIRE_SHARED_DATA();
    const wxString path = wxString::FromUTF8(c.file(dir));

    // Starts as the opposite of the expected result, so the false checked below can only have come
    // from the call.
    bool imported = true;
    wxTEST_DIALOG(imported = window->ImportDICOMFile(path),
                  ExpectBox(ERROR_CAPTION, wxString(c.reason) + path + CANCELLED, wxICON_ERROR));
    EXPECT_FALSE(imported);
    expectPreviousVolumeKept();
    // The path stays in the status bar although the file was refused.
    EXPECT_EQ(window->status().utf8_string(), path.utf8_string());
}

INSTANTIATE_TEST_SUITE_P(Import, RefusedFileImport, ::testing::ValuesIn(REFUSALS),
                         [](const ::testing::TestParamInfo<RefusalCase>& info) { return info.param.name; });

// A name the C locale cannot represent is still opened, through the file-name
// encoding: the 2D file is refused as not 3D, not as unreadable.
TEST_F(ImportCommands, NonAsciiNameIsReadUnderTheCLocale)
{
    // The bytes are written as escapes, so the name does not depend on the encoding of the source
    // file. The escape \x84 ends at the "r", which is not a hexadecimal digit.
    const std::string folder = dir + "/\xC3\x84rzte-\xC3\xBC";  // "Ärzte-ü" in UTF-8
    std::filesystem::create_directories(folder);
    const wxString path = wxString::FromUTF8(writeImageFile(folder, "slice.dcm", 8, 6, 1, -1));

    // setlocale returns a pointer to storage that the next call may overwrite, hence the copy into
    // a string before the locale is changed.
    const std::string saved = std::setlocale(LC_CTYPE, nullptr);
    // The file was written before the switch, so only the import runs under the C locale.
    std::setlocale(LC_CTYPE, "C");
    bool imported = true;
    wxTEST_DIALOG(imported = window->ImportDICOMFile(path),
                  ExpectBox(ERROR_CAPTION, wxString(NOT_3D) + path + CANCELLED, wxICON_ERROR));
    // The locale belongs to the whole process. It is put back straight after the import, before
    // the checks, so that neither they nor later tests run under "C".
    std::setlocale(LC_CTYPE, saved.c_str());
    EXPECT_FALSE(imported);
    expectPreviousVolumeKept();
}

// ---------------------------------------------------------------------------
// Successful imports
// ---------------------------------------------------------------------------

TEST_F(ImportCommands, MultiFrameFileReplacesTheVolumeAndRebuildsTheViews)
{
    // The sizes 10 x 12 x 5 differ from the fixture's 8 x 6 x 4 on each axis, so a record that was
    // left in place cannot pass.
    const wxString path = wxString::FromUTF8(writeImageFile(dir, "volume.dcm", 10, 12, 5, 5));
    // Gives the noise threshold a value to be replaced: the check further down wants the threshold
    // computed from the new file, not the one set here.
    window->setNoise(7);

    bool imported = false;
    imported = window->ImportDICOMFile(path);
    EXPECT_TRUE(imported);
    EXPECT_EQ(window->steps, IMPORT_STEPS);
    // The views went down while the old importer (and its record) still existed,
    // and came up for the new record.
    EXPECT_EQ(window->importWhenCleared, previousImport);
    ASSERT_NE(window->importer(), nullptr);
    // The window does not keep a record of its own after an import; it shows the one its importer
    // holds.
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
    // Only the product, 86 * 86 * 63 = 465948 voxels, is checked, which leaves open which axis has
    // the 63.
    EXPECT_EQ(window->record()->dim[0] * window->record()->dim[1] * window->record()->dim[2], 86u * 86u * 63u);
}

TEST_F(ImportCommands, DirectoryImportReplacesTheRecord)
{
    // Three slices where the fixture has four, in a folder beside the previous one, so the two
    // cannot be mixed up.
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
    // For a folder the expected threshold is worked out in the same way as for a file, since
    // firstThresholdOf hands either kind of path to Import.
    EXPECT_EQ(window->noise(), firstThresholdOf(folder));
    EXPECT_EQ(window->status().utf8_string(), folder.utf8_string());
}

// A folder without a readable series changes nothing: the box says why and
// the shown volume stays.
class UnusableDirectory : public ImportCommands, public ::testing::WithParamInterface<std::string> {};

TEST_P(UnusableDirectory, BoxAndThePreviousVolumeStays)
{
    const std::string folder = dir + "/unusable";
    std::filesystem::create_directories(folder);
    // The other parameter, "Empty", has no branch: the folder just made stays without files.
    if (GetParam() == "TextAndDicomdir") {
        writeTextFile(folder, "notes.txt", "not a DICOM file\n");
        writeUnknownStorageFile(folder, "DICOMDIR");
        // At 100 bytes the file ends inside the 128-byte preamble of a DICOM file, before the
        // "DICM" mark, so only its name still suggests DICOM.
        std::filesystem::resize_file(folder + "/DICOMDIR", 100);
    }
    const wxString path = wxString::FromUTF8(folder);
    bool imported = true;
    wxTEST_DIALOG(imported = window->ImportDICOMDirectory(path),
                  ExpectBox("Reading DICOM directory",
                            "No DICOM series could be read from the directory: " + path +
                                "\nNothing was imported; the shown volume is kept.",
                            wxICON_ERROR));
    EXPECT_FALSE(imported);
    expectPreviousVolumeKept();
}

INSTANTIATE_TEST_SUITE_P(Import, UnusableDirectory, ::testing::Values("Empty", "TextAndDicomdir"));

// A multi-frame file cut short: the structure check refuses it before GDCM
// reads it, and the shown volume stays.
TEST_F(ImportCommands, TruncatedMultiFrameFileIsRefusedBeforeAnyRead)
{
    const std::string file = writeImageFile(dir, "short.dcm", 8, 6, 4, 4);
    // Taking 20 bytes off the end leaves the beginning intact, so the file still starts like any
    // other DICOM file and the shortage shows only against the 8 x 6 x 4 voxels it announces.
    std::filesystem::resize_file(file, std::filesystem::file_size(file) - 20);
    const wxString path = wxString::FromUTF8(file);
    bool imported = true;
    wxTEST_DIALOG(imported = window->ImportDICOMFile(path),
                  ExpectBox(ERROR_CAPTION, wxString(READ_ERROR) + path + CANCELLED, wxICON_ERROR));
    EXPECT_FALSE(imported);
    expectPreviousVolumeKept();
}

// The spacing box: its caption, the series, the smallest and largest distance.
class ExpectSpacingBox : public wxExpectModalBase<wxMessageDialog, ExpectSpacingBox> {
public:
    // Each part only has to occur somewhere in the message, in any order, so the wording between
    // the parts can change without failing the test.
    explicit ExpectSpacingBox(std::vector<std::string> parts) : parts(std::move(parts)) {}

protected:
    int OnInvoked(wxMessageDialog* box) const override
    {
        EXPECT_EQ(box->GetCaption().utf8_string(), "Irregular slice spacing");
        const std::string text = box->GetMessage().utf8_string();
        for (const std::string& part : parts)
            EXPECT_NE(text.find(part), std::string::npos) << "missing \"" << part << "\" in: " << text;
        EXPECT_TRUE(box->GetMessageDialogStyle() & wxICON_WARNING);
        return wxID_OK;
    }

private:
    std::vector<std::string> parts;
};

TEST_F(ImportCommands, RealDirectoryOfSlicesIsImported)
{
    ORVO_REQUIRE_SHARED_DATA();
    bool imported = false;
    // Half the slices of the acquisition are missing: the box says so, and the
    // median distance is the spacing.
    wxTEST_DIALOG(imported = window->ImportDICOMDirectory(wxString::FromUTF8(sharedDataPath("axial-fieldmap"))),
                  ExpectSpacingBox({"gre_field_mapping", "from 3.60 mm to 18.00 mm apart", "7.20 mm",
                                    "distances across slices are approximate"}));
    EXPECT_TRUE(imported);
    EXPECT_EQ(window->record()->dim[0], 64u);
    EXPECT_EQ(window->record()->dim[1], 64u);
    // The full series has 36 slices 3.6 mm apart, and 18 of them are in this folder. The median
    // distance is thus 2 x 3.6 = 7.2 mm, while the widest gap in the box is 5 x 3.6 = 18 mm.
    EXPECT_EQ(window->record()->dim[2], 18u);
    EXPECT_NEAR(window->record()->space[2], 7.2f, 1e-3f);
}

// Slices evenly spaced with a gap between them: the true spacing, no box (an
// unanswered box would fail the test).
TEST_F(ImportCommands, RealRegularSeriesWithGapsShowsNoBox)
{
    ORVO_REQUIRE_SHARED_DATA();
    ASSERT_TRUE(window->ImportDICOMDirectory(wxString::FromUTF8(sharedDataPath("axial-fieldmap-full"))));
    EXPECT_EQ(window->record()->dim[2], 36u);
    // The spacing is a float worked out from the slices, so it is compared within a thousandth of
    // a millimetre.
    EXPECT_NEAR(window->record()->space[2], 3.6f, 1e-3f);
}

// ---------------------------------------------------------------------------
// A folder holding two real series
// ---------------------------------------------------------------------------

// The series dialog: checks its title and lines, then picks `choice` (or
// cancels when it is negative).
class ChooseSeries : public wxExpectModalBase<wxSingleChoiceDialog, ChooseSeries> {
public:
    // `lines` belongs to the test and has to outlive the dialog. OnInvoked is const, so it hands
    // its findings out through this pointer instead of a member of its own.
    ChooseSeries(int choice, std::vector<std::string>* lines) : choice(choice), lines(lines) {}

protected:
    int OnInvoked(wxSingleChoiceDialog* dialog) const override
    {
        EXPECT_EQ(dialog->GetTitle().utf8_string(), "Choose a series");
        wxListBox* list = nullptr;
        // The dialog offers no access to its list box, so it is looked for among the children.
        // Without the break, a later child of another kind would set `list` back to null. When
        // none is found, `lines` stays empty and the tests' check for two entries fails.
        for (wxWindow* child : dialog->GetChildren())
            if ((list = dynamic_cast<wxListBox*>(child)) != nullptr)
                break;
        if (list)
            for (unsigned i = 0; i < list->GetCount(); ++i)
                lines->push_back(list->GetString(i).utf8_string());
        // The lines have been collected by now, so a cancelling test can check them as well.
        if (choice < 0)
            return wxID_CANCEL;
        // Nobody clicks in the dialog, so the selection has to be set by hand before OK is
        // returned; the program reads it from the dialog afterwards.
        dialog->SetSelection(choice);
        return wxID_OK;
    }

private:
    int choice;
    std::vector<std::string>* lines;
};

class TwoRealSeries : public ImportCommands {
protected:
    void SetUp() override
    {
        ImportCommands::SetUp();
        // Without the shared data there is nothing to copy, and going through a folder that does
        // not exist would throw. `both` then stays empty, so each test of this fixture has to
        // begin with the shared data check.
        if (sharedDataDir().empty())
            return;
        both = dir + "/study";
        std::filesystem::create_directories(both);
        // The series' name is put before each file name, because copy_file fails on an existing
        // target and the two folders may use the same file names.
        for (const char* name : {"axial-fieldmap-full", "sagittal-epi-classic"})
            for (const auto& entry : std::filesystem::directory_iterator(sharedDataPath(name)))
                std::filesystem::copy_file(entry.path(), both + "/" + name + "-" + entry.path().filename().string());
    }
    std::string both;
};

TEST_F(TwoRealSeries, DialogListsBothAndEachChoiceEqualsTheSeriesAlone)
{
    ORVO_REQUIRE_SHARED_DATA();
    // The order has to match the dialog's lines, since `choice` is the index both for the selected
    // line and for the folder read alone.
    const char* alone[] = {"axial-fieldmap-full", "sagittal-epi-classic"};  // series 2, then 5001
    // The second round imports over the volume of the first, so it also shows that the choice made
    // before does not carry over.
    for (int choice = 0; choice < 2; ++choice) {
        std::vector<std::string> lines;
        bool imported = false;
        wxTEST_DIALOG(imported = window->ImportDICOMDirectory(wxString::FromUTF8(both)),
                      ChooseSeries(choice, &lines));
        ASSERT_TRUE(imported);
        // Fatal, because the checks below index both entries.
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_NE(lines[0].find("Series 2: gre_field_mapping"), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find("(64 x 64, 36 files)"), std::string::npos) << lines[0];
        EXPECT_NE(lines[1].find("Series 5001"), std::string::npos) << lines[1];
        EXPECT_NE(lines[1].find("(86 x 86, 63 files)"), std::string::npos) << lines[1];

        Import reference(sharedDataPath(alone[choice]));
        const DCMDataType* expected = reference.getDataStruct();
        // The window's record has been through the enhancement, so the reference has to go through
        // it as well before the voxels can be compared. The cast is needed because Enhance works
        // on a record that is not const.
        Enhance enhanced(const_cast<DCMDataType*>(expected));
        const DCMDataType* d = window->record();
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(d->dim[i], expected->dim[i]);
            EXPECT_EQ(d->space[i], expected->space[i]);
        }
        // Fatal, because memcmp below reads buffer_length bytes from both buffers and would run
        // past the shorter one if they differed.
        ASSERT_EQ(d->buffer_length, expected->buffer_length);
        EXPECT_EQ(std::memcmp(d->rawData, expected->rawData, d->buffer_length), 0) << alone[choice];
    }
}

TEST_F(TwoRealSeries, CancelKeepsTheShownVolume)
{
    ORVO_REQUIRE_SHARED_DATA();
    std::vector<std::string> lines;
    bool imported = true;
    // A negative choice makes ChooseSeries answer with Cancel.
    wxTEST_DIALOG(imported = window->ImportDICOMDirectory(wxString::FromUTF8(both)), ChooseSeries(-1, &lines));
    EXPECT_FALSE(imported);
    EXPECT_EQ(lines.size(), 2u);
    expectPreviousVolumeKept();
}

// A record the window holds itself (an opened data set, which no importer
// made) is released when an import replaces it.
TEST_F(ImportCommands, ImportReplacesARecordTheWindowOwns)
{
    window->steps.clear();
    // The fixture's window already has an importer, so a new one takes its place and TearDown
    // destroys that one instead. From here on the previous pointers are stale and
    // expectPreviousVolumeKept cannot be used.
    window->Destroy();
    pumpEvents();
    window = new ImportProbe;
    // The record passes to the window with setRecord, so the test must not delete it. It and its
    // two buffers come from new and new[], and whoever releases them has to match that.
    DCMDataType* own = new DCMDataType;
    own->buffer_length = 16;
    own->rawData = new char[16];
    own->controlVolume = new UINT8[64];
    window->setRecord(own);

    ASSERT_TRUE(window->ImportDICOMDirectory(wxString::FromUTF8(previousFolder)));
    ASSERT_NE(window->importer(), nullptr);
    EXPECT_EQ(window->record(), window->importer()->getDataStruct());
    // Four slices are those of the fixture's folder; the hand-made record never had its size set.
    EXPECT_EQ(window->record()->dim[2], 4u);
}

// ---------------------------------------------------------------------------
// NIfTI volumes
// ---------------------------------------------------------------------------

// A NIfTI-1 file of 6 x 5 x 4 16-bit voxels; `keep` bytes of it when given.
std::string writeSmallNifti(const std::string& dir, const std::string& name, size_t keep = 0)
{
    // 352 bytes are the 348-byte header and the 4 bytes after it that announce extensions, left at
    // zero for none. Fields that are not set below stay zero.
    std::string bytes(352, '\0');
    // Both helpers copy a number in the machine's own byte order to a byte position in the header.
    auto put16 = [&bytes](size_t at, int16_t v) { std::memcpy(&bytes[at], &v, 2); };
    auto putf = [&bytes](size_t at, float v) { std::memcpy(&bytes[at], &v, 4); };
    const int32_t headerSize = 348;
    std::memcpy(&bytes[0], &headerSize, 4);
    // The first entry is the number of axes in use, 3; the sizes 6, 5 and 4 follow, and the unused
    // axes get 1.
    const int16_t dims[8] = {3, 6, 5, 4, 1, 1, 1, 1};
    for (int i = 0; i < 8; ++i)
        put16(40 + 2 * i, dims[i]);
    put16(70, 4);   // datatype: signed 16-bit
    put16(72, 16);  // bits per voxel
    for (int i = 0; i < 4; ++i)
        putf(76 + 4 * i, 1.0f);  // pixdim
    // The offset is stored as a float and has to equal the size of the block above, since the
    // voxels are appended right behind it.
    putf(108, 352.0f);           // vox_offset
    // A code above zero tells the reader to take the orientation from the three srow lines that
    // follow.
    put16(254, 1);               // sform_code
    putf(280, -1.0f);            // srow_x: i to the left
    // Each row is four floats, 16 bytes, starting at 280, 296 and 312. Adding 4 reaches the factor
    // for j and adding 8 the one for k. NIfTI axes point right, front and up, so -1 in the first
    // two rows means left and back.
    putf(296 + 4, -1.0f);        // srow_y: j to the back
    putf(312 + 8, 1.0f);         // srow_z: k up
    // Four bytes with the closing zero: the mark of a NIfTI file that holds header and voxels
    // together.
    std::memcpy(&bytes[344], "n+1", 4);
    for (int v = 0; v < 6 * 5 * 4; ++v) {
        // The values run from 0 to 119 * 7 = 833, so they all differ and fit into 16 bits.
        const int16_t value = static_cast<int16_t>(v * 7);
        bytes.append(reinterpret_cast<const char*>(&value), 2);
    }
    // The whole file has 352 + 240 = 592 bytes. Keeping 400 leaves the header and 48 bytes of
    // voxels, 24 of the 120. Zero means no cut.
    if (keep > 0)
        bytes.resize(keep);
    const std::string path = dir + "/" + name;
    // The stream is a temporary, closed at the end of this statement, so the file is complete when
    // the path is returned.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

TEST_F(ImportCommands, NiftiFileReplacesTheVolume)
{
    const wxString path = wxString::FromUTF8(writeSmallNifti(dir, "volume.nii"));
    ASSERT_TRUE(window->ImportNIfTIFile(path));
    EXPECT_EQ(window->steps, IMPORT_STEPS);
    EXPECT_EQ(window->importWhenCleared, previousImport);
    EXPECT_EQ(window->record()->dim[0], 6u);
    EXPECT_EQ(window->record()->dim[1], 5u);
    // With 6, 5 and 4 no two axes are equal, so swapped axes would show here.
    EXPECT_EQ(window->record()->dim[2], 4u);
    EXPECT_EQ(window->status().utf8_string(), path.utf8_string());
}

TEST_F(ImportCommands, UnreadableNiftiFileKeepsThePreviousVolume)
{
    // Both files are tried on the same window, so the second round also shows that the first
    // refusal left it able to refuse again.
    for (const std::string& file : {writeSmallNifti(dir, "cut.nii", 400), writeTextFile(dir, "notes.nii", "text\n")}) {
        const wxString path = wxString::FromUTF8(file);
        // The expected reason is chosen by searching the whole path, so no folder in it, nor the
        // name of this test, may contain "cut".
        const std::string reason = file.find("cut") != std::string::npos
                                       ? "its voxels cannot be read (is the file cut short?)"
                                       : "it is not a readable NIfTI file";
        bool imported = true;
        wxTEST_DIALOG(imported = window->ImportNIfTIFile(path),
                      ExpectBox("Error reading NIfTI file",
                                "The NIfTI file cannot be read: " + path + "\n(" + reason + ")" + CANCELLED,
                                wxICON_ERROR));
        EXPECT_FALSE(imported);
        expectPreviousVolumeKept();
    }
}

TEST_F(ImportCommands, NiftiMenuItemSitsInTheFileMenu)
{
    wxMenuBar* bar = window->GetMenuBar();
    wxMenu* file = bar->GetMenu(bar->FindMenu("File"));
    ASSERT_NE(file, nullptr);
    // The lookup goes by the visible label, so changing the menu's text means changing it here
    // too.
    const int id = file->FindItem("Import NIfTI volume...");
    ASSERT_NE(id, wxNOT_FOUND);
    EXPECT_EQ(id, wxID_MenuImportNIfTI);
}

// ---------------------------------------------------------------------------
// The dispatcher
// ---------------------------------------------------------------------------

// Identifiers without a case of their own run only the common tail.
TEST_F(ImportCommands, CommandsWithoutACaseOnlyRedraw)
{
    for (int id : {wxID_ResetTransferFunction, wxID_ButtonZoomIn, wxID_NewPOR}) {
        // Cleared in each round, so that the comparison below sees the steps of one identifier
        // only.
        window->steps.clear();
        window->command(id);
        EXPECT_EQ(window->steps, std::vector<std::string>{"RefreshViews"}) << "identifier " << id;
    }
}

TEST_F(ImportCommands, ExitAsksTheFrameToCloseWithoutForcing)
{
    window->command(wxID_MenuExit);
    // Fatal, because front() on an empty vector is undefined.
    ASSERT_FALSE(window->steps.empty());
    // Only the first step is fixed here; others may follow it. The text records that the close
    // request can be vetoed, which leaves the frame free to refuse.
    EXPECT_EQ(window->steps.front(), "CloseWindow(may veto)");
}

}  // namespace
