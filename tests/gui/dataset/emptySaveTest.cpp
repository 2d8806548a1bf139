// Saving needs a volume with voxels: without one (before any import, or after
// an import that read nothing) Save is disabled, and a save that comes all the
// same is refused with a box and writes nothing ("Dim:0 0 0", which the open
// command would refuse, never reaches the disk).
#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <wx/testing.h>

#include "dataSetProbe.h"
#include "guiSupport.h"
#include "testData.h"

namespace fs = std::filesystem;

namespace {

ExpectBox nothingToSave()
{
    return ExpectBox("Saving data", {"There is no volume to save.\nImport a DICOM series or open a data set first."},
                     wxICON_ERROR, wxID_OK, true);
}

class EmptySave : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        dir = makeScratchDir("empty-save-" + name);
        window = new DataSetProbe;
        showAndSettle(window, window->editorPanel());
    }
    void TearDown() override
    {
        window->Destroy();
        pumpEvents();
    }

    // An import of a folder holding no DICOM file, its box answered.
    void importNothing()
    {
        const std::string empty = dir + "/no-series";
        fs::create_directories(empty);
        wxTEST_DIALOG(window->ImportDICOMDirectory(wxString::FromUTF8(empty)), wxExpectAny(wxID_OK));
    }

    bool folderEmptyBesides(const std::string& kept) const
    {
        for (const auto& entry : fs::directory_iterator(dir))
            if (entry.path().filename() != kept)
                return false;
        return true;
    }

    DataSetProbe* window = nullptr;
    std::string dir;
};

TEST_F(EmptySave, SaveIsDisabledBeforeAnyVolume)
{
    EXPECT_FALSE(window->saveMenuEnabled());
    EXPECT_FALSE(window->control("SaveButton")->IsThisEnabled());
}

TEST_F(EmptySave, SaveStaysDisabledAfterAnImportThatReadNothing)
{
    importNothing();
    EXPECT_FALSE(window->saveMenuEnabled());
    EXPECT_FALSE(window->control("SaveButton")->IsThisEnabled());
}

// The command itself refuses before its question and chooser.
TEST_F(EmptySave, CommandWithoutAVolumeIsRefusedWithABox)
{
    for (int id : {wxID_SaveORVOdata, wxID_ButtonSaveORVOdata}) {
        window->steps.clear();
        wxTEST_DIALOG(window->command(id), nothingToSave());
        EXPECT_EQ(window->steps, std::vector<std::string>{}) << "no redraw after a refused save";
    }
    importNothing();
    wxTEST_DIALOG(window->command(wxID_SaveORVOdata), nothingToSave());
}

// What follows the chooser refuses too, and writes no file.
TEST_F(EmptySave, ChosenNameWithoutAVolumeWritesNothing)
{
    importNothing();
    const std::string base = dir + "/empty";
    bool saved = true;
    wxTEST_DIALOG(saved = window->SaveORVOdataFiles(wxString::FromUTF8(base)), saveFailed(base));
    EXPECT_FALSE(saved);
    EXPECT_TRUE(folderEmptyBesides("no-series"));
}

}  // namespace
