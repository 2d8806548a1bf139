// Reads one DICOM series (a directory of slices or one multi-frame file) into a volume record.
#ifndef ORVO_IMPORT_H
#define ORVO_IMPORT_H

#include <string>

#include "orvoData.h"

class Import {
public:
    // Reads the series at `path`; the outcome shows in the record and on standard error.
    explicit Import(std::string path);
    ~Import();

    // The record this importer owns; valid until the importer is deleted.
    DCMDataType* getDataStruct();

private:
    DCMDataType dcmData;
};

#endif
