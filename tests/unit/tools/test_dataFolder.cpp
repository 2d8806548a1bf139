// Where the program finds its shaders and pictures: beside the executable
// (build tree), in the installed data folder beside its bin folder, or in the
// folder it was started from; the first that holds them all wins.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "orvoDataFolder.h"
#include "testData.h"

namespace fs = std::filesystem;

namespace {

// Makes `folder` a data folder: the three shader files and "media/".
void fillDataFolder(const fs::path& folder, bool withMedia = true)
{
    fs::create_directories(folder / "shaders");
    for (const char* name : {"glslDefs.h", "fragmentShader3D.glsl", "fragmentShaderPlain.glsl"})
        std::ofstream(folder / "shaders" / name) << "// shader\n";
    if (withMedia)
        fs::create_directories(folder / "media");
}

class DataFolderTest : public testing::Test {
protected:
    void SetUp() override
    {
        root = makeScratchDir(std::string("data-folder-") +
                              testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(root / "prefix" / "bin");
        fs::create_directories(root / "elsewhere");
    }
    void TearDown() override { setDataFolder(""); }

    std::vector<std::string> candidates() const
    {
        return dataFolderCandidates((root / "prefix" / "bin" / "orvo").string(), (root / "elsewhere").string());
    }

    fs::path root;
};

TEST_F(DataFolderTest, LooksBesideTheExecutableThenInTheInstalledTreeThenTheWorkingFolder)
{
    const std::vector<std::string> expected = {(root / "prefix" / "bin").string(),
                                               (root / "prefix" / "share" / "orvo").string(),
                                               (root / "elsewhere").string()};
    EXPECT_EQ(candidates(), expected);
}

TEST_F(DataFolderTest, AnUnknownExecutableLeavesTheWorkingFolder)
{
    EXPECT_EQ(dataFolderCandidates("", "/some/where"), std::vector<std::string>{"/some/where"});
}

// Which folder is found, for each set of folders that hold the files.
struct FindCase {
    const char* name;
    bool besideExecutable, installed, workingFolder;
    int expected;  // index into the candidates; -1 for none
};
std::ostream& operator<<(std::ostream& out, const FindCase& c) { return out << c.name; }

class FindDataFolder : public DataFolderTest, public testing::WithParamInterface<FindCase> {};

TEST_P(FindDataFolder, FirstCompleteCandidate)
{
    const FindCase& c = GetParam();
    if (c.besideExecutable)
        fillDataFolder(root / "prefix" / "bin");
    if (c.installed)
        fillDataFolder(root / "prefix" / "share" / "orvo");
    if (c.workingFolder)
        fillDataFolder(root / "elsewhere");
    const std::vector<std::string> all = candidates();
    EXPECT_EQ(findDataFolder(all), c.expected < 0 ? std::string() : all[c.expected]);
}

const FindCase findCases[] = {
    {"BuildTree", true, false, true, 0},
    {"InstalledTree", false, true, true, 1},
    {"StartedFromTheProjectFolder", false, false, true, 2},
    {"Nowhere", false, false, false, -1},
};

INSTANTIATE_TEST_SUITE_P(Folders, FindDataFolder, testing::ValuesIn(findCases),
                         [](const testing::TestParamInfo<FindCase>& i) { return std::string(i.param.name); });

// A folder missing any one of the files is not a data folder.
TEST_F(DataFolderTest, IncompleteFoldersDoNotCount)
{
    const fs::path folder = root / "incomplete";
    fillDataFolder(folder, false);
    EXPECT_FALSE(isDataFolder(folder.string())) << "without media/";
    fs::create_directories(folder / "media");
    EXPECT_TRUE(isDataFolder(folder.string()));
    fs::remove(folder / "shaders" / "glslDefs.h");
    EXPECT_FALSE(isDataFolder(folder.string())) << "without the shared shader header";
    fs::create_directories(folder / "shaders" / "glslDefs.h");
    EXPECT_FALSE(isDataFolder(folder.string())) << "a folder in place of a shader file";
    EXPECT_FALSE(isDataFolder(""));
}

TEST_F(DataFolderTest, FilesAreNamedInTheFolderInUse)
{
    EXPECT_EQ(dataFile("media/zoom_in.bmp"), "media/zoom_in.bmp") << "relative before any folder is set";
    setDataFolder("/opt/orvo/share/orvo");
    EXPECT_EQ(dataFile("media/zoom_in.bmp"), "/opt/orvo/share/orvo/media/zoom_in.bmp");
    EXPECT_EQ(dataFolder(), "/opt/orvo/share/orvo");
}

TEST_F(DataFolderTest, TheRunningProgramKnowsItsFile)
{
    const std::string self = executablePath();
    ASSERT_FALSE(self.empty());
    EXPECT_TRUE(fs::is_regular_file(self));
    EXPECT_EQ(fs::path(self).filename(), "unit_tools");
}

}  // namespace
