// The data-set files: a header text (".dat"), the voxel buffer (".raw") and the
// control volume (".ctr"), sharing one base name. Pure file and text handling:
// no window, no GL. The main window's save and open commands delegate here.
#ifndef ORVO_DATA_SET_H
#define ORVO_DATA_SET_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "orvoData.h"

// ---------------------------------------------------------------------------
// File names
// ---------------------------------------------------------------------------

// The three full names of one data set.
struct DataSetNames {
    std::string dat;  // header text
    std::string raw;  // voxel buffer
    std::string ctr;  // control volume
};

// Names for a save: the path exactly as typed is the base name, so a typed
// extension is kept ("x.dat" gives "x.dat.dat", "x.dat.raw", "x.dat.ctr").
DataSetNames dataSetNamesForSave(const std::string& typedPath);

// Names for an open: the last four bytes of the chosen name are dropped,
// whatever they are (".dat" is assumed), and the three extensions appended
// ("x.DAT" gives "x.dat", "x.raw", "x.ctr"). A name shorter than four bytes
// leaves an empty base.
DataSetNames dataSetNamesForOpen(const std::string& chosenPath);

// ---------------------------------------------------------------------------
// Header text
// ---------------------------------------------------------------------------

// One bit per header key, in the order the keys are written.
enum DataSetHeaderKey : UINT32 {
    HEADER_PATIENTNAME = 1u << 0,
    HEADER_SERIEDESCRIPTION = 1u << 1,
    HEADER_SERIEUID = 1u << 2,
    HEADER_DIM = 1u << 3,
    HEADER_SPACE = 1u << 4,
    HEADER_INTERCEPT = 1u << 5,
    HEADER_SLOPE = 1u << 6,
    HEADER_BITSALLOCATED = 1u << 7,
    HEADER_BITSSTORED = 1u << 8,
    HEADER_HIGHBIT = 1u << 9,
    HEADER_BUFFERLENGTH = 1u << 10,
    HEADER_DTYPE = 1u << 11,
    HEADER_NOISETHRESHOLD = 1u << 12,
    HEADER_ALL_KEYS = (1u << 13) - 1,  // the thirteen keys every header holds
    // Optional, written after them only for a volume whose orientation is
    // known; a header without it reads as before.
    HEADER_ORIENTATION = 1u << 13
};

// The values a header file holds, field for field as in the volume record.
// `dataType` keeps the number exactly as read, which may name no DataType.
struct DataSetHeader {
    std::string patient;
    std::string series_description;
    std::string series_UID;
    UINT32 dim[3] = {0, 0, 0};      // voxels along x, y, z
    float space[3] = {0, 0, 0};     // voxel spacing, mm
    FLOAT32 intercept = 0;
    FLOAT32 slope = 0;
    UINT16 bits_allocated = 0;
    UINT16 bits_stored = 0;
    UINT16 highbit = 0;
    UINT32 buffer_length = 0;       // bytes in the ".raw" file
    int dataType = DATRAW_UCHAR;
    int noiseThreshold = 0;         // the eraser noise threshold (slider position)
    float orientation[3][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};  // as the record's; all 0: unknown
    UINT32 keysRead = 0;            // DataSetHeaderKey bits of the keys a parse met
};

// The header values of `data`, with `noiseThreshold` for the last key.
DataSetHeader makeDataSetHeader(const DCMDataType& data, int noiseThreshold);

// The thirteen header lines in their fixed order, each "Key:value\n", then,
// when the orientation is known (not all 0), the line "Orientation:" with its
// nine values row by row (row direction, column direction, normal). Numbers
// use the C++ stream's default notation in the classic locale: integers in
// decimal, floating-point values with at most 6 significant digits
// (0.48828125 -> "0.488281", 0.000015 -> "1.5e-05").
std::string formatDataSetHeader(const DataSetHeader& header);

// Reads header text into `header`. Lines end in "\n" or "\r\n". On each line
// the text before a ":" is tried as a key; when it is none of the thirteen,
// the next ":"-separated piece is tried, and so on. The value is the rest of
// the line after the key's colon, split at single blanks: text keys keep the
// first token only; integers convert like atoi, decimals like atof (classic
// locale, whatever the process locale); "Dim" and "Space" take three tokens,
// a missing token reading as empty (0); "Orientation" takes nine. Later lines override earlier ones;
// keys that never occur leave their fields unchanged. Each key met sets its
// bit in `keysRead`. Any bytes are accepted.
void parseDataSetHeader(const std::string& text, DataSetHeader* header);

// Copies the fields whose keys `header.keysRead` holds into `data` and
// `noiseValue` (either may be null); the others stay as they were, except the
// orientation, which becomes all 0 (unknown) without its line, so that a record
// reused from an earlier import does not keep that series' orientation. A
// "DataType" outside 0..5 is stored as DATRAW_UNKNOWN, since the record's
// enumeration cannot hold other values.
void applyDataSetHeader(const DataSetHeader& header, DCMDataType* data, int* noiseValue);

// ---------------------------------------------------------------------------
// Sizes
// ---------------------------------------------------------------------------

// Bytes of one voxel of `dataType`: 1, 2, 4, 4, 8; 0 for any other value.
size_t dataSetBytesPerVoxel(int dataType);

// dim[0] * dim[1] * dim[2], or 0 when the product does not fit in 64 bits.
uint64_t dataSetVoxelCount(const UINT32 dim[3]);

// Length of the ".ctr" file for a header: buffer_length * 4 for 8-bit data,
// buffer_length * 2 for 16-bit data (4 bytes per voxel either way); 0 for
// every other type, which has no control-volume file.
uint64_t controlVolumeFileBytes(UINT32 bufferLength, int dataType);

// ---------------------------------------------------------------------------
// Single files
// ---------------------------------------------------------------------------

// Upper bound of a header file; anything longer is not a data-set header.
const size_t MAX_HEADER_FILE_BYTES = 1 << 20;

// Writes `nBytes` bytes to `path` without ever leaving a partial file there:
// the bytes go to a new temporary file in the same directory, are flushed to
// disk, and the temporary file is then renamed over `path`. On failure `path`
// is untouched, the temporary file removed, and `reason` (if not null) says why.
bool writeDataSetFile(const std::string& path, const void* bytes, size_t nBytes,
                      std::string* reason);

// Writes the header of `data` (see formatDataSetHeader) as writeDataSetFile does.
bool writeDataSetHeader(const std::string& path, const DCMDataType& data, int noiseThreshold,
                        std::string* reason);

// Reads the header file `path` into `header` (see parseDataSetHeader). False,
// with `header` untouched, when the file cannot be read or is longer than
// MAX_HEADER_FILE_BYTES.
bool readDataSetHeader(const std::string& path, DataSetHeader* header, std::string* reason);

// Reads the first `nBytes` bytes of `path` into `buffer`. True only when all
// of them were read; after a false return the buffer's contents are undefined
// and must not be used.
bool readDataSetBytes(const std::string& path, void* buffer, size_t nBytes, std::string* reason);

// ---------------------------------------------------------------------------
// Whole data sets
// ---------------------------------------------------------------------------

// Which file of a data set an error concerns, and why.
struct DataSetError {
    std::string file;    // full name of the offending file
    std::string reason;  // one short sentence for the user
};

// A data set read completely from its three files and checked, not yet in use.
// Buffers are allocated with new[], the program's convention for the volume
// record's buffers (the record's owner releases them with delete[]).
struct LoadedDataSet {
    DataSetHeader header;                     // as read; keysRead tells which keys were present
    std::unique_ptr<char[]> rawData;          // header.buffer_length bytes
    std::unique_ptr<UINT8[]> controlVolume;   // 4 bytes per voxel
    uint64_t controlVolumeBytes = 0;          // bytes in controlVolume

    // Moves the buffers into `data`, first releasing the ones it held with
    // delete[], and copies the header fields whose keys were read (the
    // others, and every field a header does not store, stay as they were);
    // sets `*noiseValue` when the header held "NoiseThreshold". Leaves this
    // object without buffers.
    void installInto(DCMDataType* data, int* noiseValue);
};

// Reads the data set `names` into `out`, all or nothing. The header must hold
// "Dim", "BufferLength" and "DataType"; the data type must be 0..4; every
// dimension non-zero; "BufferLength" must equal the voxel count times the
// bytes per voxel; the ".raw" file must hold at least "BufferLength" bytes
// and, for 8- and 16-bit data, the ".ctr" file at least the bytes
// controlVolumeFileBytes() gives (bytes past these are ignored). 32-bit,
// float and double data have no ".ctr" file and get a zeroed control volume of
// 4 bytes per voxel. Sizes are checked before anything is allocated. On
// failure returns false, leaves `out` empty and names the offending file in
// `error`; nothing outside `out` is ever changed.
bool loadDataSet(const DataSetNames& names, LoadedDataSet* out, DataSetError* error);

// Writes the data set of `data` to `names`: the header, the `buffer_length`
// bytes of `rawData` and, for 8- and 16-bit data, controlVolumeFileBytes()
// bytes of `controlVolume`. All files are first written to temporary files
// beside their targets. Only once every one of them was written completely
// are the files already there kept aside and the new ones renamed into their
// places; a failure at any step puts every previous file back (and removes
// new files that had no previous one), so the previous set survives whole.
// Should putting a file back fail too, `error` says where it is kept.
// Refuses (writing nothing) a record without the buffers those lengths need.
bool saveDataSet(const DataSetNames& names, const DCMDataType& data, int noiseThreshold,
                 DataSetError* error);

// ---------------------------------------------------------------------------
// Testing
// ---------------------------------------------------------------------------

// Asked before each file-system call of the writers ("open", "write",
// "fsync", "close", "link", "rename", "unlink", with the path it works on);
// answering true makes that call fail as an I/O error would (or with the
// errno the hook set).
using DataSetFailureHook = std::function<bool(const char* call, const std::string& path)>;
// Installs `hook` (an empty one removes it).
void setDataSetFailureHook(DataSetFailureHook hook);

#endif
