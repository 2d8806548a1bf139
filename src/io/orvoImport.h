// Reads one DICOM series (a directory of slices or one multi-frame file) into a volume record.
#ifndef ORVO_IMPORT_H
#define ORVO_IMPORT_H

#include <memory>
#include <string>

#include "orvoData.h"

namespace gdcm {
class DataSet;
class Image;
class Tag;
}

class Import {
public:
    // Reads the series at `path`; the outcome shows in the record and on standard error.
    explicit Import(std::string path);
    ~Import();

    Import(const Import&) = delete;
    Import& operator=(const Import&) = delete;

    // The record this importer owns; valid until the importer is deleted.
    DCMDataType* getDataStruct();

private:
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
    bool ReadImageData(std::string filename, DCMDataType* data, int position);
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
};

#endif
