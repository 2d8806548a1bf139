// Reads one DICOM series (a directory of slices or one multi-frame file) into a volume record.
#ifndef ORVO_IMPORT_H
#define ORVO_IMPORT_H

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "orvoData.h"
#include "orvoDicomCheck.h"

namespace gdcm {
class DataSet;
class Image;
class Tag;
}

// Told after each file an import has read, with the number of files to read;
// returning false cancels the import.
using ImportProgress = std::function<bool(size_t done, size_t total)>;

// One series of a folder: the files that share a Series Instance UID.
struct DicomSeriesInfo {
    std::string uid;
    bool hasNumber = false;
    int32_t number = 0;                 // Series Number
    std::string description;            // Series Description
    uint32_t columns = 0, rows = 0;     // image size of its first file
    std::vector<size_t> files;          // indexes into DicomFolder::files, as listed
};

// What a folder holds, from one walk of each file's header: its DICOM image
// files grouped into series, ordered by Series Number (then UID). Files that
// are no DICOM image were left out with a line on standard error.
struct DicomFolder {
    std::string path;
    std::vector<std::string> files;
    std::vector<DicomFileSummary> summaries;  // one per file
    std::vector<DicomSeriesInfo> series;
    size_t listed = 0;                  // entries of the folder looked at
    bool cancelled = false;
};

// Lists and groups the folder at `path` (not its subfolders). `progress`, when
// given, hears of each file looked at and may cancel.
DicomFolder scanDICOMDirectory(const std::string& path, const ImportProgress& progress = ImportProgress());

// The distances between consecutive slice centres along the slice normal,
// from Image Position (Patient) of each slice or frame.
struct SliceSpacing {
    enum Source { None, Positions, SpacingBetweenSlices, SliceThickness };
    Source source = None;               // where space[2] came from
    size_t distances = 0;               // consecutive pairs measured
    float minimum = 0, maximum = 0, median = 0;  // mm
    size_t duplicates = 0;              // pairs at one position
    // Some distance differs from the median by more than a tenth of it, or
    // two slices share a position.
    bool irregular = false;
};

// The checks of the file import before it reads a chosen file: whether the
// file can be read as DICOM at all (the structure check first, then GDCM's
// plain reader), and its dimensionality: 3 for rows, columns and frames all
// greater than 1, 2 for rows and columns, 1 for one of them, 0 otherwise and
// for a file that cannot be read as DICOM ("Passo 3" on standard output) or
// whose storage class is unknown ("Passo 4").
bool canReadDicomFile(const std::string& path);
int dicomImageDimensions(const std::string& path);

// Gives `data` a voxel buffer of `bytes` (not cleared) and a zeroed control
// volume of 4 bytes per voxel of `bytesPerVoxel`; false, with both null and
// buffer_length 0, when they do not fit in memory.
bool allocateVolumeBuffers(DCMDataType* data, UINT32 bytes, size_t bytesPerVoxel);

class Import {
public:
    // Reads the series at `path`; the outcome shows in the record and on
    // standard error. A folder holding several series gives the first of
    // scanDICOMDirectory's list.
    explicit Import(std::string path);
    // Reads series `series` of a scanned folder; `progress` hears of each
    // file read and may cancel, which leaves a record of zero size.
    Import(const DicomFolder& folder, size_t series, const ImportProgress& progress = ImportProgress());
    // Reads the NIfTI-1 or NIfTI-2 volume at `path` (.nii or .nii.gz) into the
    // same canonical orientation as a DICOM series. Null, with `reason` (for
    // the user), when the file cannot be read or holds no 3D volume.
    static Import* ImportNIfTI(const std::string& path, std::string* reason);
    ~Import();

    Import(const Import&) = delete;
    Import& operator=(const Import&) = delete;

    // The record this importer owns; valid until the importer is deleted.
    DCMDataType* getDataStruct();
    // Whether the progress callback cancelled the import.
    bool wasCancelled() const { return cancelled; }
    // The count of every word value of rawData (256 for 8-bit, 65536 for
    // 16-bit storage) when the import counted them while reading a folder,
    // for the enhancement; empty otherwise.
    const std::vector<UINT32>& getWordCounts() const { return wordCounts; }
    // How the slice spacing was found, and how regular the slices are.
    const SliceSpacing& getSliceSpacing() const { return sliceSpacing; }

private:
    Import();
    // Reads the NIfTI file into the record in the layout of an unturned DICOM
    // series (rows along x, columns along y, slices in position order).
    bool ReadNIfTI(const std::string& path, std::string* reason);

    // Files parsed once while the constructor runs, so that sorting, the header
    // and the pixels of one file share a single parse. Released before the
    // constructor returns.
    struct ParsedSeries;

    // Slice order: Series Number, then Image Position (Patient) compared
    // lexicographically (x, then y, then z).
    static bool sortFunc(const gdcm::DataSet& a, const gdcm::DataSet& b);

    // Fills the header fields and allocates both buffers from `filename`. (No
    // gdcm::Defs parameter: GDCM's global Defs assert unless its XML resource
    // files were loaded, and nothing here needs them.)
    bool ReadImageMetadata(std::string filename, DCMDataType* data);
    // The steps of ReadImageMetadata: the header fields of the first file,
    // then the storage type, the size checks and both buffers.
    void ReadHeaderFields(const gdcm::DataSet& ds, const gdcm::Image& image, DCMDataType* data);
    void ReadIdentity(const gdcm::DataSet& ds, DCMDataType* data);         // patient, series
    void ReadImageSize(const gdcm::DataSet& ds, DCMDataType* data);        // dim, location
    void ReadPixelDescription(const gdcm::DataSet& ds, DCMDataType* data); // bits, representation
    void ReadSpacing(const gdcm::DataSet& ds, DCMDataType* data);
    void ReadOrientation(const gdcm::Image& image, DCMDataType* data);     // cosines, origin
    bool SizeAndAllocate(const std::string& filename, const gdcm::Image& image, DCMDataType* data);
    // Copies the decoded pixels of `filename` into slot `position` of rawData.
    // With the file's `summary`, native pixel data of the first file's format
    // is read straight into the slot; anything else goes through GDCM.
    bool ReadImageData(std::string filename, DCMDataType* data, int position,
                       const DicomFileSummary* summary = nullptr);
    bool ReadNativeSlot(const std::string& filename, const DicomFileSummary& summary, char* slot,
                        uint64_t slotBytes);
    // The series `series` of `folder`, sorted, header, pixels, spacing.
    void ImportSeries(const DicomFolder& folder, size_t series, const ImportProgress& progress);
    // space[2] and sliceSpacing from the slice positions, else Spacing
    // Between Slices, else the Slice Thickness already read.
    void SetSliceSpacing(const std::vector<const double*>& positions, bool haveBetween, double between,
                         DCMDataType* data);
    // Per-frame positions and Spacing Between Slices of an enhanced file.
    void SetFrameSpacing(const std::string& filename, DCMDataType* data);
    bool ValidateMediaStorageIsImage(std::string filename);
    // Rescale from item 1 of a functional group sequence (Pixel Value Transformation).
    bool GetInterceptSlopeValueFromSequence(const gdcm::DataSet& dataset, const gdcm::Tag& sequence,
                                            DCMDataType* data);
    // Spacing from item 1 of a functional group sequence (Pixel Measures).
    bool GetSpacingValuesFromSequence(const gdcm::DataSet& dataset, const gdcm::Tag& sequence,
                                      DCMDataType* data);
    // Flips the voxels so that the dominant component of the row direction, the
    // column direction and the slice normal is positive. Always true.
    bool ReorientImageVolume(DCMDataType* data);

    DCMDataType dcmData;
    std::unique_ptr<ParsedSeries> parsed;
    bool cancelled = false;
    SliceSpacing sliceSpacing;
    std::vector<UINT32> wordCounts;
    bool slotsOriented = false;  // the voxels were reoriented slice by slice while read
    // Pixel format of the header file, which native files must share to be
    // read without GDCM.
    struct NativeFormat {
        bool usable = false;
        uint32_t bitsAllocated = 0, bitsStored = 0, highBit = 0, pixelRepresentation = 0;
    } nativeFormat;
};

#endif
