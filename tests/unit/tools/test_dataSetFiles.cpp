// Data sets on disk: names, saving, and the all-or-nothing open.
#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <cerrno>
#include <cstdint>
#include <functional>
#include <iterator>
#include <ostream>
#include <memory>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "orvoDataSet.h"
#include "seriesRecord.h"
#include "testData.h"

namespace {

// Reads in binary mode, so the bytes come back unchanged. A file that can't be opened gives an
// empty string, the same as an empty file, so tests that must tell the two apart also look at
// fileExists or directoryEntries.
std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces the whole file. The string's length decides how much is written, so embedded zero bytes
// survive, and the stream closes on return, so the caller can open the file at once.
void writeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// True for a directory as well as for a regular file, since only the success of stat counts.
bool fileExists(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

// Sorted because directory_iterator gives no fixed order; callers compare the result with literal
// lists. Leftover temporary files and subfolders are listed too, which is how a test notices them.
std::vector<std::string> directoryEntries(const std::string& dir)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A small volume record whose buffers hold a byte pattern; the vectors own them.
struct VolumeFixture {
    // Its buffer pointers lead into the two vectors below, so a copy of the fixture would still
    // point into the original's memory, and nothing may delete[] them.
    DCMDataType data;
    std::vector<char> raw;
    std::vector<UINT8> ctr;

    // The seed shifts both patterns, so two fixtures of the same size still differ: with seed 1
    // the volume starts 1, 8, 15 and the control volume 2, 15, 28. Values wrap at a byte.
    VolumeFixture(UINT32 nx, UINT32 ny, UINT32 nz, DataType type, UINT8 seed = 0)
        : data(seriesRecord(nx, ny, nz, {0.9375f, 0.9375f, 1.5f}, type))
    {
        // Widened before multiplying, so the product is not formed in 32 bits.
        size_t voxels = size_t(nx) * ny * nz;
        raw.resize(voxels * dataSetBytesPerVoxel(type));
        // Four control bytes per voxel whatever the voxel type: 4 x 4 x 4 voxels give 256 bytes.
        ctr.resize(voxels * 4);
        for (size_t i = 0; i < raw.size(); ++i)
            raw[i] = static_cast<char>(i * 7 + seed);
        for (size_t i = 0; i < ctr.size(); ++i)
            ctr[i] = static_cast<UINT8>(i * 13 + 1 + seed);
        // The length is in bytes, not voxels. The pointers are taken only now, after both resizes,
        // because a resize may move a vector's storage.
        data.buffer_length = static_cast<UINT32>(raw.size());
        data.rawData = raw.data();
        data.controlVolume = ctr.data();
    }
};

// Gives each test a scratch folder named after its suite and itself, so tests can reuse file names
// such as "head" without meeting each other's files.
class DataSetFilesTest : public testing::Test {
protected:
    void SetUp() override
    {
        const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string("dataset-") + info->test_suite_name() + "-" + info->name();
        // Parameterised tests have slashes in their names, which would turn into nested folders.
        // "Types/SaveSizeTest" with "FileLengths/FloatHasNoControlFile" becomes
        // "dataset-Types_SaveSizeTest-FileLengths_FloatHasNoControlFile".
        for (char& c : name)
            if (c == '/')
                c = '_';
        dir = makeScratchDir(name);
    }

    std::string base(const std::string& name) const { return dir + "/" + name; }

    std::string dir;
};

}  // namespace

// ---------------------------------------------------------------------------
// Names
// ---------------------------------------------------------------------------

struct NamesCase {
    const char* name;
    // Chooses the rule under test: saving appends an extension to the path as typed, opening first
    // drops the path's last four characters.
    bool forSave;
    const char* path;
    DataSetNames expected;
};

class DataSetNamesTest : public testing::TestWithParam<NamesCase> {};

TEST_P(DataSetNamesTest, ThreeNames)
{
    const NamesCase& c = GetParam();
    DataSetNames names = c.forSave ? dataSetNamesForSave(c.path) : dataSetNamesForOpen(c.path);
    EXPECT_EQ(names.dat, c.expected.dat);
    EXPECT_EQ(names.raw, c.expected.raw);
    EXPECT_EQ(names.ctr, c.expected.ctr);
}

// The two rules must fit together: saving as "x.dat" writes "x.dat.dat", and opening that file
// drops four characters and arrives at the same three names. Opening does not look for a dot, so
// "headfile" loses "file", and a path shorter than four characters leaves nothing before the
// extension.
INSTANTIATE_TEST_SUITE_P(
    Rules, DataSetNamesTest,
    testing::ValuesIn(std::vector<NamesCase>{
        {"SaveAppendsExtensions", true, "/d/head", {"/d/head.dat", "/d/head.raw", "/d/head.ctr"}},
        {"SaveKeepsTypedExtension", true, "x.dat", {"x.dat.dat", "x.dat.raw", "x.dat.ctr"}},
        {"OpenReplacesExtension", false, "/d/head.dat", {"/d/head.dat", "/d/head.raw", "/d/head.ctr"}},
        {"OpenDropsAnyFourCharacters", false, "x.DAT", {"x.dat", "x.raw", "x.ctr"}},
        {"OpenDropsFourEvenWithoutDot", false, "headfile", {"head.dat", "head.raw", "head.ctr"}},
        {"OpenOfDoubleExtension", false, "x.dat.dat", {"x.dat.dat", "x.dat.raw", "x.dat.ctr"}},
        {"OpenOfShortNameLeavesEmptyBase", false, "x", {".dat", ".raw", ".ctr"}},
    }),
    [](const testing::TestParamInfo<NamesCase>& info) { return info.param.name; });

// ---------------------------------------------------------------------------
// Saving
// ---------------------------------------------------------------------------

struct SaveSizeCase {
    const char* name;
    DataType type;
    // The 60 voxels times the bytes per voxel of the type; the header's BufferLength must give the
    // same number.
    size_t rawBytes;
    size_t ctrBytes;  // 0: no control-volume file
};

class SaveSizeTest : public DataSetFilesTest, public testing::WithParamInterface<SaveSizeCase> {};

// A 5 x 4 x 3 volume: 60 voxels.
TEST_P(SaveSizeTest, FileLengths)
{
    const SaveSizeCase& c = GetParam();
    VolumeFixture volume(5, 4, 3, c.type);
    DataSetNames names = dataSetNamesForSave(base("head"));
    DataSetError error;
    ASSERT_TRUE(saveDataSet(names, volume.data, 0, &error)) << error.file << ": " << error.reason;

    EXPECT_EQ(readFile(names.raw).size(), c.rawBytes);
    // Checks both directions: the control file exists for the types that have one and is absent
    // for the others.
    EXPECT_EQ(fileExists(names.ctr), c.ctrBytes > 0);
    if (c.ctrBytes > 0) {
        EXPECT_EQ(readFile(names.ctr).size(), c.ctrBytes);
    }
    std::string header = readFile(names.dat);
    // The newlines on both sides pin the whole line: without the last one, a length of 60 would
    // also match 600.
    EXPECT_NE(header.find("\nBufferLength:" + std::to_string(c.rawBytes) + "\n"), std::string::npos);
    EXPECT_NE(header.find("\nDataType:" + std::to_string(int(c.type)) + "\n"), std::string::npos);
    // No temporary file stays behind.
    EXPECT_EQ(directoryEntries(dir).size(), c.ctrBytes > 0 ? 3u : 2u);
}

// At 1, 2, 4 and 8 bytes per voxel, 60 voxels take 60, 120, 240 and 480 bytes. The control volume
// is 4 x 60 = 240 bytes for either integer type here, hence four times the buffer length for one
// and twice for the other.
INSTANTIATE_TEST_SUITE_P(
    Types, SaveSizeTest,
    testing::ValuesIn(std::vector<SaveSizeCase>{
        {"UnsignedCharControlIsFourTimesBufferLength", DATRAW_UCHAR, 60, 240},
        {"UnsignedShortControlIsTwiceBufferLength", DATRAW_USHORT, 120, 240},
        {"FloatHasNoControlFile", DATRAW_FLOAT, 240, 0},
        {"DoubleHasNoControlFile", DATRAW_DOUBLE, 480, 0},
    }),
    [](const testing::TestParamInfo<SaveSizeCase>& info) { return info.param.name; });

// Goes round twice: memory to disk to memory, then through a record to disk again. The second half
// catches header fields that are read but not carried into the record, which comparing the buffers
// alone would miss.
TEST_F(DataSetFilesTest, SaveThenOpenIsByteIdentical)
{
    VolumeFixture volume(6, 5, 4, DATRAW_USHORT);
    DataSetNames first = dataSetNamesForSave(base("first"));
    ASSERT_TRUE(saveDataSet(first, volume.data, 33, nullptr));

    LoadedDataSet loaded;
    DataSetError error;
    // The names are derived from the ".dat" path, as when a user picks that file, so the open rule
    // has to lead back to the names the save used.
    ASSERT_TRUE(loadDataSet(dataSetNamesForOpen(first.dat), &loaded, &error)) << error.reason;
    // Fatal on mismatch, because the memcmp of the control volume below relies on this length.
    ASSERT_EQ(loaded.controlVolumeBytes, volume.ctr.size());
    EXPECT_EQ(0, std::memcmp(loaded.rawData.get(), volume.raw.data(), volume.raw.size()));
    EXPECT_EQ(0, std::memcmp(loaded.controlVolume.get(), volume.ctr.data(), volume.ctr.size()));
    EXPECT_EQ(loaded.header.noiseThreshold, 33);
    EXPECT_EQ(loaded.header.keysRead, HEADER_ALL_KEYS);

    // Installed into a record and saved again, every file comes out the same.
    DCMDataType reopened;
    int noise = 0;
    // Hands both arrays over to the record, so the loaded set no longer frees them.
    loaded.installInto(&reopened, &noise);
    DataSetNames second = dataSetNamesForSave(base("second"));
    ASSERT_TRUE(saveDataSet(second, reopened, noise, nullptr));
    EXPECT_EQ(readFile(second.dat), readFile(first.dat));
    EXPECT_EQ(readFile(second.raw), readFile(first.raw));
    EXPECT_EQ(readFile(second.ctr), readFile(first.ctr));
    // The record holds plain pointers to arrays it received from installInto, so the test releases
    // them itself, with the array form of delete.
    delete[] reopened.rawData;
    delete[] reopened.controlVolume;
}

// The older set is the larger one, 64 voxels against 27, so a save that wrote over the old file
// without shortening it would leave a tail and fail the comparison.
TEST_F(DataSetFilesTest, SaveReplacesExistingFiles)
{
    DataSetNames names = dataSetNamesForSave(base("head"));
    VolumeFixture older(4, 4, 4, DATRAW_UCHAR, 1);
    VolumeFixture newer(3, 3, 3, DATRAW_UCHAR, 2);
    ASSERT_TRUE(saveDataSet(names, older.data, 0, nullptr));
    ASSERT_TRUE(saveDataSet(names, newer.data, 0, nullptr));
    EXPECT_EQ(readFile(names.raw), std::string(newer.raw.begin(), newer.raw.end()));
    EXPECT_EQ(readFile(names.ctr).size(), newer.ctr.size());
}

// What a failing save must leave: the previous data set, byte for byte, and no stray files.
class FailedSaveTest : public DataSetFilesTest {
protected:
    // The base SetUp must come first, since base() builds its paths from the scratch folder. A
    // failed assertion here keeps the test body from running, so no test starts without a previous
    // set.
    void SetUp() override
    {
        DataSetFilesTest::SetUp();
        names = dataSetNamesForSave(base("head"));
        ASSERT_TRUE(saveDataSet(names, previous.data, 7, nullptr));
        // The order header, volume, control volume is relied on by index in expectPreviousIntact
        // and in the tests.
        before = {readFile(names.dat), readFile(names.raw), readFile(names.ctr)};
    }

    // The contents show that the old set is whole; the exact folder listing shows that no
    // temporary or set-aside file remains.
    void expectPreviousIntact()
    {
        EXPECT_EQ(readFile(names.dat), before[0]);
        EXPECT_EQ(readFile(names.raw), before[1]);
        EXPECT_EQ(readFile(names.ctr), before[2]);
        EXPECT_EQ(directoryEntries(dir), (std::vector<std::string>{"head.ctr", "head.dat", "head.raw"}));
    }

    VolumeFixture previous{4, 4, 4, DATRAW_UCHAR, 1};
    // The size is chosen for the disk-full test: 20 x 20 x 20 voxels are 8000 volume bytes and
    // 32000 control bytes, one on each side of the 10000-byte limit set there.
    VolumeFixture replacement{20, 20, 20, DATRAW_UCHAR, 2};
    DataSetNames names;
    std::vector<std::string> before;
};

// The disk fills up while the control volume is written, after the header and
// the volume file were written completely.
TEST_F(FailedSaveTest, DiskFullHalfWayKeepsPreviousFiles)
{
    // These two checks keep the scenario honest if the fixture's size changes: the volume file
    // must fit under the limit and the control volume must not.
    ASSERT_GT(replacement.ctr.size(), 10000u);
    ASSERT_LT(replacement.raw.size(), 10000u);
    struct rlimit saved;
    ASSERT_EQ(0, getrlimit(RLIMIT_FSIZE, &saved));
    // Writing past the file-size limit raises SIGXFSZ, which by default ends the process. Ignored,
    // it lets the write fail with an error the save can report.
    auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // Only the soft limit goes down; the hard limit stays, so the process may raise the soft one
    // again afterwards without privileges.
    small.rlim_cur = 10000;
    ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &small));

    DataSetError error;
    bool saved_ok = saveDataSet(names, replacement.data, 9, &error);

    // The limit and the handler are put back before any result is checked, so a failing
    // expectation cannot leave them in force for later tests.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_FALSE(saved_ok);
    // The error names the file of the set the user knows, not a temporary one the bytes were going
    // to.
    EXPECT_EQ(error.file, names.ctr);
    EXPECT_FALSE(error.reason.empty());
    expectPreviousIntact();
}

// A folder stands where the control file should go, so the set could not be completed. The save
// has to fail with the header and volume file untouched, not after replacing those two.
TEST_F(FailedSaveTest, DirectoryInTheWayIsFoundBeforeWriting)
{
    std::filesystem::remove(names.ctr);
    std::filesystem::create_directory(names.ctr);
    before[2] = "";
    DataSetError error;
    EXPECT_FALSE(saveDataSet(names, replacement.data, 9, &error));
    EXPECT_EQ(error.file, names.ctr);
    EXPECT_EQ(readFile(names.dat), before[0]);
    EXPECT_EQ(readFile(names.raw), before[1]);
    // Here "head.ctr" is the folder itself, still in place.
    EXPECT_EQ(directoryEntries(dir), (std::vector<std::string>{"head.ctr", "head.dat", "head.raw"}));
}

// This voxel type needs a control volume, so a null one is an error and not a reason to leave the
// file out. The array still belongs to the fixture's vector, so clearing the pointer leaks
// nothing.
TEST_F(FailedSaveTest, RecordWithoutControlVolumeWritesNothing)
{
    replacement.data.controlVolume = nullptr;
    DataSetError error;
    EXPECT_FALSE(saveDataSet(names, replacement.data, 9, &error));
    EXPECT_EQ(error.file, names.ctr);
    expectPreviousIntact();
}

// ---------------------------------------------------------------------------
// Every file-system call of a save failing in turn
// ---------------------------------------------------------------------------

// One call a save made: which, and on which path.
struct SaveCall {
    std::string call, path;
};

// The calls of a successful save of `data` over the data set at `names`; with
// `noHardLinks`, every link is refused as a file system without them does.
std::vector<SaveCall> callsOfASave(const DataSetNames& names, const DCMDataType& data, bool noHardLinks)
{
    std::vector<SaveCall> calls;
    // The hook runs for each call the save reports: returning true makes that call fail, returning
    // false lets it go ahead. It holds a reference to the local list, so it must be removed before
    // this function returns.
    setDataSetFailureHook([&calls, noHardLinks](const char* call, const std::string& path) {
        calls.push_back({call, path});
        if (noHardLinks && std::string(call) == "link") {
            // EPERM is what link gives on a file system without hard links, so the save sees the
            // same error as in the real case.
            errno = EPERM;
            return true;
        }
        return false;
    });
    // The save must succeed even with all links refused, which proves there is another way to keep
    // the previous files.
    EXPECT_TRUE(saveDataSet(names, data, 9, nullptr));
    setDataSetFailureHook(nullptr);
    return calls;
}

// Fails the call numbered `failing` (from 0) and, with `andAfter`, every later
// one too; with `noHardLinks`, every link as a file system without them does.
DataSetFailureHook failCall(size_t failing, bool andAfter, bool noHardLinks)
{
    // Held through a shared pointer because std::function copies its target: all copies then
    // advance one counter, and numbering does not restart.
    auto count = std::make_shared<size_t>(0);
    return [=](const char* call, const std::string&) {
        // Counted before the link check, so refused links use up a number too. The numbers then
        // match the positions in the list from callsOfASave.
        const size_t index = (*count)++;
        if (noHardLinks && std::string(call) == "link") {
            errno = EPERM;
            return true;
        }
        // With failing = 3, only call 3 fails; with andAfter, calls 3, 4, 5 and so on fail,
        // including those of a roll-back.
        return index == failing || (andAfter && index > failing);
    };
}

// The calls that only tidy up after the new set is in place (removing the
// previous files kept aside): failing them cannot undo a complete save.
bool tidyingUp(const std::vector<SaveCall>& calls, size_t index)
{
    // Looks at the whole rest of the list, not just one call: removing an ".old-" file counts as
    // tidying only if nothing but such removals follows. Once this is true for an index it is true
    // for all later ones.
    for (size_t later = index; later < calls.size(); ++later)
        if (calls[later].call != "unlink" || calls[later].path.find(".old-") == std::string::npos)
            return false;
    return true;
}

struct InjectionCase {
    const char* name;
    bool previousSet;  // a data set of the same name was there before
    bool noHardLinks;  // the file system refuses hard links (the previous files are moved aside)
};

std::ostream& operator<<(std::ostream& out, const InjectionCase& c) { return out << c.name; }

// Runs the same failure tests for each kind of folder in injectionCases; startOver, not SetUp,
// creates the previous set, because a test needs it afresh for each failing call.
class InjectedSaveFailure : public DataSetFilesTest, public testing::WithParamInterface<InjectionCase> {
protected:
    void SetUp() override
    {
        DataSetFilesTest::SetUp();
        names = dataSetNamesForSave(base("head"));
    }

    // The folder back to its state before the save: the previous set, or nothing.
    void startOver()
    {
        // Removed first, so that the save below, which rebuilds the previous set, is neither
        // counted nor made to fail.
        setDataSetFailureHook(nullptr);
        for (const auto& entry : std::filesystem::directory_iterator(dir))
            std::filesystem::remove(entry.path());
        if (GetParam().previousSet) {
            ASSERT_TRUE(saveDataSet(names, previous.data, 7, nullptr));
        }
    }

    // In sorted order, to match directoryEntries.
    std::vector<std::string> expectedEntries() const
    {
        if (!GetParam().previousSet)
            return {};
        return {"head.ctr", "head.dat", "head.raw"};
    }

    // The two sets differ in size as well as in pattern, 64 voxels against 120, so a mixture of
    // old and new files cannot pass for either.
    VolumeFixture previous{4, 4, 4, DATRAW_UCHAR, 1};
    VolumeFixture replacement{6, 5, 4, DATRAW_UCHAR, 2};
    DataSetNames names;
};

// Whatever single call fails, the save says so (naming a file of the set) and
// the folder holds exactly what it held before; a failure while tidying up
// after the new set is complete leaves the new set and may leave the copy.
TEST_P(InjectedSaveFailure, EachCallFailingInTurnKeepsThePreviousSet)
{
    startOver();
    // Without a previous set these are empty strings, and reading a missing file also gives an
    // empty string, so the comparisons in the loop serve both situations.
    const std::string datBefore = readFile(names.dat), rawBefore = readFile(names.raw),
                      ctrBefore = readFile(names.ctr);
    // This rehearsal really replaces the set, so each round below has to start over. The rounds
    // rely on a save making the same calls in the same order up to the failing one.
    const std::vector<SaveCall> calls = callsOfASave(names, replacement.data, GetParam().noHardLinks);
    // Guards against an empty run: if the save stopped reporting its calls, the loop would test
    // nothing and still pass.
    ASSERT_GT(calls.size(), 10u);

    for (size_t k = 0; k < calls.size(); ++k) {
        if (GetParam().noHardLinks && calls[k].call == "link")
            continue;  // refused in every run
        SCOPED_TRACE("failing call " + std::to_string(k) + ": " + calls[k].call + " " + calls[k].path);
        startOver();
        setDataSetFailureHook(failCall(k, false, GetParam().noHardLinks));
        DataSetError error;
        const bool saved = saveDataSet(names, replacement.data, 9, &error);
        setDataSetFailureHook(nullptr);
        // For these removals the save may report success or failure, and a leftover may stay, so
        // the strict checks are skipped. If it does report success, the new volume must be in
        // place.
        if (tidyingUp(calls, k) || (calls[k].call == "unlink" && calls[k].path.find(".tmp-") != std::string::npos)) {
            // Removing a leftover cannot change which set is in place.
            if (saved) {
                EXPECT_EQ(readFile(names.raw), std::string(replacement.raw.begin(), replacement.raw.end()));
            }
            continue;
        }
        EXPECT_FALSE(saved);
        EXPECT_TRUE(error.file == names.dat || error.file == names.raw || error.file == names.ctr) << error.file;
        EXPECT_FALSE(error.reason.empty());
        EXPECT_EQ(readFile(names.dat), datBefore);
        EXPECT_EQ(readFile(names.raw), rawBefore);
        EXPECT_EQ(readFile(names.ctr), ctrBefore);
        // The exact listing also rules out leftover ".tmp-" and ".old-" files, which the content
        // checks above would not notice.
        EXPECT_EQ(directoryEntries(dir), expectedEntries());
    }
}

// When putting the previous files back fails as well (every call from some
// point on fails), each previous file is still on disk: under its own name,
// or under the name the error gives.
TEST_P(InjectedSaveFailure, PreviousFilesSurviveAFailingRollBack)
{
    if (!GetParam().previousSet)
        GTEST_SKIP() << "no previous set to keep";
    startOver();
    const std::vector<std::pair<std::string, std::string>> before = {
        {names.dat, readFile(names.dat)}, {names.raw, readFile(names.raw)}, {names.ctr, readFile(names.ctr)}};
    const std::vector<SaveCall> calls = callsOfASave(names, replacement.data, GetParam().noHardLinks);

    for (size_t k = 0; k < calls.size(); ++k) {
        // Leaving the loop is enough, since all calls after the first tidying one are tidying too.
        if (tidyingUp(calls, k))
            break;
        if (GetParam().noHardLinks && calls[k].call == "link")
            continue;
        SCOPED_TRACE("failing every call from " + std::to_string(k) + ": " + calls[k].call + " " + calls[k].path);
        startOver();
        // Here the calls that would undo the save fail as well, unlike in the previous test, so
        // the old files may remain under other names.
        setDataSetFailureHook(failCall(k, true, GetParam().noHardLinks));
        DataSetError error;
        EXPECT_FALSE(saveDataSet(names, replacement.data, 9, &error));
        setDataSetFailureHook(nullptr);
        // A file still under its own name needs nothing more. Otherwise its bytes must be found
        // somewhere in the folder.
        for (const auto& [target, bytes] : before) {
            if (readFile(target) == bytes)
                continue;
            bool found = false;
            for (const std::string& entry : directoryEntries(dir)) {
                const std::string path = dir + "/" + entry;
                // Both conditions must hold for the same entry: a surviving copy whose full path
                // the error does not mention counts as lost, because the user could not find it.
                if (readFile(path) == bytes && error.reason.find(path) != std::string::npos)
                    found = true;
            }
            EXPECT_TRUE(found) << target << " lost; error: " << error.reason;
        }
    }
}

// The empty-folder row expects the folder to be empty again after a failure, and the roll-back
// test skips it.
const InjectionCase injectionCases[] = {
    {"OverAPreviousSet", true, false},
    {"OverAPreviousSetWithoutHardLinks", true, true},
    {"IntoAnEmptyFolder", false, false},
};

INSTANTIATE_TEST_SUITE_P(DataSet, InjectedSaveFailure, testing::ValuesIn(injectionCases),
                         [](const testing::TestParamInfo<InjectionCase>& info) { return info.param.name; });

// The header is the file named in the error, and the missing folder is not created on the way.
TEST_F(DataSetFilesTest, SaveIntoMissingDirectoryFails)
{
    VolumeFixture volume(2, 2, 2, DATRAW_UCHAR);
    DataSetNames names = dataSetNamesForSave(base("no-such-dir/head"));
    DataSetError error;
    EXPECT_FALSE(saveDataSet(names, volume.data, 0, &error));
    EXPECT_EQ(error.file, names.dat);
    EXPECT_TRUE(directoryEntries(dir).empty());
}

// ---------------------------------------------------------------------------
// Opening
// ---------------------------------------------------------------------------

enum class BadFile { DAT, RAW, CTR };

// The damage is a function of the names, not a finished file, because the table is built before
// any test has a scratch folder.
struct RefusedOpenCase {
    const char* name;
    std::function<void(const DataSetNames&)> spoil;  // applied to a good 8 x 6 x 5 16-bit data set
    BadFile bad;
};

class RefusedOpenTest : public DataSetFilesTest,
                        public testing::WithParamInterface<RefusedOpenCase> {};

// Saves a good set, damages one part and opens it again, so each refusal comes from that one
// change.
TEST_P(RefusedOpenTest, NamesTheBadFileAndLoadsNothing)
{
    VolumeFixture volume(8, 6, 5, DATRAW_USHORT);
    DataSetNames names = dataSetNamesForSave(base("head"));
    ASSERT_TRUE(saveDataSet(names, volume.data, 0, nullptr));
    GetParam().spoil(names);

    LoadedDataSet loaded;
    DataSetError error;
    EXPECT_FALSE(loadDataSet(names, &loaded, &error));
    // The file to blame is the damaged one, except where a false header can only be found out by
    // measuring another file.
    const std::string& expected =
        GetParam().bad == BadFile::DAT ? names.dat : GetParam().bad == BadFile::RAW ? names.raw : names.ctr;
    EXPECT_EQ(error.file, expected);
    EXPECT_FALSE(error.reason.empty());
    // Nothing may be handed over, even when the volume file was good and only the control file
    // failed.
    EXPECT_EQ(loaded.rawData, nullptr);
    EXPECT_EQ(loaded.controlVolume, nullptr);
}

// Replaces the header's line for `key` with `line`.
std::function<void(const DataSetNames&)> headerLine(const std::string& key, const std::string& line)
{
    // Captures copies, since the function runs long after the helper's arguments are gone.
    return [key, line](const DataSetNames& names) {
        std::string text = readFile(names.dat);
        // The key must be in the header: if it is not found, the substr below throws out_of_range,
        // so a misspelt key cannot leave the file unchanged unnoticed.
        size_t start = text.find(key + ":");
        size_t end = text.find('\n', start);
        // The end position is the newline itself, which is kept, so an empty replacement leaves a
        // blank line and the following line stays separate.
        writeFile(names.dat, text.substr(0, start) + line + text.substr(end));
    };
}

// The member pointer picks which of the three paths to cut, so one helper serves all of them; the
// paths themselves are known only when the test runs.
std::function<void(const DataSetNames&)> truncateTo(std::string DataSetNames::*file, long bytes)
{
    return [file, bytes](const DataSetNames& names) {
        std::filesystem::resize_file(names.*file, static_cast<uintmax_t>(bytes));
    };
}

std::function<void(const DataSetNames&)> removeFile(std::string DataSetNames::*file)
{
    return [file](const DataSetNames& names) { std::filesystem::remove(names.*file); };
}

std::function<void(const DataSetNames&)> replaceByDirectory(std::string DataSetNames::*file)
{
    return [file](const DataSetNames& names) {
        // The file has to go first, because a directory cannot be created under a name already in
        // use by a file.
        std::filesystem::remove(names.*file);
        std::filesystem::create_directory(names.*file);
    };
}

// The good data set: 240 voxels, .raw 480 bytes, .ctr 960 bytes.
INSTANTIATE_TEST_SUITE_P(
    BadDataSets, RefusedOpenTest,
    testing::ValuesIn(std::vector<RefusedOpenCase>{
        {"MissingHeader", removeFile(&DataSetNames::dat), BadFile::DAT},
        {"HeaderIsDirectory", replaceByDirectory(&DataSetNames::dat), BadFile::DAT},
        {"EmptyHeader", truncateTo(&DataSetNames::dat, 0), BadFile::DAT},
        {"BinaryHeader",
         [](const DataSetNames& n) {
             // The literal is split because a hex escape takes in all hex digits that follow, and
             // "E" and "D" are such digits. The length is given explicitly to keep the embedded
             // zero bytes; the 1 subtracted is the terminator.
             const char bytes[] = "\x7f" "ELF\x02\x01\x00\xff\xfe:\x01\x00" "Dim";
             writeFile(n.dat, std::string(bytes, sizeof bytes - 1));
         },
         BadFile::DAT},
        {"HeaderLongerThanAnyHeader",
         [](const DataSetNames& n) {
             // The file still starts with a good header, so only its length can be the reason for
             // refusal: it exceeds the limit by the size of that header.
             writeFile(n.dat, readFile(n.dat) + std::string(MAX_HEADER_FILE_BYTES, '#'));
         },
         BadFile::DAT},
        {"HeaderWithoutDim", headerLine("Dim", "Dimensions:8 6 5"), BadFile::DAT},
        {"HeaderWithoutBufferLength", headerLine("BufferLength", "Length:480"), BadFile::DAT},
        {"HeaderWithoutDataType", headerLine("DataType", ""), BadFile::DAT},
        {"UnknownDataType", headerLine("DataType", "DataType:5"), BadFile::DAT},
        {"NegativeDataType", headerLine("DataType", "DataType:-1"), BadFile::DAT},
        {"LargeDataType", headerLine("DataType", "DataType:17"), BadFile::DAT},
        {"BufferLengthOneShort", headerLine("BufferLength", "BufferLength:479"), BadFile::DAT},
        {"BufferLengthOfOtherType", headerLine("DataType", "DataType:0"), BadFile::DAT},
        {"DimChangedUnderBufferLength", headerLine("Dim", "Dim:8 6 6"), BadFile::DAT},
        {"ZeroDim", headerLine("Dim", "Dim:8 0 5"), BadFile::DAT},
        {"ZeroVolumeZeroBuffer",
         [](const DataSetNames& n) {
             // Both lines change so that they agree with each other, 0 voxels and 0 bytes; a check
             // of length against dimensions alone would accept this.
             headerLine("Dim", "Dim:0 0 0")(n);
             headerLine("BufferLength", "BufferLength:0")(n);
         },
         BadFile::DAT},
        {"DimProductOverflows", headerLine("Dim", "Dim:4294967295 4294967295 4294967295"), BadFile::DAT},
        {"DimProductWrapsToBufferLength",
         // (2^31 + 120) * 2 is 240 voxels in 32-bit arithmetic: 480 bytes of 16-bit data.
         headerLine("Dim", "Dim:2147483768 2 1"), BadFile::DAT},
        {"HugeConsistentHeaderWithSmallRaw",
         [](const DataSetNames& n) {
             // 65535 x 32767 voxels of 2 bytes are 4294770690 bytes, which still fits in 32 bits
             // and matches the BufferLength. The header is therefore consistent, and only the
             // 480-byte volume file shows that it is wrong.
             headerLine("Dim", "Dim:65535 32767 1")(n);
             headerLine("BufferLength", "BufferLength:4294770690")(n);
         },
         BadFile::RAW},
        {"MissingRaw", removeFile(&DataSetNames::raw), BadFile::RAW},
        {"EmptyRaw", truncateTo(&DataSetNames::raw, 0), BadFile::RAW},
        {"ShortRaw", truncateTo(&DataSetNames::raw, 479), BadFile::RAW},
        {"RawIsDirectory", replaceByDirectory(&DataSetNames::raw), BadFile::RAW},
        {"MissingCtr", removeFile(&DataSetNames::ctr), BadFile::CTR},
        {"ShortCtr", truncateTo(&DataSetNames::ctr, 959), BadFile::CTR},
        {"CtrOfBufferLengthOnly", truncateTo(&DataSetNames::ctr, 480), BadFile::CTR},
    }),
    [](const testing::TestParamInfo<RefusedOpenCase>& info) { return info.param.name; });

// Extra bytes at the end are ignored, whereas one missing byte is refused. The lengths come from
// the header: 27 volume bytes and 108 control bytes here.
TEST_F(DataSetFilesTest, LongerFilesAreReadUpToTheirLength)
{
    VolumeFixture volume(3, 3, 3, DATRAW_UCHAR);
    DataSetNames names = dataSetNamesForSave(base("head"));
    ASSERT_TRUE(saveDataSet(names, volume.data, 0, nullptr));
    writeFile(names.raw, readFile(names.raw) + "extra");
    writeFile(names.ctr, readFile(names.ctr) + "extra");

    LoadedDataSet loaded;
    ASSERT_TRUE(loadDataSet(names, &loaded, nullptr));
    EXPECT_EQ(0, std::memcmp(loaded.rawData.get(), volume.raw.data(), volume.raw.size()));
    EXPECT_EQ(0, std::memcmp(loaded.controlVolume.get(), volume.ctr.data(), volume.ctr.size()));
}

TEST_F(DataSetFilesTest, HeaderWrittenOnWindowsOpens)
{
    VolumeFixture volume(3, 2, 2, DATRAW_USHORT);
    DataSetNames names = dataSetNamesForSave(base("head"));
    ASSERT_TRUE(saveDataSet(names, volume.data, 0, nullptr));
    std::string text = readFile(names.dat), crlf;
    // Turns each line end into a carriage return and a newline, leaving the other characters
    // alone.
    for (char c : text)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    writeFile(names.dat, crlf);

    LoadedDataSet loaded;
    DataSetError error;
    ASSERT_TRUE(loadDataSet(names, &loaded, &error)) << error.reason;
    // Equal only if the carriage return was stripped; otherwise it would stick to the end of the
    // text.
    EXPECT_EQ(loaded.header.patient, "Doe^John");
    // 3 x 2 x 2 voxels of 2 bytes.
    EXPECT_EQ(loaded.header.buffer_length, 24u);
}

struct ControlFreeTypeCase {
    const char* name;
    DataType type;
};

class ControlFreeTypeTest : public DataSetFilesTest,
                            public testing::WithParamInterface<ControlFreeTypeCase> {};

// These types have no ".ctr" file; the tools still get a control volume to mark.
TEST_P(ControlFreeTypeTest, OpensWithZeroedControlVolume)
{
    // The fixture has a control volume with a nonzero pattern even for these types, so zeros after
    // loading cannot have come from it.
    VolumeFixture volume(4, 3, 2, GetParam().type);
    DataSetNames names = dataSetNamesForSave(base("head"));
    ASSERT_TRUE(saveDataSet(names, volume.data, 0, nullptr));
    // Makes sure the zeros checked below are supplied by the load and not read from a file.
    ASSERT_FALSE(fileExists(names.ctr));

    LoadedDataSet loaded;
    DataSetError error;
    ASSERT_TRUE(loadDataSet(names, &loaded, &error)) << error.reason;
    EXPECT_EQ(0, std::memcmp(loaded.rawData.get(), volume.raw.data(), volume.raw.size()));
    // 24 voxels with the usual four control bytes each, although nothing was stored. Fatal on
    // mismatch, since the loop runs to this length.
    ASSERT_EQ(loaded.controlVolumeBytes, 4u * 24u);
    for (size_t i = 0; i < loaded.controlVolumeBytes; ++i)
        ASSERT_EQ(loaded.controlVolume[i], 0) << "byte " << i;
}

INSTANTIATE_TEST_SUITE_P(
    Types, ControlFreeTypeTest,
    testing::ValuesIn(std::vector<ControlFreeTypeCase>{
        {"UnsignedInt", DATRAW_UINT}, {"Float", DATRAW_FLOAT}, {"Double", DATRAW_DOUBLE}}),
    [](const testing::TestParamInfo<ControlFreeTypeCase>& info) { return info.param.name; });

// Gives the record recognisable old values first, then checks which of them the install replaces
// and which it leaves.
TEST_F(DataSetFilesTest, InstallReplacesBuffersAndKeepsUnstoredFields)
{
    VolumeFixture volume(2, 2, 2, DATRAW_UCHAR);
    DataSetNames names = dataSetNamesForSave(base("head"));
    ASSERT_TRUE(saveDataSet(names, volume.data, 25, nullptr));
    // A header without the patient's name: the record keeps the one it had.
    headerLine("PatientName", "")(names);

    LoadedDataSet loaded;
    ASSERT_TRUE(loadDataSet(names, &loaded, nullptr));

    DCMDataType current;
    current.patient = "Previous^Patient";
    current.orientation[0][0] = 1;
    current.location = -40;
    // Arrays from new[] with lengths unlike the loaded ones, 5 and 7 against 8 and 32. The install
    // takes over their disposal: the test keeps no other pointer to them.
    current.rawData = new char[5];
    current.controlVolume = new UINT8[7];
    current.buffer_length = 5;
    int noise = 3;
    loaded.installInto(&current, &noise);

    EXPECT_EQ(current.patient, "Previous^Patient");
    // The orientation belongs to the volume: a header without its line (this
    // volume's is unknown) leaves it unknown rather than the previous one.
    EXPECT_EQ(current.orientation[0][0], 0.0f);
    // The location stays as it was, unlike the orientation, because loading this set brings no
    // value for it.
    EXPECT_EQ(current.location, -40.0f);
    EXPECT_EQ(current.buffer_length, 8u);
    EXPECT_EQ(current.dim[2], 2u);
    EXPECT_EQ(noise, 25);
    EXPECT_EQ(0, std::memcmp(current.rawData, volume.raw.data(), 8));
    EXPECT_EQ(0, std::memcmp(current.controlVolume, volume.ctr.data(), 32));
    // The loaded set has given up both arrays, so the deletes below free them once and not twice.
    EXPECT_EQ(loaded.rawData, nullptr);
    EXPECT_EQ(loaded.controlVolume, nullptr);
    delete[] current.rawData;
    delete[] current.controlVolume;
}

// ---------------------------------------------------------------------------
// Single files
// ---------------------------------------------------------------------------

TEST_F(DataSetFilesTest, ReadBytesReportsShortFile)
{
    writeFile(base("short.raw"), "abc");
    // One byte larger than the file, so asking for four bytes stays inside the buffer.
    char buffer[4] = {};
    std::string reason;
    // Asking for exactly the file's length succeeds; one byte more on the next line fails instead
    // of returning a partial read as success.
    EXPECT_TRUE(readDataSetBytes(base("short.raw"), buffer, 3, &reason));
    EXPECT_FALSE(readDataSetBytes(base("short.raw"), buffer, 4, &reason));
    EXPECT_FALSE(reason.empty());
    EXPECT_FALSE(readDataSetBytes(base("missing.raw"), buffer, 1, &reason));
}

// Uses the header functions without the other two files. 2 x 3 x 4 voxels of 2 bytes give the
// expected length of 48.
TEST_F(DataSetFilesTest, HeaderFileRoundTrip)
{
    VolumeFixture volume(2, 3, 4, DATRAW_USHORT);
    std::string reason;
    ASSERT_TRUE(writeDataSetHeader(base("h.dat"), volume.data, 11, &reason)) << reason;
    DataSetHeader header;
    ASSERT_TRUE(readDataSetHeader(base("h.dat"), &header, &reason)) << reason;
    EXPECT_EQ(header.keysRead, HEADER_ALL_KEYS);
    EXPECT_EQ(header.dim[1], 3u);
    EXPECT_EQ(header.buffer_length, 48u);
    EXPECT_EQ(header.noiseThreshold, 11);
    // Formatting the parsed header must give the file's text again, which catches lost precision
    // or a dropped field that the single checks above do not cover.
    EXPECT_EQ(formatDataSetHeader(header), readFile(base("h.dat")));
}
