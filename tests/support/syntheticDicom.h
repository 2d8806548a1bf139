// Writes small synthetic DICOM series with known geometry and voxel values, so
// that tests can compare an import voxel for voxel. Also a head phantom for
// tests that need something head-shaped to look at.
//
// Conventions: x is the column index (fastest in a row), y the row index, z the
// slice (file) or frame index, all in the order the series is written, before
// any reorientation by the importer. Positions and spacings are in patient
// millimetres. Written files use Explicit VR Little Endian, MR Image Storage.
#ifndef ORVO_SYNTHETIC_DICOM_H
#define ORVO_SYNTHETIC_DICOM_H

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace gdcm {
class DataSet;
}

namespace synthetic {

// Value of voxel (x, y, z), as a signed integer; it is stored in the low
// bitsAllocated bits (two's complement for signed data). Keep it within
// bitsStored bits: GDCM masks bits above High Bit on reading.
using ValueFunction = std::function<int64_t(unsigned x, unsigned y, unsigned z)>;

// Image Position (Patient) and direction cosines of one slice or frame.
struct SlicePlane {
    double position[3];   // patient mm, centre of the first voxel
    double row[3];        // direction of increasing x
    double column[3];     // direction of increasing y
};

// Spacing and rescale placed in item 1 of a functional group sequence.
struct FunctionalGroup {
    bool spacing = false;         // write a Pixel Measures Sequence
    double pixelSpacing[2] = {1, 1};  // row spacing, column spacing (DICOM order), mm
    bool sliceThicknessPresent = true;
    double sliceThickness = 1;    // mm
    bool rescale = false;         // write a Pixel Value Transformation Sequence
    bool slopePresent = true;
    double intercept = 0, slope = 1;
};

struct SeriesOptions {
    unsigned columns = 8, rows = 6, slices = 4;

    // Top-level Pixel Spacing (row spacing, column spacing: DICOM order), mm.
    bool pixelSpacingPresent = true;
    double pixelSpacing[2] = {1, 1};
    bool sliceThicknessPresent = true;
    double sliceThickness = 1;    // mm

    // Geometry: slice z lies at firstPosition + z * sliceStep with the two
    // directions below, unless `plane` is set, which then gives every slice.
    double rowDirection[3] = {1, 0, 0};
    double columnDirection[3] = {0, 1, 0};
    double firstPosition[3] = {0, 0, 0};
    double sliceStep[3] = {0, 0, 1};
    std::function<SlicePlane(unsigned z)> plane;

    bool seriesNumberPresent = true;
    int seriesNumber = 1;
    std::string patientName = "Synthetic^Series";
    std::string seriesDescription = "synthetic series";
    std::string seriesUID = "1.2.826.0.1.3680043.2.1143.99.1";

    unsigned short bitsAllocated = 16, bitsStored = 12, highBit = 11;
    unsigned short pixelRepresentation = 0;  // 0 unsigned, 1 signed

    // Number of Frames: written when present; a negative value means "the
    // number of frames of the file" (1 for a slice file).
    bool numberOfFramesPresent = false;
    int numberOfFrames = -1;
    bool sliceLocationPresent = true;  // value: position along the slice normal, mm

    bool topLevelRescale = false;      // Rescale Intercept / Slope at the top level
    double intercept = 0, slope = 1;
    FunctionalGroup shared;            // Shared Functional Groups Sequence
    FunctionalGroup perFrame;          // Per-frame Functional Groups Sequence (one item per frame)

    std::string filePrefix = "slice";  // slice files are <prefix>NNN.dcm
    ValueFunction value;               // null: defaultValue
};

// The default options for a series of columns x rows x slices voxels.
SeriesOptions seriesOf(unsigned columns, unsigned rows, unsigned slices);

// Writes the slice series of `options` into the folder `dir`, made if
// needed; returns `dir`, or "" when a slice could not be written.
std::string writeSeriesFolder(const std::string& dir, const SeriesOptions& options);

// A distinct value per voxel (modulo 2^bitsStored), never 0.
int64_t defaultValue(const SeriesOptions& options, unsigned x, unsigned y, unsigned z);

// The value the options give voxel (x, y, z), as stored: the low bitsAllocated
// bits, unsigned.
uint64_t storedValue(const SeriesOptions& options, unsigned x, unsigned y, unsigned z);

// The plane of slice z as the options describe it.
SlicePlane slicePlane(const SeriesOptions& options, unsigned z);

// Writes one single-frame file per slice into `dir` (which must exist). Returns
// the paths in slice order, or an empty list when a write failed.
std::vector<std::string> writeSliceSeries(const std::string& dir, const SeriesOptions& options);

// Writes all slices as the frames of one file; Number of Frames follows the
// options (present by default: set numberOfFramesPresent). True on success.
bool writeMultiFrameFile(const std::string& path, const SeriesOptions& options);

// Writes a DICOM file that holds no image (a Basic Text SR document, standing in
// for a DICOMDIR or a report found beside the slices). True on success.
bool writeNonImageDicom(const std::string& path);

// Reads the DICOM file at `path`, lets `edit` change its data set, and writes it
// back in place (to damage or adjust a written file). True on success.
bool editDicomFile(const std::string& path, const std::function<void(gdcm::DataSet&)>& edit);

// =============================================================================
// Head phantom: nested ellipsoids (scalp, skull, brain) and one small bright
// marker placed off every symmetry plane, so that any flip of an axis shows.
// Written as an axial 16-bit series with 12 bits stored, one file per slice.
// =============================================================================

struct HeadPhantom {
    unsigned columns = 64, rows = 64, slices = 48;
    double spacing[3] = {1, 1, 1};       // mm along x, y, z

    // All in voxels of the written series.
    double centre[3] = {0, 0, 0};
    double scalpRadii[3] = {0, 0, 0};
    double skullRadii[3] = {0, 0, 0};
    double brainRadii[3] = {0, 0, 0};
    double markerCentre[3] = {0, 0, 0};
    double markerRadius = 0;

    uint16_t background = 0, scalp = 1400, skull = 250, brain = 900, marker = 4000;
};

// The phantom's geometry for a volume of the given size: centred ellipsoids
// filling most of it, the marker in the brain at (+x, -y, +z) of the centre.
HeadPhantom makeHeadPhantom(unsigned columns = 64, unsigned rows = 64, unsigned slices = 48,
                            double spacingX = 1, double spacingY = 1, double spacingZ = 1);

// Value of voxel (x, y, z): the innermost region that holds the voxel centre.
uint16_t headPhantomValue(const HeadPhantom& phantom, unsigned x, unsigned y, unsigned z);

// The series options that write the phantom (axial, slices along +z).
SeriesOptions headPhantomSeries(const HeadPhantom& phantom);

// Writes the phantom into `dir` as one file per slice; returns the paths.
std::vector<std::string> writeHeadPhantom(const std::string& dir,
                                          const HeadPhantom& phantom = makeHeadPhantom());

}  // namespace synthetic

#endif
