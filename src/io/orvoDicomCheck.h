// A structural check of a DICOM file made before GDCM parses it.
//
// The GDCM build in use keeps its assertions, and many of them abort the whole
// process on damaged or unusual files (a meta header cut short, a data set that
// runs past the end of the file, a VR or value the image reader does not
// expect). The importer asks this check first and hands GDCM only the files
// that cannot reach those assertions, as far as their structure tells.
#ifndef ORVO_DICOM_CHECK_H
#define ORVO_DICOM_CHECK_H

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

#endif
