// The save and open commands as the dispatcher runs them (the question box and
// the choosers answered by test hooks), and the data sets the open command
// refuses: each with an error box and a line on standard error, leaving the
// shown volume and its views exactly as they were.
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/testing.h>

#include "dataSetProbe.h"
#include "guiSupport.h"
#include "testData.h"

namespace fs = std::filesystem;

namespace {

const std::set<std::string> GOOD_FILES = {"good.ctr", "good.dat", "good.raw"};

// Names in a folder.
std::set<std::string> entries(const std::string& dir)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.insert(entry.path().filename().string());
    return names;
}

// Fixture: the phantom shown, with marks of every kind in its control volume
// (a measurement mark must survive a cancelled save), and one good data set
// of the small series saved under <dir>/good.
class DataSetCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = makeScratchDir("commands-" + currentTestName());
        good = dir + "/good";
        window = newShownWindow<DataSetProbe>();
        ASSERT_TRUE(window->ImportDICOMDirectory(wxString::FromUTF8(smallSeriesFolder())));
        ASSERT_TRUE(window->SaveORVOdataFiles(wxString::FromUTF8(good)));
        ASSERT_TRUE(window->ImportDICOMDirectory(wxString::FromUTF8(phantomFolder())));
        pumpEvents(100);
        grabFrame(window->canvas(VOLUME3D));
        DCMDataType* data = window->record();
        const size_t voxels = static_cast<size_t>(data->dim[0]) * data->dim[1] * data->dim[2];
        for (size_t v = 0; v < voxels; ++v)
            data->controlVolume[4 * v + MARKUP] = static_cast<UINT8>(v % 7);
        window->controlVolume()->LoadControlVolume();
        window->SetStatusText(wxT("before"), 0);
        window->steps.clear();
        before = VolumeSnapshot::of(*window);
    }
    void TearDown() override
    {
        window->Destroy();
        pumpEvents();
    }

    DataSetProbe* window = nullptr;
    std::string dir, good;
    VolumeSnapshot before;
};

// ---------------------------------------------------------------------------
// Cancelled commands
// ---------------------------------------------------------------------------

class CancelledSave : public DataSetCommands, public ::testing::WithParamInterface<int> {};

// Cancelling the question changes nothing and shows no chooser.
TEST_P(CancelledSave, AtTheQuestion)
{
    wxTEST_DIALOG(window->command(GetParam()), saveQuestion(wxID_CANCEL));
    before.expectSameAs(*window);
    EXPECT_TRUE(window->steps.empty()) << window->steps.front();
    EXPECT_EQ(window->status().utf8_string(), "before");
    EXPECT_EQ(entries(dir), GOOD_FILES);
}

// Cancelling the chooser after OK keeps the measurement marks too.
TEST_P(CancelledSave, AtTheChooser)
{
    wxTEST_DIALOG(window->command(GetParam()), saveQuestion(wxID_OK), saveChooserCancelled());
    before.expectSameAs(*window);
    EXPECT_TRUE(window->steps.empty()) << window->steps.front();
    EXPECT_EQ(window->status().utf8_string(), "before");
    EXPECT_EQ(entries(dir), GOOD_FILES);
}

INSTANTIATE_TEST_SUITE_P(DataSet, CancelledSave, ::testing::Values(wxID_SaveORVOdata, wxID_ButtonSaveORVOdata),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param == wxID_SaveORVOdata ? "MenuItem" : "Button";
                         });

class CancelledOpen : public DataSetCommands, public ::testing::WithParamInterface<int> {};

TEST_P(CancelledOpen, KeepsTheVolume)
{
    wxTEST_DIALOG(window->command(GetParam()), openChooserCancelled());
    before.expectSameAs(*window);
    EXPECT_TRUE(window->steps.empty()) << window->steps.front();
    EXPECT_EQ(window->status().utf8_string(), "before");
}

INSTANTIATE_TEST_SUITE_P(DataSet, CancelledOpen, ::testing::Values(wxID_OpenORVOdata, wxID_ButtonOpenORVOdata),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param == wxID_OpenORVOdata ? "MenuItem" : "Button";
                         });

// ---------------------------------------------------------------------------
// Refused data sets
// ---------------------------------------------------------------------------

struct BadCase {
    const char* name;
    std::function<void(const std::string& base)> damage;  // applied to the good data set
    const char* offending;                                // extension of the file the message names
};

class RefusedDataSet : public DataSetCommands, public ::testing::WithParamInterface<BadCase> {};

TEST_P(RefusedDataSet, KeepsTheVolumeAndSaysWhichFile)
{
    const BadCase& c = GetParam();
    c.damage(good);
    const std::string file = good + c.offending;
    bool opened = true;
    CaptureStderr errors;
    wxTEST_DIALOG(opened = window->OpenORVOdataFile(wxString::FromUTF8(good + ".dat")), openRefused(file));
    EXPECT_FALSE(opened);
    EXPECT_NE(errors.str().find("ORVOMainWindow::openORVOdata Error reading " + file + "\n"), std::string::npos)
        << errors.str();
    before.expectSameAs(*window);
    EXPECT_TRUE(window->steps.empty()) << window->steps.front();
    // The kept views still draw and pick the kept volume.
    grabFrame(window->canvas(VOLUME3D));
    const int* vp = window->view()->getViewport(VOLUME3D);
    float p[3];
    EXPECT_TRUE(window->view()->getFragment3DPosition(vp[2] / 2, vp[3] / 2, p));
}

void replaceLine(const std::string& path, const std::string& key, const std::string& line)
{
    std::string text = readBytes(path);
    const size_t start = text.find(key + ":");
    ASSERT_NE(start, std::string::npos) << key;
    text.replace(start, text.find('\n', start) - start, line);
    writeBytes(path, text);
}

void shorten(const std::string& path, size_t bytes)
{
    fs::resize_file(path, fs::file_size(path) - bytes);
}

const BadCase badCases[] = {
    {"MissingVolumeFile", [](const std::string& b) { fs::remove(b + ".raw"); }, ".raw"},
    {"ShortVolumeFile", [](const std::string& b) { shorten(b + ".raw", 1); }, ".raw"},
    {"EmptyVolumeFile", [](const std::string& b) { fs::resize_file(b + ".raw", 0); }, ".raw"},
    {"MissingControlVolumeFile", [](const std::string& b) { fs::remove(b + ".ctr"); }, ".ctr"},
    {"ShortControlVolumeFile", [](const std::string& b) { shorten(b + ".ctr", 4); }, ".ctr"},
    {"BufferLengthNotMatchingDim",
     [](const std::string& b) { replaceLine(b + ".dat", "BufferLength", "BufferLength:386"); }, ".dat"},
    // A blank after the colon shifts the three sizes: 0, 8, 6.
    {"BlankAfterColonInDim", [](const std::string& b) { replaceLine(b + ".dat", "Dim", "Dim: 8 6 4"); }, ".dat"},
    {"HugeDim",
     [](const std::string& b) { replaceLine(b + ".dat", "Dim", "Dim:100000 100000 100000"); }, ".dat"},
    {"UnknownDataType", [](const std::string& b) { replaceLine(b + ".dat", "DataType", "DataType:9"); }, ".dat"},
    {"EmptyHeader", [](const std::string& b) { writeBytes(b + ".dat", ""); }, ".dat"},
    {"BinaryHeader",
     [](const std::string& b) {
         std::string bytes(4096, '\0');
         for (size_t i = 0; i < bytes.size(); ++i)
             bytes[i] = static_cast<char>((i * 131 + 7) % 256);
         writeBytes(b + ".dat", bytes);
     },
     ".dat"},
    {"HeaderIsAFolder",
     [](const std::string& b) {
         fs::remove(b + ".dat");
         fs::create_directory(b + ".dat");
     },
     ".dat"},
};

INSTANTIATE_TEST_SUITE_P(DataSet, RefusedDataSet, ::testing::ValuesIn(badCases),
                         [](const ::testing::TestParamInfo<BadCase>& info) { return info.param.name; });

// ---------------------------------------------------------------------------
// Failed saves
// ---------------------------------------------------------------------------

// A save that cannot write says so and reports no success; a data set that
// was there before is left whole.
TEST_F(DataSetCommands, SaveIntoAMissingFolderFails)
{
    const std::string base = dir + "/missing/x";
    bool saved = true;
    wxTEST_DIALOG(saved = window->SaveORVOdataFiles(wxString::FromUTF8(base)), saveFailed(dir + "/missing/x."));
    EXPECT_FALSE(saved);
    EXPECT_FALSE(fs::exists(dir + "/missing"));
}

TEST_F(DataSetCommands, FailedSaveLeavesThePreviousDataSet)
{
    const std::string datBefore = readBytes(good + ".dat");
    const std::string rawBefore = readBytes(good + ".raw");
    fs::remove(good + ".ctr");
    fs::create_directory(good + ".ctr");  // the new control volume cannot take its place
    bool saved = true;
    wxTEST_DIALOG(saved = window->SaveORVOdataFiles(wxString::FromUTF8(good)), saveFailed(good + ".ctr"));
    EXPECT_FALSE(saved);
    EXPECT_TRUE(readBytes(good + ".dat") == datBefore);
    EXPECT_TRUE(readBytes(good + ".raw") == rawBefore);
    EXPECT_EQ(entries(dir), GOOD_FILES) << "temporary files left behind";
}

}  // namespace
