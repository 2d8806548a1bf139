// Import of synthetic series with exactly known geometry and voxels: header
// fields, slice order, and the reorientation flips voxel for voxel.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gdcmImageChangeTransferSyntax.h>
#include <gdcmImageReader.h>
#include <gdcmImageWriter.h>

#include "syntheticDicom.h"
#include "test_import_support.h"
#include "testData.h"

using importtest::importPath;
using importtest::voxel;
using synthetic::SeriesOptions;

namespace {

const float kCosineTolerance = 1e-6f;
const float kMmTolerance = 1e-5f;

// =============================================================================
// Reorientation
// =============================================================================

struct FlipCase {
    std::string name;
    std::function<void(SeriesOptions&)> setUp;
    bool flipX, flipY, flipZ;          // expected voxel reversals
    float orientation[3][3];           // expected stored rows: row dir, column dir, normal
};

void unit(double v[3])
{
    const double n = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    for (int i = 0; i < 3; ++i)
        v[i] /= n;
}

void directions(SeriesOptions& o, std::vector<double> row, std::vector<double> column,
                std::vector<double> step)
{
    for (int i = 0; i < 3; ++i) {
        o.rowDirection[i] = row[i];
        o.columnDirection[i] = column[i];
        o.sliceStep[i] = step[i];
    }
}

// (-0.9, 0.1, 0.3) normalised: GDCM hands the importer unit direction cosines.
const double kObliqueNorm = std::sqrt(0.91);
const float kOx = float(0.9 / kObliqueNorm), kOy = float(0.1 / kObliqueNorm), kOz = float(0.3 / kObliqueNorm);

std::vector<FlipCase> flipCases()
{
    const float s = float(1 / std::sqrt(2.0));
    return {
        {"AxialNotFlipped",
         [](SeriesOptions& o) { directions(o, {1, 0, 0}, {0, 1, 0}, {0, 0, 2}); },
         false, false, false, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}},
        {"CoronalColumnDown",
         [](SeriesOptions& o) { directions(o, {1, 0, 0}, {0, 0, -1}, {0, 1, 0}); },
         false, true, true, {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}}},
        {"SagittalRowAndColumnNegative",
         [](SeriesOptions& o) { directions(o, {0, -1, 0}, {0, 0, -1}, {1, 0, 0}); },
         true, true, false, {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}},
        {"TransposedAxialNormalDown",
         [](SeriesOptions& o) { directions(o, {0, 1, 0}, {1, 0, 0}, {0, 0, 1}); },
         false, false, true, {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}}},
        {"ObliqueRowMostlyNegativeX",
         [](SeriesOptions& o) {
             double row[3] = {-0.9, 0.1, 0.3};
             double column[3] = {0.1, 0.9, 0};
             unit(row);
             unit(column);
             directions(o, {row[0], row[1], row[2]}, {column[0], column[1], column[2]}, {0, 0, 1});
         },
         true, false, false,
         // normal = row x column of the normalised, sign-corrected rows
         {{kOx, kOy, kOz}, {float(0.1 / std::sqrt(0.82)), float(0.9 / std::sqrt(0.82)), 0}, {0, 0, 0}}},
        // |x| == |y| > |z|: the tie falls to z, which is 0 and not negative, so
        // nothing flips although x and y are both negative.
        {"TieBetweenXAndYFallsToZ",
         [](SeriesOptions& o) {
             const double h = 1 / std::sqrt(2.0);
             directions(o, {-h, -h, 0}, {0, 0, 1}, {0, 0, 1});
         },
         false, false, false, {{-s, -s, 0}, {0, 0, 1}, {-s, s, 0}}},
        {"ThirtyTwoBitKeptInPlace",
         [](SeriesOptions& o) {
             directions(o, {1, 0, 0}, {0, 0, -1}, {0, 1, 0});
             o.bitsAllocated = 32;
             o.bitsStored = 32;
             o.highBit = 31;
         },
         false, false, false, {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}}},
        {"EightBitFlipsLikeSixteen",
         [](SeriesOptions& o) {
             directions(o, {-1, 0, 0}, {0, -1, 0}, {0, 0, 1});
             o.bitsAllocated = 8;
             o.bitsStored = 8;
             o.highBit = 7;
         },
         true, true, false, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}},
        {"SignedSixteenBitFlips",
         [](SeriesOptions& o) {
             directions(o, {1, 0, 0}, {0, 0, -1}, {0, 1, 0});
             o.pixelRepresentation = 1;
             o.bitsStored = 16;  // no bits above High Bit for GDCM to mask
             o.highBit = 15;
             o.value = [](unsigned x, unsigned y, unsigned z) {
                 return int64_t(x) - 3 * int64_t(y) + 17 * int64_t(z) - 20;
             };
         },
         false, true, true, {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}}},
    };
}

class ReorientTest : public testing::TestWithParam<FlipCase> {};

TEST_P(ReorientTest, Voxels)
{
    const FlipCase& c = GetParam();
    SeriesOptions o;
    o.columns = 7;  // odd sizes keep a middle row/column/slice in place
    o.rows = 5;
    o.slices = 3;
    c.setUp(o);
    const std::string dir = makeScratchDir("reorient-" + c.name);
    ASSERT_EQ(synthetic::writeSliceSeries(dir, o).size(), o.slices);

    auto im = importPath(dir);
    const DCMDataType* d = im.data;
    ASSERT_EQ(d->dim[0], o.columns);
    ASSERT_EQ(d->dim[1], o.rows);
    ASSERT_EQ(d->dim[2], o.slices);
    for (unsigned z = 0; z < o.slices; ++z)
        for (unsigned y = 0; y < o.rows; ++y)
            for (unsigned x = 0; x < o.columns; ++x) {
                const unsigned sx = c.flipX ? o.columns - 1 - x : x;
                const unsigned sy = c.flipY ? o.rows - 1 - y : y;
                const unsigned sz = c.flipZ ? o.slices - 1 - z : z;
                ASSERT_EQ(voxel(d, x, y, z), synthetic::storedValue(o, sx, sy, sz))
                    << "voxel (" << x << ", " << y << ", " << z << ")";
            }

    // A case that leaves the normal all zero expects the plain cross product of
    // its two expected directions.
    float expected[3][3];
    std::copy(&c.orientation[0][0], &c.orientation[0][0] + 9, &expected[0][0]);
    if (expected[2][0] == 0 && expected[2][1] == 0 && expected[2][2] == 0) {
        const float* a = expected[0];
        const float* b = expected[1];
        expected[2][0] = a[1] * b[2] - a[2] * b[1];
        expected[2][1] = a[2] * b[0] - a[0] * b[2];
        expected[2][2] = a[0] * b[1] - a[1] * b[0];
    }
    for (int r = 0; r < 3; ++r)
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(d->orientation[r][i], expected[r][i], kCosineTolerance)
                << "orientation row " << r << " component " << i;
}

INSTANTIATE_TEST_SUITE_P(Flips, ReorientTest, testing::ValuesIn(flipCases()),
                         [](const testing::TestParamInfo<FlipCase>& info) { return info.param.name; });

// =============================================================================
// Header fields
// =============================================================================

struct HeaderCase {
    std::string name;
    std::function<void(SeriesOptions&)> setUp;
    bool multiFrame;                   // one file holding every slice
    UINT32 dim[3];
    float space[3];
    float slope, intercept;
    UINT32 bufferLength;               // bytes
};

std::vector<HeaderCase> headerCases()
{
    // Default series: 8 x 6 x 4, 16-bit, spacing 1 mm, Slice Location present.
    // Slice centres lie 1 mm apart whatever the thickness, so a series of
    // slice files has 1 mm between slices; the thickness counts only where
    // no positions tell (one multi-frame file without per-frame positions).
    const UINT32 slice16 = 8 * 6 * 2;
    return {
        {"SliceLocationGivesFileCount", [](SeriesOptions&) {}, false,
         {8, 6, 4}, {1, 1, 1}, 1, 0, 4 * slice16},
        {"NumberOfFramesOneInDirectory",
         [](SeriesOptions& o) { o.numberOfFramesPresent = true; }, false,
         {8, 6, 1}, {1, 1, 1}, 1, 0, 4 * slice16},
        {"NeitherFramesNorLocation",
         [](SeriesOptions& o) { o.sliceLocationPresent = false; }, false,
         {8, 6, 0}, {1, 1, 1}, 1, 0, 4 * slice16},
        {"TopLevelRescaleIgnored",
         [](SeriesOptions& o) {
             o.topLevelRescale = true;
             o.intercept = -1024;
             o.slope = 2.5;
         },
         false, {8, 6, 4}, {1, 1, 1}, 1, 0, 4 * slice16},
        {"NonSquareColumnSpacingFirst",
         [](SeriesOptions& o) {
             o.columns = 256;
             o.rows = 192;
             o.slices = 2;
             o.pixelSpacing[0] = 0.8;  // between rows
             o.pixelSpacing[1] = 0.6;  // between columns
             o.sliceThickness = 1.5;
         },
         false, {256, 192, 2}, {0.6f, 0.8f, 1}, 1, 0, 2 * 256 * 192 * 2},
        {"SharedGroupSpacingWithoutTopLevel",
         [](SeriesOptions& o) {
             o.pixelSpacingPresent = false;
             o.shared.spacing = true;
             o.shared.pixelSpacing[0] = 0.7;
             o.shared.pixelSpacing[1] = 0.5;
             o.shared.sliceThickness = 2.5;
         },
         false, {8, 6, 4}, {0.5f, 0.7f, 1}, 1, 0, 4 * slice16},
        {"TopLevelSpacingBeatsGroups",
         [](SeriesOptions& o) {
             o.pixelSpacing[0] = 1.25;
             o.pixelSpacing[1] = 1.5;
             o.sliceThickness = 3;
             o.shared.spacing = true;
             o.shared.pixelSpacing[0] = 0.7;
             o.shared.pixelSpacing[1] = 0.5;
         },
         false, {8, 6, 4}, {1.5f, 1.25f, 1}, 1, 0, 4 * slice16},
        {"TopLevelPixelSpacingWithoutThicknessKeepsGroup",
         [](SeriesOptions& o) {
             o.sliceThicknessPresent = false;
             o.perFrame.spacing = true;
             o.perFrame.pixelSpacing[0] = 0.7;
             o.perFrame.pixelSpacing[1] = 0.5;
             o.perFrame.sliceThickness = 2.5;
         },
         false, {8, 6, 4}, {0.5f, 0.7f, 1}, 1, 0, 4 * slice16},
        {"SharedPixelSpacingAloneThenPerFrame",
         [](SeriesOptions& o) {
             o.pixelSpacingPresent = false;
             o.shared.spacing = true;
             o.shared.sliceThicknessPresent = false;
             o.shared.pixelSpacing[0] = 0.3;
             o.shared.pixelSpacing[1] = 0.4;
             o.perFrame.spacing = true;
             o.perFrame.pixelSpacing[0] = 0.7;
             o.perFrame.pixelSpacing[1] = 0.5;
             o.perFrame.sliceThickness = 2.5;
         },
         false, {8, 6, 4}, {0.5f, 0.7f, 1}, 1, 0, 4 * slice16},
        {"SharedPixelSpacingAloneIsKept",
         [](SeriesOptions& o) {
             o.pixelSpacingPresent = false;
             o.sliceThicknessPresent = false;
             o.shared.spacing = true;
             o.shared.sliceThicknessPresent = false;
             o.shared.pixelSpacing[0] = 0.3;
             o.shared.pixelSpacing[1] = 0.4;
         },
         false, {8, 6, 4}, {0.4f, 0.3f, 1}, 1, 0, 4 * slice16},
        {"SharedGroupRescale",
         [](SeriesOptions& o) {
             o.shared.rescale = true;
             o.shared.intercept = -7.5;
             o.shared.slope = 0.25;
             o.perFrame.rescale = true;
             o.perFrame.intercept = 100;
             o.perFrame.slope = 3;
         },
         false, {8, 6, 4}, {1, 1, 1}, 0.25f, -7.5f, 4 * slice16},
        {"PerFrameGroupRescale",
         [](SeriesOptions& o) {
             o.perFrame.rescale = true;
             o.perFrame.intercept = 100;
             o.perFrame.slope = 3;
         },
         false, {8, 6, 4}, {1, 1, 1}, 3, 100, 4 * slice16},
        {"InterceptWithoutSlopeFallsBackToIdentity",
         [](SeriesOptions& o) {
             o.shared.rescale = true;
             o.shared.slopePresent = false;
             o.shared.intercept = 55;
         },
         false, {8, 6, 4}, {1, 1, 1}, 1, 0, 4 * slice16},
        {"EightBit",
         [](SeriesOptions& o) {
             o.bitsAllocated = 8;
             o.bitsStored = 8;
             o.highBit = 7;
         },
         false, {8, 6, 4}, {1, 1, 1}, 1, 0, 4 * 8 * 6},
        {"MultiFrameFile",
         [](SeriesOptions& o) {
             o.numberOfFramesPresent = true;
             o.sliceLocationPresent = false;
             o.shared.spacing = true;
             o.shared.pixelSpacing[0] = 0.7;
             o.shared.pixelSpacing[1] = 0.5;
             o.shared.sliceThickness = 2.5;
             o.pixelSpacingPresent = false;
         },
         true, {8, 6, 4}, {0.5f, 0.7f, 2.5f}, 1, 0, 4 * slice16},
    };
}

class HeaderTest : public testing::TestWithParam<HeaderCase> {};

TEST_P(HeaderTest, Fields)
{
    const HeaderCase& c = GetParam();
    SeriesOptions o;
    o.patientName = "Header^Case";
    o.seriesDescription = "header case";
    c.setUp(o);
    const std::string dir = makeScratchDir("header-" + c.name);
    std::string path = dir;
    if (c.multiFrame) {
        path = dir + "/multi.dcm";
        ASSERT_TRUE(synthetic::writeMultiFrameFile(path, o));
    } else {
        ASSERT_EQ(synthetic::writeSliceSeries(dir, o).size(), o.slices);
    }

    auto im = importPath(path);
    const DCMDataType* d = im.data;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(d->dim[i], c.dim[i]) << "dim " << i;
        EXPECT_NEAR(d->space[i], c.space[i], kMmTolerance) << "space " << i;
    }
    EXPECT_EQ(d->slope, c.slope);
    EXPECT_EQ(d->intercept, c.intercept);
    EXPECT_EQ(d->buffer_length, c.bufferLength);
    EXPECT_EQ(d->nfiles, c.multiFrame ? 1u : o.slices);
    EXPECT_EQ(d->bits_allocated, o.bitsAllocated);
    EXPECT_EQ(d->bits_stored, o.bitsStored);
    EXPECT_EQ(d->highbit, o.highBit);
    EXPECT_EQ(d->pf, o.pixelRepresentation);
    // Strings are kept as the attribute reads them, with the padding that makes
    // each value even in length (a space, or a NUL after a UID).
    EXPECT_EQ(d->patient, "Header^Case ");
    EXPECT_EQ(d->series_description, "header case ");
    EXPECT_EQ(d->series_UID, o.seriesUID + std::string(1, '\0'));
    EXPECT_EQ(d->dtype, o.bitsAllocated == 8 ? DATRAW_UCHAR : DATRAW_USHORT);

    // Every file's pixels sit in its slot, in slice order.
    const UINT32 perSlice = o.columns * o.rows;
    for (unsigned z = 0; z < o.slices; ++z)
        for (unsigned i = 0; i < perSlice; i += 5)
            ASSERT_EQ(importtest::element(d, z * perSlice + i),
                      synthetic::storedValue(o, i % o.columns, i / o.columns, z))
                << "slice " << z << " pixel " << i;
    // One zeroed 4-byte element per voxel of the buffer.
    const size_t voxels = d->buffer_length / importtest::bytesPerVoxel(d);
    for (size_t i = 0; i < voxels * 4; ++i)
        ASSERT_EQ(d->controlVolume[i], 0) << "control byte " << i;
}

INSTANTIATE_TEST_SUITE_P(Series, HeaderTest, testing::ValuesIn(headerCases()),
                         [](const testing::TestParamInfo<HeaderCase>& info) { return info.param.name; });

// =============================================================================
// Slice order and extra files
// =============================================================================

TEST(ImportSliceOrder, SortsByImagePositionWhateverTheFileNames)
{
    SeriesOptions o;
    o.slices = 5;
    // File k lies at z = -3k: names and positions run in opposite directions.
    o.sliceStep[2] = -3;
    o.firstPosition[2] = 40;
    const std::string dir = makeScratchDir("order-position");
    ASSERT_EQ(synthetic::writeSliceSeries(dir, o).size(), 5u);

    auto im = importPath(dir);
    const DCMDataType* d = im.data;
    ASSERT_EQ(d->dim[2], 5u);
    for (unsigned z = 0; z < 5; ++z)
        EXPECT_EQ(voxel(d, 2, 3, z), synthetic::storedValue(o, 2, 3, 4 - z)) << "slice " << z;
    EXPECT_NEAR(d->image_position[2], 40 - 3 * 4, kMmTolerance);  // the lowest position is first
    EXPECT_NEAR(d->location, 40 - 3 * 4, kMmTolerance);
}

// A stack tilted about the x axis (an axial series aligned to a brain line):
// positions climb along the normal while their y falls. Comparing y before z
// would run the stack backwards, and the reorientation would then turn the
// head upside down; positions are ordered along the slice normal instead.
TEST(ImportSliceOrder, ObliqueStackRunsAlongItsNormal)
{
    const double tilt = 0.3;  // radians
    SeriesOptions o;
    o.slices = 5;
    o.columnDirection[1] = std::cos(tilt);
    o.columnDirection[2] = std::sin(tilt);
    o.sliceStep[0] = 0;
    o.sliceStep[1] = -3 * std::sin(tilt);  // 3 mm along the normal (0, -sin, cos)
    o.sliceStep[2] = 3 * std::cos(tilt);
    const std::string dir = makeScratchDir("order-oblique");
    ASSERT_EQ(synthetic::writeSliceSeries(dir, o).size(), 5u);
    auto im = importPath(dir);
    ASSERT_EQ(im.data->dim[2], 5u);
    for (unsigned z = 0; z < 5; ++z)
        EXPECT_EQ(voxel(im.data, 1, 1, z), synthetic::storedValue(o, 1, 1, z)) << "slice " << z;
    EXPECT_NEAR(im.data->space[2], 3.0, kMmTolerance);
}

// An axis-aligned stack keeps the order of its positions compared x first: a
// sagittal series whose normal points to -x is still stacked by ascending x.
TEST(ImportSliceOrder, AxisAlignedStackKeepsThePositionOrder)
{
    SeriesOptions o;
    o.slices = 4;
    o.rowDirection[0] = 0;
    o.rowDirection[1] = 1;     // sagittal: rows along y,
    o.columnDirection[1] = 0;
    o.columnDirection[2] = -1; // columns down, normal (-1, 0, 0)
    o.sliceStep[0] = 2;        // slices climb along +x
    o.sliceStep[2] = 0;
    const std::string dir = makeScratchDir("order-sagittal");
    ASSERT_EQ(synthetic::writeSliceSeries(dir, o).size(), 4u);
    auto im = importPath(dir);
    ASSERT_EQ(im.data->dim[2], 4u);
    // Ascending x, as compared x first; the columns' flip is the only turn.
    for (unsigned z = 0; z < 4; ++z)
        EXPECT_EQ(voxel(im.data, 1, 1, z), synthetic::storedValue(o, 1, o.rows - 2, z)) << "slice " << z;
}

// Where the positions agree, Series Number alone gives the order. One slice
// of each series at the same position: a sort by position would keep the
// order the folder lists them in. The two folders list them in opposite
// orders, whether a file system lists by name or by creation, so a sort that
// ignored Series Number would put series 4 first in one of them.
TEST(ImportSliceOrder, LowerSeriesNumberFirstWhenPositionsAgree)
{
    for (const bool threeFirst : {true, false}) {
        SCOPED_TRACE(threeFirst ? "series 3 named and written first" : "series 4 named and written first");
        SeriesOptions three, four;
        three.slices = four.slices = 1;
        three.seriesNumber = 3;
        four.seriesNumber = 4;
        four.value = [](unsigned, unsigned, unsigned) { return int64_t(1000); };
        three.filePrefix = threeFirst ? "a" : "b";
        four.filePrefix = threeFirst ? "b" : "a";
        const std::string dir = makeScratchDir(threeFirst ? "order-series-3-first" : "order-series-4-first");
        for (const SeriesOptions* o : threeFirst ? std::vector<const SeriesOptions*>{&three, &four}
                                                 : std::vector<const SeriesOptions*>{&four, &three})
            ASSERT_EQ(synthetic::writeSliceSeries(dir, *o).size(), 1u);

        auto im = importPath(dir);
        ASSERT_EQ(im.data->dim[2], 2u);
        EXPECT_EQ(voxel(im.data, 0, 0, 0), synthetic::storedValue(three, 0, 0, 0));
        EXPECT_EQ(voxel(im.data, 0, 0, 1), 1000u);
    }
}

// Encapsulated (compressed) pixel data reaches GDCM's codecs: the structure
// check before parsing must let its fragments through.
TEST(ImportCompressed, RunLengthEncodedSlicesDecode)
{
    SeriesOptions o;
    const std::string dir = makeScratchDir("compressed-rle");
    const std::vector<std::string> paths = synthetic::writeSliceSeries(dir, o);
    ASSERT_EQ(paths.size(), 4u);
    for (const std::string& path : paths) {
        gdcm::ImageReader reader;
        reader.SetFileName(path.c_str());
        ASSERT_TRUE(reader.Read());
        gdcm::ImageChangeTransferSyntax change;
        change.SetTransferSyntax(gdcm::TransferSyntax::RLELossless);
        change.SetInput(reader.GetImage());
        ASSERT_TRUE(change.Change());
        gdcm::ImageWriter writer;
        writer.SetFile(reader.GetFile());
        writer.SetImage(change.GetOutput());
        writer.SetFileName(path.c_str());
        ASSERT_TRUE(writer.Write());
    }
    auto im = importPath(dir);
    ASSERT_EQ(im.data->dim[2], 4u);
    for (unsigned z = 0; z < 4; ++z)
        for (unsigned y = 0; y < o.rows; ++y)
            for (unsigned x = 0; x < o.columns; ++x)
                ASSERT_EQ(voxel(im.data, x, y, z), synthetic::storedValue(o, x, y, z));
}

TEST(ImportHeadPhantom, GeometryMatchesValueFunction)
{
    const synthetic::HeadPhantom phantom = synthetic::makeHeadPhantom(32, 28, 20, 1.0, 1.0, 2.0);
    const std::string dir = makeScratchDir("phantom");
    ASSERT_EQ(synthetic::writeHeadPhantom(dir, phantom).size(), 20u);
    auto im = importPath(dir);
    const DCMDataType* d = im.data;
    ASSERT_EQ(d->dim[0], 32u);
    ASSERT_EQ(d->dim[1], 28u);
    ASSERT_EQ(d->dim[2], 20u);
    EXPECT_NEAR(d->space[2], 2.0f, kMmTolerance);
    for (unsigned z = 0; z < 20; ++z)
        for (unsigned y = 0; y < 28; ++y)
            for (unsigned x = 0; x < 32; ++x)
                ASSERT_EQ(voxel(d, x, y, z), synthetic::headPhantomValue(phantom, x, y, z));
    const unsigned mx = unsigned(std::lround(phantom.markerCentre[0]));
    const unsigned my = unsigned(std::lround(phantom.markerCentre[1]));
    const unsigned mz = unsigned(std::lround(phantom.markerCentre[2]));
    EXPECT_EQ(voxel(d, mx, my, mz), phantom.marker);
    // Off every symmetry plane: its mirror images are not marker.
    EXPECT_NE(voxel(d, 31 - mx, my, mz), phantom.marker);
    EXPECT_NE(voxel(d, mx, 27 - my, mz), phantom.marker);
    EXPECT_NE(voxel(d, mx, my, 19 - mz), phantom.marker);
}

}  // namespace
