// Import of folders as a user meets them: plain pixels read without a decoder
// (checked against GDCM's own decoding), slice spacing from the slice
// positions, several series in one folder, cancelling, packed 12-bit pixels.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gdcmAttribute.h>
#include <gdcmImageChangeTransferSyntax.h>
#include <gdcmImageReader.h>
#include <gdcmImageWriter.h>

#include "orvoEnhance.h"
#include "orvoMarks.h"
#include "syntheticDicom.h"
#include "test_import_support.h"
#include "testData.h"

using importtest::CaseNameOf;
using importtest::importPath;
using importtest::voxel;
using synthetic::SeriesOptions;

namespace {

namespace fs = std::filesystem;

// Returns the raw decoded bytes, or an empty vector if GDCM cannot read the file. Callers must
// check the size before they compare, since a comparison over zero bytes would pass.
std::vector<char> gdcmDecode(const std::string& path)
{
    gdcm::ImageReader reader;
    reader.SetFileName(path.c_str());
    if (!reader.Read())
        return {};
    // GetBuffer writes into memory the caller provides, so the vector has to have its full length
    // beforehand.
    std::vector<char> pixels(reader.GetImage().GetBufferLength());
    reader.GetImage().GetBuffer(pixels.data());
    return pixels;
}

// Every slot of `d` holds GDCM's decoding of the file of the same index.
void expectSlotsAsGdcmDecodes(const DCMDataType* d, const std::vector<std::string>& paths)
{
    // One index serves as file number and slot number, so `paths` must be in the order in which
    // the import stacks the slices.
    for (size_t z = 0; z < paths.size(); ++z) {
        const std::vector<char> expected = gdcmDecode(paths[z]);
        // A failed ASSERT leaves this helper but not the test that called it, which goes on with
        // its next statement.
        ASSERT_FALSE(expected.empty());
        // Checked before memcmp, so that the compare stays inside rawData. It also rules out extra
        // or missing slots, as the volume must be exactly one decoded slice per path.
        ASSERT_EQ(d->buffer_length, expected.size() * paths.size());
        EXPECT_EQ(std::memcmp(d->rawData + z * expected.size(), expected.data(), expected.size()), 0)
            << "slice " << z;
    }
}

// Replaces the file in place: the header comes from the file as read, the pixels from the
// converted image. False means that reading, converting or writing failed, so callers assert on
// the result.
bool rewriteWithSyntax(const std::string& path, gdcm::TransferSyntax::TSType syntax)
{
    gdcm::ImageReader reader;
    reader.SetFileName(path.c_str());
    if (!reader.Read())
        return false;
    gdcm::ImageChangeTransferSyntax change;
    change.SetTransferSyntax(syntax);
    change.SetInput(reader.GetImage());
    if (!change.Change())
        return false;
    gdcm::ImageWriter writer;
    writer.SetFile(reader.GetFile());
    writer.SetImage(change.GetOutput());
    writer.SetFileName(path.c_str());
    return writer.Write();
}

// =============================================================================
// Plain pixels: the words in the volume are those GDCM decodes, unused high
// bits and signs included
// =============================================================================

struct FormatCase {
    // Becomes part of the scratch folder's name and is the test's name as it stands, so it must be
    // unique and made of letters, digits or underscores, as GoogleTest requires.
    std::string name;
    // Given in this order in the case list: 16, 12, 11, 1 means 12 stored bits with bit 11 as the
    // highest in a 16-bit word, signed.
    unsigned short bitsAllocated, bitsStored, highBit, pixelRepresentation;
    bool implicitVR;
    // A slice whose word count is not a multiple of four ends in words the
    // reader's bit clearing takes one at a time.
    unsigned columns = 8, rows = 6;
};

class NativePixelsTest : public testing::TestWithParam<FormatCase> {};

// The expected voxels are decoded from the files on disk and not computed from the value function,
// so the test holds whatever the writer does with bits that do not fit the allocated width.
TEST_P(NativePixelsTest, EqualGdcmDecoding)
{
    const FormatCase& c = GetParam();
    SeriesOptions o;
    o.bitsAllocated = c.bitsAllocated;
    o.bitsStored = c.bitsStored;
    o.highBit = c.highBit;
    o.pixelRepresentation = c.pixelRepresentation;
    // The default 8 x 6 gives 48 words, a multiple of four; 7 x 5 gives 35, which is eight groups
    // of four and three words left over.
    o.columns = c.columns;
    o.rows = c.rows;
    // Every bit pattern of the allocated width, unused high bits included
    // (overlay bits, negative values).
    o.value = [](unsigned x, unsigned y, unsigned z) {
        // Unsigned arithmetic wraps, so large products are well defined. At (0,0,0) the low 16
        // bits are 0xF00F: for a format with 12 stored bits that is the value 0x00F with all four
        // bits above it set.
        return int64_t((x * 40503u + y * 9973u + z * 2654435761u) ^ 0xA5A5F00Fu);
    };
    const std::string dir = makeScratchDir("native-" + c.name);
    const std::vector<std::string> paths = synthetic::writeSliceSeries(dir, o);
    ASSERT_EQ(paths.size(), o.slices);
    if (c.implicitVR) {
        // Must come before the import and before the reference decoding, as both read the files
        // from disk.
        for (const std::string& p : paths)
            ASSERT_TRUE(rewriteWithSyntax(p, gdcm::TransferSyntax::ImplicitVRLittleEndian));
    }

    auto im = importPath(dir);
    const DCMDataType* d = im.data;
    ASSERT_EQ(d->dim[2], o.slices);
    expectSlotsAsGdcmDecodes(d, paths);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, NativePixelsTest,
    testing::Values(FormatCase{"Unsigned12Of16", 16, 12, 11, 0, false},
                    FormatCase{"Signed12Of16", 16, 12, 11, 1, false},
                    FormatCase{"Signed10Of16", 16, 10, 9, 1, false},
                    FormatCase{"Unsigned16", 16, 16, 15, 0, false},
                    FormatCase{"Signed16", 16, 16, 15, 1, false},
                    FormatCase{"Eight", 8, 8, 7, 0, false},
                    FormatCase{"ThirtyTwo", 32, 32, 31, 0, false},
                    FormatCase{"Unsigned12Of16ImplicitVR", 16, 12, 11, 0, true},
                    FormatCase{"HighBitBelowTop", 16, 12, 10, 0, false},
                    FormatCase{"Unsigned12Of16OddSize", 16, 12, 11, 0, false, 7, 5},
                    FormatCase{"Signed10Of16OddSize", 16, 10, 9, 1, false, 7, 5}),
    [](const testing::TestParamInfo<FormatCase>& info) { return info.param.name; });

// =============================================================================
// Slice spacing from Image Position (Patient)
// =============================================================================

struct SpacingCase {
    std::string name;
    // Differs from the expected spacing in all cases but Duplicate, so a volume that took Slice
    // Thickness instead of the positions would fail there.
    double thickness;
    std::vector<double> offsets;  // slice centres along the normal, mm, in file order
    // Must be perpendicular unit vectors: their cross product is then a unit normal, and the
    // offsets along it are true millimetres.
    double rowDirection[3], columnDirection[3];
    float spacing;
    // Tells uneven distances from small deviations: 3.25 to 3.35 mm around a median of 3.3 counts
    // as regular, 1.2 to 2.4 mm around 1.2 does not.
    bool irregular;
    // Neighbouring slices at the same position: offsets 0, 2, 2, 4, 6 have distances 2, 0, 2, 2,
    // which is one duplicate and a minimum of 0.
    size_t duplicates;
    float minimum, maximum;
};

// The expected spacing is the median and not the mean. MissingSlice has distances 1.2, 1.2, 2.4,
// 1.2: median 1.2, mean 1.5. SmallJitterIsRegular has 3.3, 3.3, 3.35, 3.25: median 3.3.
std::vector<SpacingCase> spacingCases()
{
    // Makes the row direction (s, s, 0) of the oblique case a unit vector.
    const double s = 1 / std::sqrt(2.0);
    return {
        {"GapOfAFifth", 1.0, {0, 1.2, 2.4, 3.6}, {1, 0, 0}, {0, 1, 0}, 1.2f, false, 0, 1.2f, 1.2f},
        {"MissingSlice", 1.0, {0, 1.2, 2.4, 4.8, 6.0}, {1, 0, 0}, {0, 1, 0}, 1.2f, true, 0, 1.2f, 2.4f},
        {"Duplicate", 2.0, {0, 2, 2, 4, 6}, {1, 0, 0}, {0, 1, 0}, 2.0f, true, 1, 0.0f, 2.0f},
        {"DescendingOblique", 1.0, {6, 4.5, 3, 1.5, 0}, {s, s, 0}, {0, 0, -1}, 1.5f, false, 0, 1.5f, 1.5f},
        {"SmallJitterIsRegular", 3.0, {0, 3.3, 6.6, 9.95, 13.2}, {1, 0, 0}, {0, 1, 0}, 3.3f, false, 0, 3.25f,
         3.35f},
    };
}

class SliceSpacingTest : public testing::TestWithParam<SpacingCase> {};

TEST_P(SliceSpacingTest, MedianDistanceAlongNormal)
{
    const SpacingCase& c = GetParam();
    SeriesOptions o;
    o.slices = static_cast<unsigned>(c.offsets.size());
    o.sliceThickness = c.thickness;
    // Row direction cross column direction. For rows (1,0,0) and columns (0,1,0) it is (0,0,1);
    // for the oblique case it is (-s, s, 0), and the falling offsets then run against the normal
    // from file to file.
    double normal[3] = {c.rowDirection[1] * c.columnDirection[2] - c.rowDirection[2] * c.columnDirection[1],
                        c.rowDirection[2] * c.columnDirection[0] - c.rowDirection[0] * c.columnDirection[2],
                        c.rowDirection[0] * c.columnDirection[1] - c.rowDirection[1] * c.columnDirection[0]};
    // The normal is captured by value, the case by reference; GetParam's object outlives the
    // options, which end with this test.
    o.plane = [&c, normal](unsigned z) {
        synthetic::SlicePlane p;
        for (int i = 0; i < 3; ++i) {
            // The shift of 10 mm is the same for all slices and so leaves the distances alone:
            // offsets 0 and 1.2 along +z become z = 10 and 11.2.
            p.position[i] = 10 + c.offsets[z] * normal[i];
            p.row[i] = c.rowDirection[i];
            p.column[i] = c.columnDirection[i];
        }
        return p;
    };
    const std::string dir = makeScratchDir("spacing-" + c.name);
    // A file that was not written would change the distances, so the test stops here rather than
    // report a wrong spacing.
    ASSERT_EQ(synthetic::writeSliceSeries(dir, o).size(), o.slices);

    auto im = importPath(dir);
    const SliceSpacing& s = im.import->getSliceSpacing();
    EXPECT_NEAR(im.data->space[2], c.spacing, 1e-4f);
    EXPECT_EQ(s.source, SliceSpacing::Positions);
    EXPECT_EQ(s.irregular, c.irregular);
    EXPECT_EQ(s.duplicates, c.duplicates);
    EXPECT_NEAR(s.minimum, c.minimum, 1e-4f);
    EXPECT_NEAR(s.maximum, c.maximum, 1e-4f);
    // Together with the check of space[2] this ties the volume's slice spacing to the reported
    // median.
    EXPECT_NEAR(s.median, c.spacing, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Series, SliceSpacingTest, testing::ValuesIn(spacingCases()),
                         [](const testing::TestParamInfo<SpacingCase>& info) { return info.param.name; });

// Without a second position, Spacing Between Slices, then Slice Thickness.
TEST(SliceSpacingFallback, BetweenSlicesThenThickness)
{
    SeriesOptions o;
    o.slices = 1;
    o.sliceThickness = 2.5;
    const std::string dir = makeScratchDir("spacing-fallback");
    const std::vector<std::string> paths = synthetic::writeSliceSeries(dir, o);
    ASSERT_EQ(paths.size(), 1u);
    {
        // The scope ends this import before the file it read is edited below.
        auto im = importPath(paths[0]);
        EXPECT_NEAR(im.data->space[2], 2.5f, 1e-5f);
        EXPECT_EQ(im.import->getSliceSpacing().source, SliceSpacing::SliceThickness);
    }
    // Replace also inserts an element that is not there yet. Slice Thickness stays at 2.5 in the
    // file, so a result of 3.0 shows which of the two values goes first.
    ASSERT_TRUE(synthetic::editDicomFile(paths[0], [](gdcm::DataSet& ds) {
        gdcm::Attribute<0x0018, 0x0088> between = {3.0};  // Spacing Between Slices
        ds.Replace(between.GetAsDataElement());
    }));
    // The same slice is imported once as a file and once as a folder; both ways must choose the
    // same source.
    for (const std::string& path : {paths[0], dir}) {
        auto im = importPath(path);
        EXPECT_NEAR(im.data->space[2], 3.0f, 1e-5f) << path;
        EXPECT_EQ(im.import->getSliceSpacing().source, SliceSpacing::SpacingBetweenSlices) << path;
    }
}

// =============================================================================
// Several series in one folder
// =============================================================================

SeriesOptions seriesNumbered(int number, unsigned columns, unsigned slices, const std::string& uid)
{
    SeriesOptions o;
    o.seriesNumber = number;
    o.seriesUID = uid;
    o.seriesDescription = "series " + std::to_string(number);
    o.columns = columns;
    o.slices = slices;
    // Keeps the files of two series apart when both are written to one folder.
    o.filePrefix = "s" + std::to_string(number) + "_";
    // The series number sets the thousands: at (1,2,3) the function gives 7321 for series 7 and
    // 3321 for series 3, so a slice taken from the wrong series shows in the voxels.
    o.value = [number](unsigned x, unsigned y, unsigned z) { return int64_t(number * 1000 + x + 10 * y + 100 * z); };
    return o;
}

// Series 7 is written first and yet has to come second in the scan. Importing each one by its
// index is compared with importing a folder that holds that series alone.
TEST(SeveralSeries, ScanGroupsByUidAndEachImportsAlone)
{
    const SeriesOptions a = seriesNumbered(7, 8, 5, "1.2.3.7");
    const SeriesOptions b = seriesNumbered(3, 10, 3, "1.2.3.3");
    const std::string both = makeScratchDir("several-both");
    ASSERT_EQ(synthetic::writeSliceSeries(both, a).size(), 5u);
    ASSERT_EQ(synthetic::writeSliceSeries(both, b).size(), 3u);
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // scan.
    std::ofstream(both + "/readme.txt") << "exported study\n";

    // GoogleTest allows one capture of stderr at a time, so each one has to be ended by
    // GetCapturedStderr before the next starts.
    testing::internal::CaptureStderr();
    const DicomFolder folder = scanDICOMDirectory(both);
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find("readme.txt cannot be read as DICOM; skipped"), std::string::npos) << errors;
    ASSERT_EQ(folder.series.size(), 2u);
    // Ordered by Series Number.
    EXPECT_EQ(folder.series[0].number, 3);
    EXPECT_EQ(folder.series[0].files.size(), 3u);
    EXPECT_EQ(folder.series[0].columns, 10u);
    EXPECT_EQ(folder.series[0].description, "series 3");
    EXPECT_EQ(folder.series[1].number, 7);
    EXPECT_EQ(folder.series[1].files.size(), 5u);
    EXPECT_EQ(folder.series[1].rows, 6u);

    for (size_t k = 0; k < 2; ++k) {
        // Index 0 is series 3, written from `b`, because the scan sorts by number and not by the
        // order of writing.
        const SeriesOptions& o = k == 0 ? b : a;
        const std::string alone = makeScratchDir("several-alone-" + std::to_string(k));
        ASSERT_EQ(synthetic::writeSliceSeries(alone, o).size(), o.slices);
        Import chosen(folder, k);
        auto reference = importPath(alone);
        const DCMDataType* d = chosen.getDataStruct();
        ASSERT_EQ(d->dim[0], reference.data->dim[0]);
        ASSERT_EQ(d->dim[2], o.slices);
        // Equal lengths are needed before memcmp, which reads that many bytes from both volumes.
        ASSERT_EQ(d->buffer_length, reference.data->buffer_length);
        EXPECT_EQ(std::memcmp(d->rawData, reference.data->rawData, d->buffer_length), 0) << "series " << k;
        EXPECT_EQ(d->series_description, reference.data->series_description);
    }
}

// =============================================================================
// Progress and cancelling
// =============================================================================

// An import of the folder's one series, with the file counts its progress reported.
struct ReportedImport {
    std::vector<size_t> seen;
    std::unique_ptr<Import> import;
};

ReportedImport importReporting(const DicomFolder& folder, size_t total)
{
    ReportedImport r;
    // The callback refers to the local `r`, so the reports must arrive while the constructor runs.
    // Returning true lets the import go on.
    r.import = std::make_unique<Import>(folder, 0, [&r, total](size_t done, size_t all) {
        EXPECT_EQ(all, total);
        r.seen.push_back(done);
        return true;
    });
    return r;
}

// A cancel once `stopAt` files are read leaves no volume.
void expectCancelLeavesNothing(const DicomFolder& folder, size_t stopAt)
{
    testing::internal::CaptureStderr();
    // With stopAt 3, reports of 1 and 2 files return true and go on; 3 returns false and cancels.
    // A count that jumps past stopAt cancels as well.
    Import cancelled(folder, 0, [stopAt](size_t done, size_t) { return done < stopAt; });
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(cancelled.wasCancelled());
    importtest::expectEmptyRecord(cancelled.getDataStruct());
}

TEST(ImportProgressTest, CountsFilesAndCancelLeavesNothing)
{
    SeriesOptions o;
    o.slices = 6;
    const std::string dir = makeScratchDir("progress");
    ASSERT_EQ(synthetic::writeSliceSeries(dir, o).size(), 6u);
    const DicomFolder folder = scanDICOMDirectory(dir);
    ASSERT_EQ(folder.series.size(), 1u);

    const ReportedImport whole = importReporting(folder, 6);
    // A small series reports after each file. The test with two readers below asks for less:
    // counts that never fall and end at the total.
    EXPECT_EQ(whole.seen, (std::vector<size_t>{1, 2, 3, 4, 5, 6}));
    EXPECT_FALSE(whole.import->wasCancelled());
    EXPECT_EQ(whole.import->getDataStruct()->dim[2], 6u);
    expectCancelLeavesNothing(folder, 3);
}

// A series large enough to be read by two threads, with files only the
// decoder reads scattered through it (the helper leaves those to the first
// thread): every slice lands in its own slot, the word counts cover every
// voxel once, the progress reaches the whole and a cancel midway leaves nothing.
TEST(ImportProgressTest, TwoReadersPlaceEverySliceAndCancel)
{
    SeriesOptions o;
    o.columns = 512;
    o.rows = 512;
    o.slices = 40;  // 20 MiB of voxels
    // The slice term z * 101 reaches 3939 at z = 39, below 4096, so no two slices agree at any
    // pixel position and a slice in the wrong slot cannot pass.
    o.value = [](unsigned x, unsigned y, unsigned z) { return int64_t((x * 7 + y * 3 + z * 101) & 0xFFF); };
    const std::string dir = makeScratchDir("two-readers");
    const std::vector<std::string> paths = synthetic::writeSliceSeries(dir, o);
    ASSERT_EQ(paths.size(), o.slices);
    // Done before the folder is scanned, so that scan and import both meet the compressed files.
    // RLE is lossless: the voxels stay the same and only the way they are read changes.
    for (unsigned z : {1u, 17u, 30u, 38u})
        ASSERT_TRUE(rewriteWithSyntax(paths[z], gdcm::TransferSyntax::RLELossless));
    const DicomFolder folder = scanDICOMDirectory(dir);
    ASSERT_EQ(folder.series.size(), 1u);

    const ReportedImport whole = importReporting(folder, 40);
    // Guards the call of back() below, which is undefined on an empty vector.
    ASSERT_FALSE(whole.seen.empty());
    EXPECT_TRUE(std::is_sorted(whole.seen.begin(), whole.seen.end()));
    EXPECT_EQ(whole.seen.back(), 40u);
    const DCMDataType* d = whole.import->getDataStruct();
    ASSERT_EQ(d->dim[2], o.slices);
    expectSlotsAsGdcmDecodes(d, paths);
    // An independent count from the finished volume, one entry for each possible 16-bit word. A
    // slice counted twice or left out by either reader would make the two vectors differ.
    std::vector<UINT32> counts(65536, 0);
    for (size_t i = 0; i < d->buffer_length / 2; ++i)
        ++counts[importtest::element(d, i)];
    EXPECT_EQ(whole.import->getWordCounts(), counts);
    expectCancelLeavesNothing(folder, 10);
}

// =============================================================================
// Packed 12-bit pixels
// =============================================================================

// Two 12-bit pixels in three bytes, as DICOM packs them.
std::vector<char> packTwelve(const std::vector<uint16_t>& values)
{
    // Takes an even number of values, as an unpaired last one is not written. The test passes 48
    // and gets 72 bytes.
    std::vector<char> out;
    for (size_t i = 0; i + 1 < values.size(); i += 2) {
        const uint16_t a = values[i] & 0xFFF, b = values[i + 1] & 0xFFF;
        out.push_back(static_cast<char>(a & 0xFF));
        // The middle byte holds the high four bits of the first value below the low four of the
        // second: 0xABC and 0x123 become BC 3A 12.
        out.push_back(static_cast<char>(((a >> 8) & 0x0F) | ((b & 0x0F) << 4)));
        out.push_back(static_cast<char>(b >> 4));
    }
    return out;
}

TEST(PackedTwelveBits, DecodedToSixteenBitWordsWithFullRange)
{
    SeriesOptions o;  // 8 x 6 x 4
    const std::string dir = makeScratchDir("packed12");
    const std::vector<std::string> paths = synthetic::writeSliceSeries(dir, o);
    ASSERT_EQ(paths.size(), 4u);
    for (unsigned z = 0; z < 4; ++z) {
        std::vector<uint16_t> values;
        // 8 x 6 pixels per slice. In slice 0 the values run from 0 to 3995 in steps of 85; in
        // slice 1 the last one, 4995, wraps to 899.
        for (unsigned i = 0; i < 48; ++i)
            values.push_back(static_cast<uint16_t>((i * 85 + z * 1000) % 4096));
        const std::vector<char> packed = packTwelve(values);
        ASSERT_TRUE(synthetic::editDicomFile(paths[z], [&packed](gdcm::DataSet& ds) {
            // Allocation and pixel data have to change together, as the length of the data must
            // fit 48 pixels of 12 bits.
            ds.Replace(gdcm::Attribute<0x0028, 0x0100>{12}.GetAsDataElement());  // Bits Allocated
            gdcm::DataElement pixels(gdcm::Tag(0x7fe0, 0x0010));               // Pixel Data
            pixels.SetVR(gdcm::VR::OB);
            pixels.SetByteValue(packed.data(), static_cast<uint32_t>(packed.size()));
            ds.Replace(pixels);
        }));
    }
    auto im = importPath(dir);
    DCMDataType* d = im.data;
    ASSERT_EQ(d->dim[2], 4u);
    ASSERT_EQ(d->dtype, DATRAW_USHORT);
    EXPECT_EQ(d->bits_allocated, 16u);
    EXPECT_EQ(d->bits_stored, 12u);
    for (unsigned z = 0; z < 4; ++z) {
        const std::vector<char> expected = gdcmDecode(paths[z]);
        // 48 pixels widened to two bytes each.
        ASSERT_EQ(expected.size(), 96u);
        EXPECT_EQ(std::memcmp(d->rawData + z * 96, expected.data(), 96), 0) << "slice " << z;
        // Compares with the values that were packed, so it does not depend on GDCM's decoding as
        // the check above does. Pixel 3 of the first row is 255 in slice 0 and 3255 in slice 3.
        EXPECT_EQ(voxel(d, 3, 0, z), (3u * 85 + z * 1000) % 4096) << "slice " << z;
    }
    // The enhancement sees whole words: far more than the 16 levels a byte
    // step would leave of 12 bits.
    Enhance enhance(d);
    // Read from the record handed to Enhance, whose voxels are changed in place. With 4 x 48
    // voxels there can be 192 levels at most.
    std::set<uint64_t> levels;
    for (size_t i = 0; i < d->buffer_length / 2; ++i)
        levels.insert(importtest::element(d, i));
    EXPECT_GT(levels.size(), 100u);
}

// =============================================================================
// The words counted while a folder is read spare the enhancement a pass and
// change nothing in its result
// =============================================================================

class CountedEnhancementTest : public testing::TestWithParam<std::string> {};

TEST_P(CountedEnhancementTest, SameVoxelsAsCountingItself)
{
    std::string dir;
    if (GetParam() == "synthetic-flipped") {
        // Row and slice directions negative: the slices are turned as read.
        SeriesOptions o;
        o.rowDirection[0] = -1;
        o.sliceStep[2] = -1.5;
        dir = makeScratchDir("counted-flipped");
        ASSERT_EQ(synthetic::writeSliceSeries(dir, o).size(), o.slices);
    } else {
        // Asked for in this branch alone, so the synthetic case does not depend on the shared
        // data.
        ORVO_REQUIRE_SHARED_DATA();
        dir = sharedDataPath(GetParam());
    }
    // Two separate imports of the same folder, because each enhancement overwrites the voxels of
    // the record it gets.
    auto counted = importPath(dir);
    auto plain = importPath(dir);
    const std::vector<UINT32>& counts = counted.import->getWordCounts();
    ASSERT_EQ(counts.size(), 65536u);
    uint64_t total = 0;
    for (UINT32 c : counts)
        total += c;
    // Each 16-bit word of the volume is counted once, so the counts add up to half the length in
    // bytes.
    EXPECT_EQ(total, counted.data->buffer_length / 2);
    Enhance withCounts(counted.data, counts);
    Enhance withoutCounts(plain.data);
    ASSERT_EQ(counted.data->buffer_length, plain.data->buffer_length);
    EXPECT_EQ(std::memcmp(counted.data->rawData, plain.data->rawData, plain.data->buffer_length), 0);
}

INSTANTIATE_TEST_SUITE_P(Series, CountedEnhancementTest,
                         testing::Values("synthetic-flipped", "sagittal-t1-mprage", "axial-fieldmap",
                                         "sagittal-epi-classic"),
                         [](const testing::TestParamInfo<std::string>& info) {
                             // The parameters contain hyphens, which GoogleTest does not accept in
                             // test names.
                             return importtest::asTestName(info.param);
                         });

}  // namespace

// =============================================================================
// Millimetres across slices: a measurement between two points ten slices apart
// =============================================================================

namespace {

struct AcrossCase {
    std::string name;    // a real series, or "synthetic-gap" (1 mm thick, 1.2 mm apart)
    // Ten times the distance between slice centres: 1.2 mm gives 12. Measuring by the 1 mm
    // thickness would give 10 for the synthetic series.
    float tenSlicesMm;   // what ten slices apart measure in the patient
};

class MeasureAcrossSlicesTest : public testing::TestWithParam<AcrossCase> {};

TEST_P(MeasureAcrossSlicesTest, TenSlicesApart)
{
    const AcrossCase& c = GetParam();
    std::string path;
    if (c.name == "synthetic-gap") {
        SeriesOptions o;
        o.slices = 12;
        o.sliceThickness = 1.0;
        o.sliceStep[2] = 1.2;
        path = makeScratchDir("across-gap");
        ASSERT_EQ(synthetic::writeSliceSeries(path, o).size(), 12u);
    } else {
        ORVO_REQUIRE_SHARED_DATA();
        path = sharedDataPath(c.name);
    }
    auto im = importPath(path);
    const DCMDataType* d = im.data;
    // Slice 10 is the eleventh, so a shorter series could not hold the second point.
    ASSERT_GE(d->dim[2], 11u);
    // Two points at voxel centres of slices 0 and 10, same row and column.
    Point3D a, b;
    // Coordinates are fractions of the volume's extent. Equal vx and vy leave the distance to the
    // slice direction alone.
    a.vx = b.vx = 0.5f;
    a.vy = b.vy = 0.5f;
    // The centre of slice k lies at (k + 0.5) / dim[2]. With 12 slices the points are at 0.0417
    // and 0.875; the difference of 0.8333 times 12 slices times 1.2 mm is 12 mm.
    a.vz = 0.5f / d->dim[2];
    b.vz = 10.5f / d->dim[2];
    EXPECT_NEAR(measureDistanceMm(a, b, d->dim, d->space), c.tenSlicesMm, 1e-2f);
}

INSTANTIATE_TEST_SUITE_P(Series, MeasureAcrossSlicesTest,
                         testing::Values(AcrossCase{"synthetic-gap", 12.0f},
                                         AcrossCase{"axial-fieldmap-full", 36.0f},
                                         AcrossCase{"sagittal-epi-classic", 22.0f}),
                         CaseNameOf());

}  // namespace
