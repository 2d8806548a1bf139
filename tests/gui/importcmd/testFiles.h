// Small files for the import tests: synthetic DICOM with chosen dimensions,
// and files that are not what the import expects.
#ifndef ORVO_TEST_IMPORT_FILES_H
#define ORVO_TEST_IMPORT_FILES_H

#include <string>

// A multi-frame MR file of columns x rows x frames in `dir`. `numberOfFrames`
// is the value written for Number of Frames; a negative value leaves the
// element out. Returns the path; fails the current test when writing fails.
std::string writeImageFile(const std::string& dir, const std::string& name, unsigned columns, unsigned rows,
                           unsigned frames, int numberOfFrames);

// A series of `slices` single-frame files of columns x rows in a new folder
// `dir`/`name`; returns the folder.
std::string writeSliceFolder(const std::string& dir, const std::string& name, unsigned columns, unsigned rows,
                             unsigned slices);

// A DICOM file with an image's Rows, Columns and Number of Frames whose SOP
// class is no storage class the toolkit knows, so its Media Storage is undefined.
std::string writeUnknownStorageFile(const std::string& dir, const std::string& name);

// A plain file with `contents`.
std::string writeTextFile(const std::string& dir, const std::string& name, const std::string& contents);

#endif
