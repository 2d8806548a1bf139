// A structural check of a DICOM file made before GDCM parses it.
//
// The GDCM build in use keeps its assertions, and many of them abort the whole
// process on damaged or unusual files (a meta header cut short, a data set that
// runs past the end of the file, a VR or value the image reader does not
// expect). The importer asks this check first and hands GDCM only the files
// that cannot reach those assertions, as far as their structure tells.
#ifndef ORVO_DICOM_CHECK_H
#define ORVO_DICOM_CHECK_H

#include <cstdint>
#include <string>

// How far GDCM may be trusted with a file.
enum class GdcmParse {
    Unsafe,     // not to be handed to GDCM at all: treated as unreadable
    PlainOnly,  // a plain gdcm::Reader may parse it; the image reader may not
    Full        // both readers may parse it
};

// Walks the file at `path` (preamble, group 0002, then every data element,
// into sequences and items) and says how far GDCM may parse it. A missing
// file is GdcmParse::Full: GDCM reports it itself.
GdcmParse howToParse(const std::string& path);

// What one walk of a file tells about it besides how far GDCM may parse it:
// the top-level elements an import sorts, groups and lays out slices by, and
// where its Pixel Data lies. Values are the first occurrence of each element,
// as GDCM keeps it; a flag says whether a value was present and readable.
struct DicomFileSummary {
    GdcmParse parse = GdcmParse::Unsafe;
    std::string transferSyntax;         // meta header UID, empty when absent
    std::string mediaStorage;           // meta header class, else SOP Class UID
    std::string seriesUID;              // Series Instance UID
    std::string seriesDescription;
    bool hasSeriesNumber = false;
    int32_t seriesNumber = 0;
    bool hasPosition = false;
    double position[3] = {0, 0, 0};     // Image Position (Patient), mm
    bool hasOrientation = false;
    double orientation[6] = {0, 0, 0, 0, 0, 0};  // Image Orientation (Patient)
    bool hasSliceThickness = false;
    double sliceThickness = 0;          // mm
    bool hasSpacingBetweenSlices = false;
    double spacingBetweenSlices = 0;    // mm
    bool hasFrames = false;
    long frames = 1;                    // Number of Frames
    uint32_t rows = 0, columns = 0;
    uint32_t samplesPerPixel = 0, bitsAllocated = 0, bitsStored = 0, highBit = 0;
    uint32_t pixelRepresentation = 0;
    bool hasPixelData = false;          // a top-level Pixel Data element
    bool encapsulated = false;          // in fragments (a compressed syntax)
    uint64_t pixelOffset = 0;           // file offset of a native Pixel Data value
    uint64_t pixelLength = 0;           // its length in bytes
};

// Walks the file as howToParse does and fills `summary` on the way; the walk
// stops early (and the summary stays partial) when the file is Unsafe.
GdcmParse summariseDicomFile(const std::string& path, DicomFileSummary* summary);

#endif
