// getImageDim: the dimensionality the file import decides on, from Rows,
// Columns and Number of Frames, and its two diagnostic lines.
#include <functional>
#include <string>
#include <vector>

#include <gdcmDataElement.h>
#include <gdcmDataSet.h>
#include <gtest/gtest.h>

#include "guiSupport.h"
#include "importProbe.h"
#include "syntheticDicom.h"
#include "testData.h"
#include "testFiles.h"

namespace {

// The exact standard output expected of getImageDim, newline included; QUIET means that nothing at
// all may be printed.
const char* const QUIET = "";
const char* const UNREADABLE = "Passo 3\n";
const char* const UNKNOWN_STORAGE = "Passo 4\n";

// One input file and what getImageDim must make of it. The name also becomes the test's name and
// part of its scratch folder, so it has to be unique and made of letters and digits.
struct DimCase {
    std::string name;
    std::function<std::string(const std::string& dir)> file;  // writes (or names) the file, returns its path
    int dimensions;
    const char* stdoutText;
    bool sharedData;  // the file comes from the real data folder
};
std::ostream& operator<<(std::ostream& out, const DimCase& c) { return out << c.name; }

// Replaces element `tag` of a written file by one of `vr` holding `value`.
std::string withElement(const std::string& path, uint16_t group, uint16_t element, gdcm::VR vr,
                        const std::string& value)
{
    // Replace also adds the element when the file had none. The value is stored just as given, so
    // callers pad it to the even length DICOM asks for, as in "0 " and "abc "; an empty string
    // leaves the element present without a value.
    EXPECT_TRUE(synthetic::editDicomFile(path, [&](gdcm::DataSet& ds) {
        gdcm::DataElement de(gdcm::Tag(group, element));
        de.SetVR(vr);
        de.SetByteValue(value.data(), static_cast<uint32_t>(value.size()));
        ds.Replace(de);
    }));
    return path;
}

// Removes the elements altogether, which is a different case from withElement with an empty value,
// where the tag stays in the file.
std::string without(const std::string& path, std::vector<gdcm::Tag> tags)
{
    EXPECT_TRUE(synthetic::editDicomFile(path, [&](gdcm::DataSet& ds) {
        for (const gdcm::Tag& tag : tags)
            ds.Remove(tag);
    }));
    return path;
}

const gdcm::Tag ROWS(0x0028, 0x0010), COLUMNS(0x0028, 0x0011);

// The numbers given to writeImageFile are columns, rows, frames and the value of Number of Frames,
// with -1 to leave that element out. A single row or column is expected to give 1 even with 4
// frames, and a single pixel 0. A Number of Frames that is absent, 1, zero or not a number gives 2
// for an 8 x 6 image.
const std::vector<DimCase> CASES = {
    {"MultiFrame", [](const std::string& d) { return writeImageFile(d, "mf.dcm", 8, 6, 4, 4); }, 3, QUIET, false},
    {"TwoFrames", [](const std::string& d) { return writeImageFile(d, "two.dcm", 8, 6, 2, 2); }, 3, QUIET, false},
    {"NumberOfFramesAbsent", [](const std::string& d) { return writeImageFile(d, "nof.dcm", 8, 6, 1, -1); }, 2,
     QUIET, false},
    {"OneFrame", [](const std::string& d) { return writeImageFile(d, "one.dcm", 8, 6, 1, 1); }, 2, QUIET, false},
    {"NumberOfFramesZero",
     [](const std::string& d) {
         return withElement(writeImageFile(d, "zero.dcm", 8, 6, 1, 1), 0x0028, 0x0008, gdcm::VR::IS, "0 ");
     },
     2, QUIET, false},
    {"NumberOfFramesNotANumber",
     [](const std::string& d) {
         return withElement(writeImageFile(d, "nan.dcm", 8, 6, 1, 1), 0x0028, 0x0008, gdcm::VR::IS, "abc ");
     },
     2, QUIET, false},
    {"SingleRow", [](const std::string& d) { return writeImageFile(d, "row.dcm", 8, 1, 4, 4); }, 1, QUIET, false},
    {"SingleColumn", [](const std::string& d) { return writeImageFile(d, "col.dcm", 1, 6, 4, 4); }, 1, QUIET, false},
    {"SinglePixel", [](const std::string& d) { return writeImageFile(d, "pix.dcm", 1, 1, 4, 4); }, 0, QUIET, false},
    {"RowsAndColumnsAbsent",
     [](const std::string& d) { return without(writeImageFile(d, "norc.dcm", 8, 6, 4, 4), {ROWS, COLUMNS}); }, 0,
     QUIET, false},
    {"RowsEmpty",
     [](const std::string& d) {
         // Empty Rows beside 8 columns is expected to give the same result as a single row, 1,
         // whereas removing both elements gives 0.
         return withElement(writeImageFile(d, "emptyrows.dcm", 8, 6, 4, 4), 0x0028, 0x0010, gdcm::VR::US, "");
     },
     1, QUIET, false},
    {"NotDicom", [](const std::string& d) { return writeTextFile(d, "notes.txt", "not a DICOM file\n"); }, 0,
     UNREADABLE, false},
    {"EmptyFile", [](const std::string& d) { return writeTextFile(d, "empty.dcm", ""); }, 0, UNREADABLE, false},
    {"Missing", [](const std::string& d) { return d + "/no-such-file.dcm"; }, 0, UNREADABLE, false},
    {"UnknownStorageClass", [](const std::string& d) { return writeUnknownStorageFile(d, "unknown.dcm"); }, 0,
     UNKNOWN_STORAGE, false},
    {"RealSingleFrame", [](const std::string&) { return sharedDataPath("single-frame-12bit.dcm"); }, 2, QUIET, true},
    {"RealEnhancedMultiFrame", [](const std::string&) { return sharedDataPath("sagittal-epi-enhanced.dcm"); }, 3,
     QUIET, true},
};

// One window serves all cases of the suite, so getImageDim is called on it again and again, and no
// case may rely on a freshly made window.
class ImageDimTest : public ::testing::TestWithParam<DimCase> {
protected:
    static void SetUpTestSuite() { window = new ImportProbe; }
    static void TearDownTestSuite() { destroyWindow(window); }
    static inline ImportProbe* window = nullptr;
};

TEST_P(ImageDimTest, DimensionsAndDiagnostics)
{
    // The shared data check stands before the call of c.file, because for those cases the function
    // looks up a path in the shared data folder.
    const DimCase& c = GetParam();
    if (c.sharedData)
        ORVO_REQUIRE_SHARED_DATA();
    const std::string path = c.file(makeScratchDir("image-dim-" + c.name));

    ::testing::internal::CaptureStdout();
    // Only this call lies between the start and the end of the capture. The file was written
    // before, so anything printed while making it cannot be taken for a diagnostic.
    const int dimensions = window->getImageDim(path);
    const std::string printed = ::testing::internal::GetCapturedStdout();

    EXPECT_EQ(dimensions, c.dimensions);
    EXPECT_EQ(printed, c.stdoutText);
}

// The case's own name replaces the running number in the test name, so a failure names the file
// kind at once.
INSTANTIATE_TEST_SUITE_P(Import, ImageDimTest, ::testing::ValuesIn(CASES),
                         [](const ::testing::TestParamInfo<DimCase>& info) { return info.param.name; });

}  // namespace
