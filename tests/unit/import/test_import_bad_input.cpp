// Import of broken or unexpected input: the import must finish, say what went
// wrong on standard error, never read or write outside its buffers (run under
// AddressSanitizer) and leave either a record of zero size or a consistent one.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <gdcmAttribute.h>
#include <gdcmDataSet.h>

#include "syntheticDicom.h"
#include "test_import_support.h"
#include "testData.h"

using importtest::expectEmptyRecord;
using importtest::hasDim;
using importtest::importPath;
using importtest::voxel;
using synthetic::SeriesOptions;

namespace {

namespace fs = std::filesystem;

void writeText(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// The whole content of a file.
std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Writes `bytes` over the file's own from byte `offset` on, in place.
void overwriteAt(const std::string& path, size_t offset, const std::string& bytes)
{
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(static_cast<std::streamoff>(offset));
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void truncateFile(const std::string& path, uintmax_t keepBytes)
{
    fs::resize_file(path, keepBytes);
}

// Cuts the file in the middle of the value of Rows (0028,0010), so that the cut
// never falls on an element boundary (generated UIDs vary in length).
void truncateInsideRows(const std::string& path)
{
    const size_t at = readFile(path).find(std::string("\x28\x00\x10\x00US", 6));
    ASSERT_NE(at, std::string::npos);
    truncateFile(path, at + 9);
}

// The record's dimensions never describe more voxels than its buffer holds.
void expectConsistent(const DCMDataType* d)
{
    if (d->rawData == nullptr) {
        EXPECT_EQ(d->buffer_length, 0u);
        EXPECT_EQ(d->controlVolume, nullptr);
        return;
    }
    ASSERT_NE(d->controlVolume, nullptr);
    const uint64_t voxels = uint64_t(d->dim[0]) * d->dim[1] * d->dim[2];
    EXPECT_LE(voxels * importtest::bytesPerVoxel(d), d->buffer_length);
}

// The first slice of a series (by default the default one) written into
// `dir`, then changed by `edit`; its path.
std::string editedSlice(const std::string& dir, const std::function<void(gdcm::DataSet&)>& edit,
                        const SeriesOptions& options = SeriesOptions())
{
    const std::string path = synthetic::writeSliceSeries(dir, options)[0];
    synthetic::editDicomFile(path, edit);
    return path;
}

// Puts element `tag` with this VR and these bytes into the data set.
void replaceElement(gdcm::DataSet& ds, const gdcm::Tag& tag, const gdcm::VR& vr, const char* bytes, uint32_t length)
{
    gdcm::DataElement element(tag);
    element.SetVR(vr);
    element.SetByteValue(bytes, length);
    ds.Replace(element);
}

// Sets Bits Allocated (0028,0100), Bits Stored (0028,0101) and High Bit
// (0028,0102).
void setBits(gdcm::DataSet& ds, uint16_t allocated, uint16_t stored, uint16_t highBit)
{
    ds.Replace(gdcm::Attribute<0x0028, 0x0100>{allocated}.GetAsDataElement());
    ds.Replace(gdcm::Attribute<0x0028, 0x0101>{stored}.GetAsDataElement());
    ds.Replace(gdcm::Attribute<0x0028, 0x0102>{highBit}.GetAsDataElement());
}

// Sets Samples per Pixel (0028,0002).
void setSamplesPerPixel(gdcm::DataSet& ds, uint16_t samples)
{
    ds.Replace(gdcm::Attribute<0x0028, 0x0002>{samples}.GetAsDataElement());
}

// Replaces Pixel Data (7FE0,0010) with `bytes` bytes of `fill`.
// Makes the pixels RGB: three Samples per Pixel, Photometric Interpretation
// (0028,0004) RGB.
void setRgb(gdcm::DataSet& ds)
{
    setSamplesPerPixel(ds, 3);
    replaceElement(ds, gdcm::Tag(0x0028, 0x0004), gdcm::VR::CS, "RGB ", 4);
}

void setPixelData(gdcm::DataSet& ds, size_t bytes, char fill = 0)
{
    gdcm::DataElement pixels(gdcm::Tag(0x7fe0, 0x0010));  // Pixel Data
    pixels.SetVR(gdcm::VR::OW);
    const std::vector<char> value(bytes, fill);
    pixels.SetByteValue(value.data(), static_cast<uint32_t>(value.size()));
    ds.Replace(pixels);
}

// Default-size series of 8-bit pixels with `bitsStored` bits stored, each
// pixel's value its column.
SeriesOptions eightBitSeries(UINT16 bitsStored)
{
    SeriesOptions o;
    o.bitsAllocated = 8;
    o.bitsStored = bitsStored;
    o.highBit = static_cast<UINT16>(bitsStored - 1);
    o.value = [](unsigned x, unsigned, unsigned) { return int64_t(x); };
    return o;
}

// Builders of the input of a case below: the first slice of a series (by
// default the default one) written into the scratch directory, changed by
// `edit` (through GDCM), by
// one element put in its data set, or by `bytes` written over its own from
// byte `offset` on; its path.
using InputBuilder = std::function<std::string(const std::string& dir)>;

InputBuilder sliceEditedBy(const std::function<void(gdcm::DataSet&)>& edit,
                           const SeriesOptions& options = SeriesOptions())
{
    return [edit, options](const std::string& dir) { return editedSlice(dir, edit, options); };
}

InputBuilder sliceWithElement(const gdcm::Tag& tag, const gdcm::VR& vr, const std::string& bytes)
{
    return sliceEditedBy([tag, vr, bytes](gdcm::DataSet& ds) {
        replaceElement(ds, tag, vr, bytes.data(), static_cast<uint32_t>(bytes.size()));
    });
}

InputBuilder sliceOverwrittenAt(size_t offset, const std::string& bytes)
{
    return [offset, bytes](const std::string& dir) {
        const std::string path = synthetic::writeSliceSeries(dir, SeriesOptions())[0];
        overwriteAt(path, offset, bytes);
        return path;
    };
}

// =============================================================================
// Inputs that leave nothing to import
// =============================================================================

struct EmptyCase {
    std::string name;
    // Builds the input inside a scratch directory; returns the path to import.
    InputBuilder build;
    UINT16 nfiles;
    // Lines the import must write, with {path} standing for the imported path
    // and {dir} for the scratch directory.
    std::vector<std::string> messages;
};

std::string expand(std::string text, const std::string& path, const std::string& dir)
{
    for (auto [key, value] : {std::pair<std::string, std::string>{"{path}", path}, {"{dir}", dir}}) {
        for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size()))
            text.replace(at, key.size(), value);
    }
    return text;
}

// Standard error of the import holds `message`, {path} and {dir} expanded.
void expectLogged(const importtest::Imported& im, const std::string& message, const std::string& path,
                  const std::string& dir)
{
    const std::string expected = expand(message, path, dir);
    EXPECT_NE(im.errors.find(expected), std::string::npos)
        << "expected on standard error: " << expected << "\ngot:\n" << im.errors;
}

// What the import says of a file GDCM cannot read at all, and of one whose
// image it refuses to read (or that the import keeps from its image reader).
const std::vector<std::string> NOT_READ = {"Failed to read: {path}\n", "Could not read image from: {path}\n"};
const std::vector<std::string> NO_IMAGE = {"Could not read image from: {path}\n"};

std::vector<EmptyCase> emptyCases()
{
    return {
        {"EmptyDirectory", [](const std::string& dir) { return dir; }, 0,
         {"Import::Import() {path} does not exist on the system!\n",
          "Import::Import() No Dicom files or DICOMDIR were found: {path}\n"}},
        {"MissingPath", [](const std::string& dir) { return dir + "/no-such-file.dcm"; }, 1,
         NOT_READ},
        {"TextFile",
         [](const std::string& dir) {
             writeText(dir + "/notes.txt", "not a DICOM file\n");
             return dir + "/notes.txt";
         },
         1, NOT_READ},
        {"OnlyANonImageDicom",
         [](const std::string& dir) {
             synthetic::writeNonImageDicom(dir + "/DICOMDIR");
             return dir;
         },
         0, {"Import::Import() {dir}/DICOMDIR is no DICOM image; skipped\n"}},
        {"SubdirectoriesAreNotSearched",
         [](const std::string& dir) {
             fs::create_directory(dir + "/series");
             synthetic::writeSliceSeries(dir + "/series", SeriesOptions());
             return dir;
         },
         0, {"Import::Import() {path} does not exist on the system!\n"}},
        {"TruncatedInMetaHeader",
         [](const std::string& dir) {
             const std::string path = synthetic::writeSliceSeries(dir, SeriesOptions())[0];
             truncateFile(path, 200);  // inside the group 0002 elements
             return path;
         },
         1, NOT_READ},
        {"TruncatedInDataSet",
         [](const std::string& dir) {
             const std::string path = synthetic::writeSliceSeries(dir, SeriesOptions())[0];
             truncateInsideRows(path);
             return path;
         },
         1, NOT_READ},
        {"TruncatedInPixelData",
         [](const std::string& dir) {
             const std::string path = synthetic::writeSliceSeries(dir, SeriesOptions())[0];
             truncateFile(path, fs::file_size(path) - 40);
             return path;
         },
         1, NOT_READ},
        {"PixelDataLengthBeyondFile",
         [](const std::string& dir) {
             // A Pixel Data length of almost 4 GiB in a file of a few hundred
             // bytes: GDCM would allocate and zero all of it.
             const std::string path = synthetic::writeSliceSeries(dir, SeriesOptions())[0];
             const size_t at = readFile(path).rfind(std::string("\xe0\x7f\x10\x00OW", 6));
             overwriteAt(path, at + 8, "\xf0\xff\xff\xef");
             return path;
         },
         1, NOT_READ},
        {"PixelDataShorterThanImage",
         sliceEditedBy([](gdcm::DataSet& ds) { setPixelData(ds, 40); }),
         1, {"Import::ReadImageMetadata() {path}: its pixel data does not match its image size; "
             "nothing imported\n"}},
        {"MetaHeaderVRNotText",
         // The VR of (0002,0000) becomes "U\x08": GDCM would reread the group
         // as implicit VR and assert on the length it then finds.
         sliceOverwrittenAt(132 + 5, "\x08"),
         1, NOT_READ},
        {"SamplesPerPixelWithWrongVR",
         sliceWithElement(gdcm::Tag(0x0028, 0x0002), gdcm::VR::DS, "1 "),  // Samples per Pixel
         1, NOT_READ},
        {"NonImageWithUnknownSOPClass",
         [](const std::string& dir) {
             // A meta header naming a storage class that is no image, and a data
             // set whose own class is unknown: a path where GDCM's image reader
             // asserts.
             const std::string path = dir + "/report.dcm";
             synthetic::writeNonImageDicom(path);
             // Patched in place: rewriting through GDCM would copy the new class
             // into the meta header as well.
             const size_t at = readFile(path).rfind("1.2.840.10008.5.1.4.1.1.88.11");  // the data set's copy
             overwriteAt(path, at + 8, "16570");
             return path;
         },
         1, NO_IMAGE},
        {"MetaHeaderNamesTwoStorageClasses",
         [](const std::string& dir) {
             // An MR slice whose meta header names a non-image class first and an
             // unknown one second, over a data set of unknown class: GDCM keeps
             // the first, and its image reader then asserts.
             const std::string path = synthetic::writeSliceSeries(dir, SeriesOptions())[0];
             std::string bytes = readFile(path);
             const std::string mr("1.2.840.10008.5.1.4.1.1.4", 26);  // MR Image Storage, padded
             const size_t data = bytes.rfind(mr);                     // the data set's copy
             bytes.replace(data + 8, 5, "16570");
             const size_t meta = bytes.find(mr);
             bytes.replace(meta, 26, "1.2.840.10008.5.1.4.1.1.66");  // Raw Data Storage
             const std::string second("\x02\x00\x02\x00UI\x08\x00" "1.2.3.4\0", 16);
             bytes.insert(meta + 26, second);
             unsigned char* groupLength = reinterpret_cast<unsigned char*>(&bytes[140]);
             const uint32_t length = (groupLength[0] | groupLength[1] << 8) + uint32_t(second.size());
             groupLength[0] = length & 0xFF;
             groupLength[1] = (length >> 8) & 0xFF;
             std::ofstream(path, std::ios::binary) << bytes;
             return path;
         },
         1, NO_IMAGE},
        {"MetaHeaderUnknownVR",
         sliceOverwrittenAt(132 + 4, "CL"),  // the VR of (0002,0000): printable, but no VR
         1, NOT_READ},
        {"RecognitionCodeNotAcrNema",
         sliceWithElement(gdcm::Tag(0x0008, 0x0010), gdcm::VR::SH, "JUNK"),  // Recognition Code
         1, NOT_READ},
        {"BitsAllocatedAbsent",
         sliceEditedBy([](gdcm::DataSet& ds) {
             ds.Remove(gdcm::Tag(0x0028, 0x0100));  // Bits Allocated
         }),
         1, NO_IMAGE},
        {"BigEndianSyntaxNamedForLittleEndianData",
         [](const std::string& dir) {
             // The meta header names Explicit VR Big Endian over little-endian
             // data: GDCM's recovery from that asserts.
             const std::string path = synthetic::writeSliceSeries(dir, SeriesOptions())[0];
             overwriteAt(path, readFile(path).find("1.2.840.10008.1.2.1") + 18, "2");
             return path;
         },
         1, NOT_READ},
        {"EightAllocatedSevenStored",
         [](const std::string& dir) {
             return synthetic::writeSliceSeries(dir, eightBitSeries(7))[0];
         },
         1, NO_IMAGE},
        {"TwoSamplesPerPixel",
         sliceEditedBy([](gdcm::DataSet& ds) { setSamplesPerPixel(ds, 2); }),
         1, NOT_READ},
        {"MetaHeaderWithoutGroupLength",
         sliceOverwrittenAt(132, "\x2a"),  // (0002,0000) becomes (002A,0000)
         1, NOT_READ},
        {"PaletteColorWithoutLookupTables",
         // Photometric Interpretation
         sliceWithElement(gdcm::Tag(0x0028, 0x0004), gdcm::VR::CS, "PALETTE COLOR "),
         1, NO_IMAGE},
        {"PaletteColorNamedByAPrefix",
         // GDCM reads the Photometric Interpretation only up to a NUL and
         // takes "PALE" for PALETTE COLOR.
         sliceWithElement(gdcm::Tag(0x0028, 0x0004), gdcm::VR::CS, std::string("PALE\0\x01US\x02\0\x10\0", 12)),
         1, NO_IMAGE},
        {"SamplesPerPixelAboveFour",
         sliceEditedBy([](gdcm::DataSet& ds) { setSamplesPerPixel(ds, 5); }),
         1, NOT_READ},
        {"SamplesPerPixelAboveFourAsFirstOfTwoValues",
         // Two values of Samples per Pixel: GDCM reads only the first, so a
         // check of single values would let this through to its assertion.
         sliceWithElement(gdcm::Tag(0x0028, 0x0002), gdcm::VR::US, std::string("\x05\x00\x01\x00", 4)),
         1, NOT_READ},
        {"EightAllocatedSevenStoredAsFirstOfTwoValues",
         sliceEditedBy(
             [](gdcm::DataSet& ds) {
                 // Bits Stored
                 replaceElement(ds, gdcm::Tag(0x0028, 0x0101), gdcm::VR::US, "\x07\x00\x08\x00", 4);
             },
             eightBitSeries(8)),
         1, NO_IMAGE},
        {"SignedSingleBitPixels",
         sliceEditedBy([](gdcm::DataSet& ds) {
             setBits(ds, 1, 1, 0);
             ds.Replace(gdcm::Attribute<0x0028, 0x0103>{1}.GetAsDataElement());  // Pixel Representation
         }),
         1, NO_IMAGE},
        {"TwelveAllocatedEightStoredWithHighBitsSet",
         // GDCM clears unused high bits only in 16-bit pixels.
         sliceEditedBy([](gdcm::DataSet& ds) {
             ds.Replace(gdcm::Attribute<0x0028, 0x0010>{2}.GetAsDataElement());  // Rows
             ds.Replace(gdcm::Attribute<0x0028, 0x0011>{4}.GetAsDataElement());  // Columns
             setBits(ds, 12, 8, 7);
             setPixelData(ds, 12, '\xff');
         }),
         1, NO_IMAGE},
        {"ColourPixels",
         // No MR volume; GDCM's colour conversions assert on sizes that do
         // not fit, so colour images are not handed to its image reader.
         sliceEditedBy(
             [](gdcm::DataSet& ds) {
                 setRgb(ds);
                 ds.Replace(gdcm::Attribute<0x0028, 0x0006>{0}.GetAsDataElement());  // Planar Configuration
             },
             eightBitSeries(8)),
         1, NO_IMAGE},
        {"SingleBitColourPixels",
         sliceEditedBy([](gdcm::DataSet& ds) {
             setBits(ds, 1, 1, 0);
             setRgb(ds);
         }),
         1, NO_IMAGE},
        {"EightAllocatedAsBitMaskSevenStored",
         // 0x00FF allocated is read by GDCM as 8, and 8 with 7 stored asserts.
         sliceEditedBy(
             [](gdcm::DataSet& ds) {
                 setBits(ds, 0x00FF, 7, 6);
             },
             eightBitSeries(8)),
         1, NO_IMAGE},
        {"BitsStoredTwiceFirstFewerThanEight",
         [](const std::string& dir) {
             // GDCM keeps the first of two equal tags: the 7 bits stored placed
             // ahead of the file's own 8 are what its decoder would see.
             const std::string path = synthetic::writeSliceSeries(dir, eightBitSeries(8))[0];
             std::string bytes = readFile(path);
             const size_t at = bytes.find(std::string("\x28\x00\x00\x01US", 6));  // Bits Allocated
             bytes.insert(at, std::string("\x28\x00\x01\x01US\x02\x00\x07\x00", 10));
             std::ofstream(path, std::ios::binary) << bytes;
             return path;
         },
         1, NO_IMAGE},
        {"DataSetWithoutPreambleOrMetaHeader",
         [](const std::string& dir) {
             // Only the data set of a slice: GDCM would have to guess its encoding.
             const std::string slice = synthetic::writeSliceSeries(dir, SeriesOptions())[0];
             const std::string bytes = readFile(slice);
             const unsigned char* g = reinterpret_cast<const unsigned char*>(bytes.data()) + 140;
             const size_t groupLength = g[0] | g[1] << 8 | g[2] << 16 | size_t(g[3]) << 24;
             const std::string path = dir + "/bare.dcm";
             std::ofstream(path, std::ios::binary) << bytes.substr(144 + groupLength);
             fs::remove(slice);
             return path;
         },
         1, NOT_READ},
        {"AbsurdRowsAndColumns",
         sliceEditedBy([](gdcm::DataSet& ds) {
             gdcm::Attribute<0x0028, 0x0010> rows = {65535};     // Rows
             gdcm::Attribute<0x0028, 0x0011> columns = {65535};  // Columns
             ds.Replace(rows.GetAsDataElement());
             ds.Replace(columns.GetAsDataElement());
         }),
         1, {"Import::ReadImageMetadata() {path}: its pixel data does not match its image size; "
             "nothing imported\n"}},
        {"AbsurdNumberOfFrames",
         [](const std::string& dir) {
             SeriesOptions o;
             o.numberOfFramesPresent = true;
             o.numberOfFrames = 2000000000;
             return synthetic::writeSliceSeries(dir, o)[0];
         },
         1, {"Import::ReadImageMetadata() {path}: "}},
        {"NegativeNumberOfFrames",
         sliceEditedBy([](gdcm::DataSet& ds) {
             gdcm::Attribute<0x0028, 0x0008> frames = {-3};  // Number of Frames
             ds.Replace(frames.GetAsDataElement());
         }),
         1, {"Import::ReadImageMetadata() {path}: "}},
    };
}

class BadInputTest : public testing::TestWithParam<EmptyCase> {};

TEST_P(BadInputTest, LeavesRecordOfZeroSize)
{
    const EmptyCase& c = GetParam();
    const std::string dir = makeScratchDir("bad-" + c.name);
    const std::string path = c.build(dir);

    auto im = importPath(path);
    expectEmptyRecord(im.data);
    EXPECT_EQ(im.data->nfiles, c.nfiles);
    for (const std::string& message : c.messages)
        expectLogged(im, message, path, dir);
}

INSTANTIATE_TEST_SUITE_P(Inputs, BadInputTest, testing::ValuesIn(emptyCases()),
                         [](const testing::TestParamInfo<EmptyCase>& info) { return info.param.name; });

// =============================================================================
// One bad slice in a good series: its slot stays blank, the rest is imported
// =============================================================================

struct SliceCase {
    std::string name;
    // Changes slice file `path` (the last in slice order) or writes a
    // replacement for it.
    std::function<void(const std::string& path)> spoil;
    std::string message;  // on standard error, {path} for the spoiled file
};

std::vector<SliceCase> sliceCases()
{
    auto otherSize = [](unsigned columns, unsigned rows) {
        return [columns, rows](const std::string& path) {
            SeriesOptions o;
            o.columns = columns;
            o.rows = rows;
            o.slices = 4;
            o.plane = [](unsigned) {
                synthetic::SlicePlane p = {{0, 0, 3}, {1, 0, 0}, {0, 1, 0}};  // where slice 3 was
                return p;
            };
            const std::string other = fs::path(path).parent_path().string() + "-other";
            fs::create_directories(other);
            const std::vector<std::string> written = synthetic::writeSliceSeries(other, o);
            ASSERT_EQ(written.size(), 4u);
            fs::copy_file(written[3], path, fs::copy_options::overwrite_existing);
        };
    };
    return {
        {"SmallerImage", otherSize(4, 3), "Import::ReadImageData() {path} holds 24 bytes of pixels, not 96; "
                                          "slice left blank\n"},
        {"LargerImage", otherSize(16, 12), "Import::ReadImageData() {path} holds 384 bytes of pixels, not 96; "
                                           "slice left blank\n"},
        {"ShortPixelData",
         [](const std::string& path) {
             synthetic::editDicomFile(path, [](gdcm::DataSet& ds) { setPixelData(ds, 50); });
         },
         "Import::ReadImageData() {path}: pixel data shorter than the image; slice left blank\n"},
    };
}

class BadSliceTest : public testing::TestWithParam<SliceCase> {};

TEST_P(BadSliceTest, SlotLeftBlank)
{
    const SliceCase& c = GetParam();
    SeriesOptions o;  // 8 x 6 x 4, 16-bit, slices along +z
    const std::string dir = makeScratchDir("slice-" + c.name);
    const std::vector<std::string> paths = synthetic::writeSliceSeries(dir, o);
    ASSERT_EQ(paths.size(), 4u);
    c.spoil(paths[3]);

    auto im = importPath(dir);
    const DCMDataType* d = im.data;
    ASSERT_TRUE(hasDim(d, 8u, 6u, 4u));
    ASSERT_EQ(d->buffer_length, 4u * 8u * 6u * 2u);
    expectConsistent(d);
    for (unsigned z = 0; z < 3; ++z)
        for (unsigned y = 0; y < 6; ++y)
            for (unsigned x = 0; x < 8; ++x)
                ASSERT_EQ(voxel(d, x, y, z), synthetic::storedValue(o, x, y, z));
    for (unsigned y = 0; y < 6; ++y)
        for (unsigned x = 0; x < 8; ++x)
            ASSERT_EQ(voxel(d, x, y, 3), 0u) << "blank slot at (" << x << ", " << y << ")";
    expectLogged(im, c.message, paths[3], dir);
}

INSTANTIATE_TEST_SUITE_P(Slices, BadSliceTest, testing::ValuesIn(sliceCases()),
                         [](const testing::TestParamInfo<SliceCase>& info) { return info.param.name; });

// =============================================================================
// A file that is no readable DICOM image beside a series: skipped, with a line
// on standard error; the series is imported from the rest
// =============================================================================

struct SkippedCase {
    std::string name;
    // Adds the odd file to a folder holding a four-slice series (slice000 to
    // slice003); returns its path.
    std::function<std::string(const std::string& dir, const std::vector<std::string>& slices)> add;
    unsigned slicesLeft;
    std::string message;  // {path} for the odd file
};

std::vector<SkippedCase> skippedCases()
{
    return {
        {"TextFile",
         [](const std::string& dir, const std::vector<std::string>&) {
             writeText(dir + "/notes.txt", "not a DICOM file\n");
             return dir + "/notes.txt";
         },
         4, "Import::Import() {path} cannot be read as DICOM; skipped\n"},
        {"Dicomdir",
         [](const std::string& dir, const std::vector<std::string>&) {
             synthetic::writeNonImageDicom(dir + "/DICOMDIR");
             return dir + "/DICOMDIR";
         },
         4, "Import::Import() {path} is no DICOM image; skipped\n"},
        {"SliceWithoutPixelData",
         [](const std::string&, const std::vector<std::string>& slices) {
             synthetic::editDicomFile(slices[3], [](gdcm::DataSet& ds) {
                 ds.Remove(gdcm::Tag(0x7fe0, 0x0010));  // Pixel Data
             });
             return slices[3];
         },
         3, "Import::Import() {path} is no DICOM image; skipped\n"},
        {"TruncatedSlice",
         [](const std::string&, const std::vector<std::string>& slices) {
             truncateInsideRows(slices[2]);
             return slices[2];
         },
         3, "Import::Import() {path} cannot be read as DICOM; skipped\n"},
    };
}

class SkippedFileTest : public testing::TestWithParam<SkippedCase> {};

TEST_P(SkippedFileTest, SeriesImportedWithoutIt)
{
    const SkippedCase& c = GetParam();
    SeriesOptions o;  // 8 x 6 x 4, slices 1 mm apart along +z
    const std::string dir = makeScratchDir("skipped-" + c.name);
    const std::vector<std::string> slices = synthetic::writeSliceSeries(dir, o);
    ASSERT_EQ(slices.size(), 4u);
    const std::string odd = c.add(dir, slices);

    auto im = importPath(dir);
    const DCMDataType* d = im.data;
    ASSERT_EQ(d->nfiles, c.slicesLeft);
    ASSERT_EQ(d->dim[2], c.slicesLeft);
    expectConsistent(d);
    // The remaining slices in order, whichever one is missing.
    std::vector<unsigned> kept;
    for (unsigned z = 0; z < 4; ++z)
        if (slices[z] != odd)
            kept.push_back(z);
    ASSERT_EQ(kept.size(), c.slicesLeft);
    for (unsigned k = 0; k < kept.size(); ++k)
        for (unsigned y = 0; y < o.rows; ++y)
            for (unsigned x = 0; x < o.columns; ++x)
                ASSERT_EQ(voxel(d, x, y, k), synthetic::storedValue(o, x, y, kept[k])) << "slice " << k;
    expectLogged(im, c.message, odd, dir);
}

INSTANTIATE_TEST_SUITE_P(Files, SkippedFileTest, testing::ValuesIn(skippedCases()),
                         [](const testing::TestParamInfo<SkippedCase>& info) { return info.param.name; });

// =============================================================================
// Odd but readable input
// =============================================================================

TEST(ImportOddInput, FirstFileLargerThanTheRestFillsOnlyItsSlot)
{
    SeriesOptions small;
    SeriesOptions large;
    large.columns = 16;
    large.rows = 12;
    large.slices = 1;
    large.firstPosition[2] = -5;  // sorts first, so its header sizes the buffer
    large.filePrefix = "large";
    const std::string dir = makeScratchDir("odd-large-first");
    ASSERT_EQ(synthetic::writeSliceSeries(dir, small).size(), 4u);
    ASSERT_EQ(synthetic::writeSliceSeries(dir, large).size(), 1u);

    auto im = importPath(dir);
    const DCMDataType* d = im.data;
    EXPECT_TRUE(hasDim(d, 16u, 12u, 5u));
    EXPECT_EQ(d->buffer_length, 5u * 16u * 12u * 2u);
    expectConsistent(d);
    EXPECT_EQ(voxel(d, 15, 11, 0), synthetic::storedValue(large, 15, 11, 0));
    for (UINT32 i = 16 * 12 * 2; i < d->buffer_length; ++i)
        ASSERT_EQ(d->rawData[i], 0) << "byte " << i;
}

TEST(ImportOddInput, ZeroNumberOfFramesGivesNoSlices)
{
    SeriesOptions o;
    o.numberOfFramesPresent = true;
    o.numberOfFrames = 0;
    const std::string dir = makeScratchDir("odd-zero-frames");
    ASSERT_EQ(synthetic::writeSliceSeries(dir, o).size(), 4u);
    auto im = importPath(dir);
    EXPECT_EQ(im.data->dim[2], 0u);
    expectConsistent(im.data);
}

TEST(ImportOddInput, HiddenFilesAreNotListed)
{
    const std::string dir = makeScratchDir("odd-hidden");
    ASSERT_EQ(synthetic::writeSliceSeries(dir, SeriesOptions()).size(), 4u);
    writeText(dir + "/.DS_Store", "junk");
    auto im = importPath(dir);
    EXPECT_EQ(im.data->nfiles, 4u);
    EXPECT_EQ(im.data->dim[2], 4u);
}

}  // namespace
