/*
 * Writes small DICOM files whose geometry, header elements and voxel values follow a set of
 * options. Slice series and multi-frame files both go through writeFile, which lets GDCM build a
 * valid image, edits the resulting data set and writes that to disk. Voxel values come from the
 * options' callback or a default pattern, and slice planes likewise from a callback or a fixed
 * step. The head phantom is one such set of options, with a callback that evaluates nested
 * ellipsoids. Separate helpers write a file without an image and edit an existing file in place.
 */
#include "syntheticDicom.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>

#include <gdcmAttribute.h>
#include <gdcmDataSet.h>
#include <gdcmImage.h>
#include <gdcmImageWriter.h>
#include <gdcmMediaStorage.h>
#include <gdcmReader.h>
#include <gdcmSequenceOfItems.h>
#include <gdcmTransferSyntax.h>
#include <gdcmUIDGenerator.h>
#include <gdcmWriter.h>

namespace synthetic {

namespace {

// Replace overwrites an element already present, so a value can be put again after GDCM has filled
// in its own.
template <typename A>
void put(gdcm::DataSet& ds, const A& attribute)
{
    ds.Replace(attribute.GetAsDataElement());
}

void putString(gdcm::DataSet& ds, const gdcm::Tag& tag, gdcm::VR vr, std::string value)
{
    // DICOM values must have even length: UIDs are padded with a NUL, other text with a space. The
    // seven characters of "1.2.840" thus become eight bytes.
    if (value.size() % 2)
        value += (vr == gdcm::VR::UI) ? '\0' : ' ';
    gdcm::DataElement de(tag);
    de.SetVR(vr);
    de.SetByteValue(value.data(), static_cast<uint32_t>(value.size()));
    ds.Replace(de);
}

// A sequence element of undefined length holding the given items' data sets.
gdcm::DataElement sequenceOf(const gdcm::Tag& tag, const std::vector<gdcm::DataSet>& items)
{
    gdcm::SmartPointer<gdcm::SequenceOfItems> sq = new gdcm::SequenceOfItems;
    sq->SetLengthToUndefined();
    for (const gdcm::DataSet& nested : items) {
        gdcm::Item item;
        // Items, like the sequence itself, are written with undefined length and closed by
        // delimiters, so no byte counts need computing for nested content.
        item.SetVLToUndefined();
        item.SetNestedDataSet(nested);
        sq->AddItem(item);
    }
    gdcm::DataElement de(tag);
    de.SetVR(gdcm::VR::SQ);
    de.SetValue(*sq);
    de.SetVLToUndefined();
    return de;
}

// The nested data set of one functional group item (Pixel Measures and Pixel
// Value Transformation, as the group asks for).
gdcm::DataSet functionalGroupItem(const FunctionalGroup& group)
{
    // Each part is added only when its flag is set. Thickness depends on the spacing flag and
    // slope on the rescale flag, so neither can appear without its enclosing sequence.
    gdcm::DataSet item;
    if (group.spacing) {
        gdcm::DataSet measures;
        gdcm::Attribute<0x0028, 0x0030> spacing = {{group.pixelSpacing[0], group.pixelSpacing[1]}};
        put(measures, spacing);                                       // Pixel Spacing
        if (group.sliceThicknessPresent) {
            gdcm::Attribute<0x0018, 0x0050> thickness = {group.sliceThickness};
            put(measures, thickness);                                 // Slice Thickness
        }
        item.Replace(sequenceOf(gdcm::Tag(0x0028, 0x9110), {measures}));  // Pixel Measures Sequence
    }
    if (group.rescale) {
        gdcm::DataSet transform;
        gdcm::Attribute<0x0028, 0x1052> intercept = {group.intercept};  // Rescale Intercept
        put(transform, intercept);
        if (group.slopePresent) {
            gdcm::Attribute<0x0028, 0x1053> slope = {group.slope};      // Rescale Slope
            put(transform, slope);
        }
        item.Replace(sequenceOf(gdcm::Tag(0x0028, 0x9145), {transform}));  // Pixel Value Transformation Sequence
    }
    return item;
}

// For perpendicular unit row and column directions this gives the unit slice normal; swapping the
// arguments flips its sign.
void cross(const double a[3], const double b[3], double out[3])
{
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

// Writes frames [z0, z0 + frames) of the options into one file.
bool writeFile(const std::string& path, const SeriesOptions& o, unsigned z0, unsigned frames,
               bool multiFrame)
{
    gdcm::ImageWriter writer;
    gdcm::Image& image = writer.GetImage();
    image.SetNumberOfDimensions(multiFrame ? 3 : 2);
    const unsigned dims[3] = {o.columns, o.rows, frames};
    image.SetDimensions(dims);
    image.SetPixelFormat(gdcm::PixelFormat(1, o.bitsAllocated, o.bitsStored, o.highBit,
                                           o.pixelRepresentation));
    image.SetPhotometricInterpretation(gdcm::PhotometricInterpretation::MONOCHROME2);
    image.SetTransferSyntax(gdcm::TransferSyntax::ExplicitVRLittleEndian);

    // A multi-frame file takes its plane from its first frame only; the later frames get no
    // position of their own.
    const SlicePlane plane = slicePlane(o, z0);
    image.SetOrigin(plane.position);
    const double cosines[6] = {plane.row[0], plane.row[1], plane.row[2],
                               plane.column[0], plane.column[1], plane.column[2]};
    image.SetDirectionCosines(cosines);
    // DICOM's Pixel Spacing lists the distance between rows first, while GDCM's image spacing
    // starts with x, the distance between columns. Hence the swapped indices here and the
    // unswapped ones when the element is written below.
    const double spacing[3] = {o.pixelSpacing[1], o.pixelSpacing[0], o.sliceThickness};
    image.SetSpacing(spacing);

    const unsigned bytesPerValue = o.bitsAllocated / 8;
    std::vector<char> pixels(size_t(o.columns) * o.rows * frames * bytesPerValue);
    size_t at = 0;
    // x runs fastest, then y, then z, and each value goes out low byte first to match the
    // little-endian transfer syntax. A 16-bit value 0x0123 is stored as the bytes 23 01.
    for (unsigned z = z0; z < z0 + frames; ++z)
        for (unsigned y = 0; y < o.rows; ++y)
            for (unsigned x = 0; x < o.columns; ++x) {
                const uint64_t v = storedValue(o, x, y, z);
                for (unsigned b = 0; b < bytesPerValue; ++b)
                    pixels[at++] = static_cast<char>((v >> (8 * b)) & 0xff);
            }
    gdcm::DataElement pixelData(gdcm::Tag(0x7fe0, 0x0010));  // Pixel Data
    pixelData.SetByteValue(pixels.data(), static_cast<uint32_t>(pixels.size()));
    image.SetDataElement(pixelData);

    gdcm::DataSet& ds = writer.GetFile().GetDataSet();
    const char* mr = gdcm::MediaStorage::GetMSString(gdcm::MediaStorage::MRImageStorage);
    putString(ds, gdcm::Tag(0x0008, 0x0016), gdcm::VR::UI, mr);  // SOP Class UID
    gdcm::Attribute<0x0008, 0x0060> modality = {"MR"};          // Modality
    put(ds, modality);

    // The image writer fills in the image module; its result is then edited so
    // that exactly the elements the options ask for are present.
    std::ostringstream scratch;
    writer.SetStream(scratch);
    if (!writer.Write())
        return false;

    // For several frames GDCM chooses Enhanced MR and moves the geometry into
    // functional groups; the options describe a plain MR image with top-level
    // geometry instead.
    putString(ds, gdcm::Tag(0x0008, 0x0016), gdcm::VR::UI, mr);  // SOP Class UID
    // The first write may have recorded a different class in the file header. Without the element,
    // the header cannot contradict the class just restored in the data set.
    writer.GetFile().GetHeader().Remove(gdcm::Tag(0x0002, 0x0002));  // Media Storage SOP Class UID
    gdcm::Attribute<0x0020, 0x0032> position = {
        {plane.position[0], plane.position[1], plane.position[2]}};  // Image Position (Patient)
    put(ds, position);
    gdcm::Attribute<0x0020, 0x0037> orientation = {
        {cosines[0], cosines[1], cosines[2], cosines[3], cosines[4], cosines[5]}};  // Image Orientation (Patient)
    put(ds, orientation);

    putString(ds, gdcm::Tag(0x0010, 0x0010), gdcm::VR::PN, o.patientName);        // Patient's Name
    putString(ds, gdcm::Tag(0x0008, 0x103E), gdcm::VR::LO, o.seriesDescription);  // Series Description
    putString(ds, gdcm::Tag(0x0020, 0x000E), gdcm::VR::UI, o.seriesUID);          // Series Instance UID
    // Optional elements are removed before the option is checked, so one that GDCM added itself
    // does not survive when the options leave it out.
    ds.Remove(gdcm::Tag(0x0020, 0x0011));
    if (o.seriesNumberPresent) {
        gdcm::Attribute<0x0020, 0x0011> seriesNumber = {o.seriesNumber};  // Series Number
        put(ds, seriesNumber);
    }
    // Instance numbers start at 1: the slice at z = 0 gets 1, and a multi-frame file, which starts
    // at frame 0, also gets 1.
    gdcm::Attribute<0x0020, 0x0013> instance = {static_cast<int>(z0 + 1)};  // Instance Number
    put(ds, instance);

    ds.Remove(gdcm::Tag(0x0028, 0x0030));
    if (o.pixelSpacingPresent) {
        gdcm::Attribute<0x0028, 0x0030> ps = {{o.pixelSpacing[0], o.pixelSpacing[1]}};  // Pixel Spacing
        put(ds, ps);
    }
    ds.Remove(gdcm::Tag(0x0018, 0x0050));
    ds.Remove(gdcm::Tag(0x0018, 0x0088));  // Spacing Between Slices: never written
    if (o.sliceThicknessPresent) {
        gdcm::Attribute<0x0018, 0x0050> thickness = {o.sliceThickness};  // Slice Thickness
        put(ds, thickness);
    }
    ds.Remove(gdcm::Tag(0x0028, 0x0008));
    if (o.numberOfFramesPresent) {
        // A negative option stands for the real frame count. Any other value is written as given,
        // even if it disagrees with the pixel data, which lets a test produce a mismatched header.
        gdcm::Attribute<0x0028, 0x0008> nof = {
            o.numberOfFrames < 0 ? static_cast<int>(frames) : o.numberOfFrames};  // Number of Frames
        put(ds, nof);
    }
    ds.Remove(gdcm::Tag(0x0020, 0x1041));
    if (o.sliceLocationPresent) {
        // The location is the position projected onto the slice normal. With row (1, 0, 0) and
        // column (0, 1, 0) the normal is (0, 0, 1), so a position of (5, 6, 10) gives 10.
        double normal[3];
        cross(plane.row, plane.column, normal);
        gdcm::Attribute<0x0020, 0x1041> location = {
            plane.position[0] * normal[0] + plane.position[1] * normal[1] +
            plane.position[2] * normal[2]};                            // Slice Location
        put(ds, location);
    }
    ds.Remove(gdcm::Tag(0x0028, 0x1052));
    ds.Remove(gdcm::Tag(0x0028, 0x1053));
    ds.Remove(gdcm::Tag(0x0028, 0x1054));
    if (o.topLevelRescale) {
        gdcm::Attribute<0x0028, 0x1052> intercept = {o.intercept};  // Rescale Intercept
        gdcm::Attribute<0x0028, 0x1053> slope = {o.slope};          // Rescale Slope
        put(ds, intercept);
        put(ds, slope);
    }
    ds.Remove(gdcm::Tag(0x5200, 0x9229));
    ds.Remove(gdcm::Tag(0x5200, 0x9230));
    // The shared sequence holds a single item for the whole file, whereas the per-frame sequence
    // below repeats an identical item once per frame.
    if (o.shared.spacing || o.shared.rescale)
        ds.Replace(sequenceOf(gdcm::Tag(0x5200, 0x9229), {functionalGroupItem(o.shared)}));
    if (o.perFrame.spacing || o.perFrame.rescale)
        ds.Replace(sequenceOf(gdcm::Tag(0x5200, 0x9230),
                              std::vector<gdcm::DataSet>(frames, functionalGroupItem(o.perFrame))));

    // The plain writer saves the data set as edited. Going through the image writer again would
    // let it rework the image elements that were just removed or replaced.
    gdcm::Writer out;
    out.SetFile(writer.GetFile());
    out.SetFileName(path.c_str());
    return out.Write();
}

}  // namespace

SeriesOptions seriesOf(unsigned columns, unsigned rows, unsigned slices)
{
    SeriesOptions options;
    options.columns = columns;
    options.rows = rows;
    options.slices = slices;
    return options;
}

// Returns the folder, or an empty string if any slice could not be written. The error from
// creating the folder is not checked here, because a missing folder makes the first slice fail.
std::string writeSeriesFolder(const std::string& dir, const SeriesOptions& options)
{
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    return writeSliceSeries(dir, options).size() == options.slices ? dir : std::string();
}

// Numbers the voxels in storage order and wraps them into 1..range, so 0 does not occur. With 12
// stored bits the range is 4095: voxel 0 gives 1, voxel 4094 gives 4095 and voxel 4095 gives 1
// again. Capping the bits at 31 keeps the range within 31 bits for wider formats.
int64_t defaultValue(const SeriesOptions& o, unsigned x, unsigned y, unsigned z)
{
    const unsigned bits = std::min<unsigned>(o.bitsStored, 31);
    const int64_t range = (int64_t(1) << bits) - 1;
    return 1 + int64_t(x + uint64_t(o.columns) * (y + uint64_t(o.rows) * z)) % range;
}

// Reduces the value to its two's complement pattern in the allocated bits: -1 in 16 bits becomes
// 0xffff. The 64-bit case is separate because shifting a 64-bit value by 64 is undefined. Masking
// uses the allocated bits, not the stored ones, so a callback can also set bits above the stored
// range.
uint64_t storedValue(const SeriesOptions& o, unsigned x, unsigned y, unsigned z)
{
    const int64_t v = o.value ? o.value(x, y, z) : defaultValue(o, x, y, z);
    const uint64_t mask = o.bitsAllocated >= 64 ? ~uint64_t(0) : (uint64_t(1) << o.bitsAllocated) - 1;
    return static_cast<uint64_t>(v) & mask;
}

// A plane callback replaces the regular geometry entirely, directions included. Otherwise slice z
// lies at the first position plus z steps, so a first z of 10 with a step of 2 puts slice 3 at 16.
SlicePlane slicePlane(const SeriesOptions& o, unsigned z)
{
    if (o.plane)
        return o.plane(z);
    SlicePlane p;
    for (int i = 0; i < 3; ++i) {
        p.position[i] = o.firstPosition[i] + z * o.sliceStep[i];
        p.row[i] = o.rowDirection[i];
        p.column[i] = o.columnDirection[i];
    }
    return p;
}

// Writes one file per slice, with the index padded to three digits so that names sort in slice
// order up to 999. The first failure returns an empty list, though files already written stay in
// the folder. The folder must exist beforehand.
std::vector<std::string> writeSliceSeries(const std::string& dir, const SeriesOptions& options)
{
    std::vector<std::string> paths;
    for (unsigned z = 0; z < options.slices; ++z) {
        char name[32];
        std::snprintf(name, sizeof name, "%03u.dcm", z);
        const std::string path = dir + "/" + options.filePrefix + name;
        if (!writeFile(path, options, z, 1, false))
            return {};
        paths.push_back(path);
    }
    return paths;
}

bool writeMultiFrameFile(const std::string& path, const SeriesOptions& options)
{
    return writeFile(path, options, 0, options.slices, true);
}

// Produces a readable DICOM file with a structured report class and no pixel data, for import code
// that must tell images from other objects.
bool writeNonImageDicom(const std::string& path)
{
    gdcm::Writer writer;
    gdcm::File& file = writer.GetFile();
    file.GetHeader().SetDataSetTransferSyntax(gdcm::TransferSyntax::ExplicitVRLittleEndian);
    gdcm::DataSet& ds = file.GetDataSet();
    const char* sr = gdcm::MediaStorage::GetMSString(gdcm::MediaStorage::BasicTextSR);
    putString(ds, gdcm::Tag(0x0008, 0x0016), gdcm::VR::UI, sr);   // SOP Class UID
    gdcm::UIDGenerator uid;
    putString(ds, gdcm::Tag(0x0008, 0x0018), gdcm::VR::UI, uid.Generate());  // SOP Instance UID
    gdcm::Attribute<0x0008, 0x0060> modality = {"SR"};           // Modality
    put(ds, modality);
    putString(ds, gdcm::Tag(0x0010, 0x0010), gdcm::VR::PN, "Not^An^Image");  // Patient's Name
    writer.SetFileName(path.c_str());
    return writer.Write();
}

// The file is read completely before the edit, then written back to the same path. If reading
// fails, the edit is not called and the file stays untouched.
bool editDicomFile(const std::string& path, const std::function<void(gdcm::DataSet&)>& edit)
{
    gdcm::Reader reader;
    reader.SetFileName(path.c_str());
    if (!reader.Read())
        return false;
    edit(reader.GetFile().GetDataSet());
    gdcm::Writer writer;
    writer.SetFile(reader.GetFile());
    writer.SetFileName(path.c_str());
    return writer.Write();
}

// =============================================================================
// Head phantom
// =============================================================================

HeadPhantom makeHeadPhantom(unsigned columns, unsigned rows, unsigned slices, double spacingX,
                            double spacingY, double spacingZ)
{
    HeadPhantom p;
    p.columns = columns;
    p.rows = rows;
    p.slices = slices;
    p.spacing[0] = spacingX;
    p.spacing[1] = spacingY;
    p.spacing[2] = spacingZ;
    const double n[3] = {double(columns), double(rows), double(slices)};
    for (int i = 0; i < 3; ++i) {
        // Voxel indices run from 0 to n - 1, so the middle of 64 voxels is 31.5. All radii are in
        // voxels too: along that axis the scalp gets 28.16, the skull 24.96 and the brain 21.76.
        p.centre[i] = (n[i] - 1) / 2;
        p.scalpRadii[i] = 0.44 * n[i];
        p.skullRadii[i] = 0.39 * n[i];
        p.brainRadii[i] = 0.34 * n[i];
    }
    // The marker sits off centre along all three axes, by a different fraction each time, so a
    // flipped or exchanged axis shows up as a moved marker.
    p.markerCentre[0] = p.centre[0] + 0.45 * p.brainRadii[0];
    p.markerCentre[1] = p.centre[1] - 0.35 * p.brainRadii[1];
    p.markerCentre[2] = p.centre[2] + 0.30 * p.brainRadii[2];
    // The floor of 1.5 voxels keeps the marker from vanishing in small volumes. For 64 x 64 x 48
    // voxels the radius is 0.04 * 48 = 1.92.
    p.markerRadius = std::max(1.5, 0.04 * std::min(n[0], std::min(n[1], n[2])));
    return p;
}

// Tests the regions from the innermost outwards and returns the first hit, since each larger
// ellipsoid also contains the smaller ones. Checking the scalp first would hide everything inside
// it. A point exactly on a surface counts as inside.
uint16_t headPhantomValue(const HeadPhantom& p, unsigned x, unsigned y, unsigned z)
{
    const double v[3] = {double(x), double(y), double(z)};
    auto inside = [&](const double centre[3], const double radii[3]) {
        double s = 0;
        for (int i = 0; i < 3; ++i) {
            const double d = (v[i] - centre[i]) / radii[i];
            s += d * d;
        }
        return s <= 1;
    };
    const double markerRadii[3] = {p.markerRadius, p.markerRadius, p.markerRadius};
    if (inside(p.markerCentre, markerRadii))
        return p.marker;
    if (inside(p.centre, p.brainRadii))
        return p.brain;
    if (inside(p.centre, p.skullRadii))
        return p.skull;
    if (inside(p.centre, p.scalpRadii))
        return p.scalp;
    return p.background;
}

SeriesOptions headPhantomSeries(const HeadPhantom& phantom)
{
    SeriesOptions o;
    o.columns = phantom.columns;
    o.rows = phantom.rows;
    o.slices = phantom.slices;
    // The phantom keeps its spacing as x, y, z, but the option follows DICOM's order of row
    // distance first, so y goes into the first slot.
    o.pixelSpacing[0] = phantom.spacing[1];
    o.pixelSpacing[1] = phantom.spacing[0];
    o.sliceThickness = phantom.spacing[2];
    o.sliceStep[0] = o.sliceStep[1] = 0;
    o.sliceStep[2] = phantom.spacing[2];
    o.patientName = "Head^Phantom";
    o.seriesDescription = "synthetic head phantom";
    o.filePrefix = "head";
    // The phantom is captured by value, so the returned options stay valid after the caller's
    // phantom is gone.
    o.value = [phantom](unsigned x, unsigned y, unsigned z) {
        return int64_t(headPhantomValue(phantom, x, y, z));
    };
    return o;
}

std::vector<std::string> writeHeadPhantom(const std::string& dir, const HeadPhantom& phantom)
{
    return writeSliceSeries(dir, headPhantomSeries(phantom));
}

}  // namespace synthetic
