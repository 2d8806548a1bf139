#include "orvoDataSet.h"

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale>
#include <new>
#include <sstream>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// ---------------------------------------------------------------------------
// Header keys
// ---------------------------------------------------------------------------

struct KeyName {
    const char* text;
    DataSetHeaderKey bit;
};

// In the order the header is written.
const KeyName HEADER_KEYS[] = {
    {PATIENTNAME_STRING, HEADER_PATIENTNAME},
    {SERIEDESCRIPTION_STRING, HEADER_SERIEDESCRIPTION},
    {SERIEUID_STRING, HEADER_SERIEUID},
    {DIM_STRING, HEADER_DIM},
    {SPACE_STRING, HEADER_SPACE},
    {INTERCEPT_STRING, HEADER_INTERCEPT},
    {SLOPE_STRING, HEADER_SLOPE},
    {BITSALLOCATED_STRING, HEADER_BITSALLOCATED},
    {BITSSTORED_STRING, HEADER_BITSSTORED},
    {HIGHBIT_STRING, HEADER_HIGHBIT},
    {BUFFERLENGTH_STRING, HEADER_BUFFERLENGTH},
    {DTYPE_STRING, HEADER_DTYPE},
    {NOISE_THRESHOLD, HEADER_NOISETHRESHOLD},
    {ORIENTATION_STRING, HEADER_ORIENTATION},
};

UINT32 findKey(const char* begin, size_t length)
{
    for (const KeyName& key : HEADER_KEYS)
        if (std::strlen(key.text) == length && std::memcmp(key.text, begin, length) == 0)
            return key.bit;
    return 0;
}

// ---------------------------------------------------------------------------
// Number conversions of the header
// ---------------------------------------------------------------------------

// The "C" locale, so that decimals read and write with a point whatever locale
// the toolkit installed for the process (GTK sets it from the environment).
locale_t classicLocale()
{
    static locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

// atoi: leading blanks, a sign, leading digits; 0 without digits. Values beyond
// int keep their low 32 bits, as glibc's atoi does, so an unsigned 32-bit
// number written out reads back unchanged.
int convertInteger(const std::string& token)
{
    long value = strtol_l(token.c_str(), nullptr, 10, classicLocale());
    return static_cast<int>(static_cast<UINT32>(static_cast<unsigned long>(value)));
}

// atof, narrowed to single precision; magnitudes that round beyond the largest
// float become infinite, as IEEE rounding has it, without an out-of-range cast.
float convertDecimal(const std::string& token)
{
    const double overflow = 0x1.ffffffp127;  // halfway between FLT_MAX and the next power of two
    double value = strtod_l(token.c_str(), nullptr, classicLocale());
    if (value >= overflow)
        return HUGE_VALF;
    if (value <= -overflow)
        return -HUGE_VALF;
    return static_cast<float>(value);
}

// Token `index` of `value` split at single blanks; empty when there are fewer.
std::string valueToken(const std::string& value, size_t index)
{
    size_t start = 0;
    for (size_t i = 0; i < index; ++i) {
        size_t blank = value.find(' ', start);
        if (blank == std::string::npos)
            return "";
        start = blank + 1;
    }
    size_t end = value.find(' ', start);
    return value.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

void assignValue(UINT32 key, const std::string& value, DataSetHeader* header)
{
    switch (key) {
    case HEADER_PATIENTNAME: header->patient = valueToken(value, 0); break;
    case HEADER_SERIEDESCRIPTION: header->series_description = valueToken(value, 0); break;
    case HEADER_SERIEUID: header->series_UID = valueToken(value, 0); break;
    case HEADER_DIM:
        for (int a = 0; a < 3; ++a)
            header->dim[a] = static_cast<UINT32>(convertInteger(valueToken(value, a)));
        break;
    case HEADER_SPACE:
        for (int a = 0; a < 3; ++a)
            header->space[a] = convertDecimal(valueToken(value, a));
        break;
    case HEADER_INTERCEPT: header->intercept = convertDecimal(valueToken(value, 0)); break;
    case HEADER_SLOPE: header->slope = convertDecimal(valueToken(value, 0)); break;
    case HEADER_BITSALLOCATED:
        header->bits_allocated = static_cast<UINT16>(convertInteger(valueToken(value, 0)));
        break;
    case HEADER_BITSSTORED:
        header->bits_stored = static_cast<UINT16>(convertInteger(valueToken(value, 0)));
        break;
    case HEADER_HIGHBIT:
        header->highbit = static_cast<UINT16>(convertInteger(valueToken(value, 0)));
        break;
    case HEADER_BUFFERLENGTH:
        header->buffer_length = static_cast<UINT32>(convertInteger(valueToken(value, 0)));
        break;
    case HEADER_DTYPE: header->dataType = convertInteger(valueToken(value, 0)); break;
    case HEADER_NOISETHRESHOLD: header->noiseThreshold = convertInteger(valueToken(value, 0)); break;
    case HEADER_ORIENTATION:
        for (int i = 0; i < 9; ++i)
            header->orientation[i / 3][i % 3] = convertDecimal(valueToken(value, i));
        break;
    default: return;
    }
    header->keysRead |= key;
}

void parseLine(const std::string& line, DataSetHeader* header)
{
    size_t pieceStart = 0;
    for (;;) {
        size_t colon = line.find(':', pieceStart);
        if (colon == std::string::npos)
            return;  // a key needs its colon
        UINT32 key = findKey(line.data() + pieceStart, colon - pieceStart);
        if (key != 0) {
            assignValue(key, line.substr(colon + 1), header);
            return;
        }
        pieceStart = colon + 1;
    }
}

// ---------------------------------------------------------------------------
// Files
// ---------------------------------------------------------------------------

void setReason(std::string* reason, const std::string& text)
{
    if (reason)
        *reason = text;
}

std::string systemError(const char* what)
{
    return std::string(what) + ": " + std::strerror(errno);
}

// Size of the regular file at `path`; false when it is missing or not a regular file.
bool regularFileSize(const std::string& path, uint64_t* size, std::string* reason)
{
    struct stat info;
    if (::stat(path.c_str(), &info) != 0) {
        setReason(reason, systemError("cannot open the file"));
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        setReason(reason, "not a regular file");
        return false;
    }
    *size = static_cast<uint64_t>(info.st_size);
    return true;
}

// ---------------------------------------------------------------------------
// System calls of the writers, each of which a test can make fail
// ---------------------------------------------------------------------------

DataSetFailureHook failureHook;

// True when the test hook wants `call` on `path` to fail; errno is then the
// hook's, or EIO when it set none.
bool injectedFailure(const char* call, const std::string& path)
{
    if (!failureHook)
        return false;
    errno = 0;
    if (!failureHook(call, path))
        return false;
    if (errno == 0)
        errno = EIO;
    return true;
}

int openNew(const std::string& path)
{
    if (injectedFailure("open", path))
        return -1;
    // O_EXCL on a fresh name: never write through somebody else's file or link.
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
}

bool writeAll(int fd, const std::string& path, const char* bytes, size_t nBytes)
{
    while (nBytes > 0) {
        if (injectedFailure("write", path))
            return false;
        ssize_t written = ::write(fd, bytes, nBytes);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes += written;
        nBytes -= static_cast<size_t>(written);
    }
    return true;
}

int syncFile(int fd, const std::string& path)
{
    return injectedFailure("fsync", path) ? -1 : ::fsync(fd);
}

int closeFile(int fd, const std::string& path)
{
    if (injectedFailure("close", path)) {
        ::close(fd);
        errno = EIO;
        return -1;
    }
    return ::close(fd);
}

int renameFile(const std::string& from, const std::string& to)
{
    return injectedFailure("rename", from) ? -1 : ::rename(from.c_str(), to.c_str());
}

int linkFile(const std::string& existing, const std::string& newName)
{
    return injectedFailure("link", existing) ? -1 : ::link(existing.c_str(), newName.c_str());
}

int unlinkFile(const std::string& path)
{
    return injectedFailure("unlink", path) ? -1 : ::unlink(path.c_str());
}

// A name beside `target` that nothing uses yet: target + suffix + process and counter.
std::string besideName(const std::string& target, const char* suffix)
{
    static unsigned counter = 0;
    return target + suffix + std::to_string(::getpid()) + "-" + std::to_string(++counter);
}

// A file written beside its target, renamed over it on commit, removed otherwise.
class PendingFile {
public:
    explicit PendingFile(const std::string& target) : target_(target) {}
    ~PendingFile() { discard(); }
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    const std::string& target() const { return target_; }

    // Writes the whole temporary file and flushes it to disk.
    bool write(const void* bytes, size_t nBytes, std::string* reason)
    {
        int fd = -1;
        for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
            temp_ = besideName(target_, ".tmp-");
            fd = openNew(temp_);
            if (fd < 0 && errno != EEXIST)
                break;
        }
        if (fd < 0) {
            temp_.clear();
            setReason(reason, systemError("cannot create a file in that directory"));
            return false;
        }
        bool ok = writeAll(fd, temp_, static_cast<const char*>(bytes), nBytes);
        if (!ok)
            setReason(reason, systemError("cannot write the file"));
        if (ok && syncFile(fd, temp_) != 0) {
            ok = false;
            setReason(reason, systemError("cannot flush the file"));
        }
        if (closeFile(fd, temp_) != 0 && ok) {
            ok = false;
            setReason(reason, systemError("cannot close the file"));
        }
        if (!ok)
            discard();
        return ok;
    }

    // Puts the written file in the target's place, replacing what was there.
    bool commit(std::string* reason)
    {
        if (temp_.empty() || renameFile(temp_, target_) != 0) {
            setReason(reason, systemError("cannot replace the file"));
            discard();
            return false;
        }
        temp_.clear();
        return true;
    }

    void discard()
    {
        if (!temp_.empty())
            unlinkFile(temp_);
        temp_.clear();
    }

private:
    std::string target_;
    std::string temp_;
};

// The file a target held before a save, kept under another name until the
// whole new set is in place: put back when the save fails, removed when it
// succeeds. A hard link keeps the target's own name valid meanwhile; where
// the file system has no hard links, the file is moved aside instead.
class PreviousFile {
public:
    explicit PreviousFile(const std::string& target) : target_(target) {}

    // Keeps the target's current file aside, if there is one. False when it
    // exists but cannot be kept (nothing is changed then).
    bool keep(std::string* reason)
    {
        struct stat info;
        if (::lstat(target_.c_str(), &info) != 0)
            return true;  // no previous file: a failed save removes the new one
        for (int attempt = 0; attempt < 100; ++attempt) {
            const std::string name = besideName(target_, ".old-");
            if (linkFile(target_, name) == 0) {
                kept_ = name;
                return true;
            }
            if (errno == EEXIST)
                continue;
            if (errno == EPERM || errno == EXDEV || errno == EMLINK || errno == ENOSYS || errno == EOPNOTSUPP) {
                if (renameFile(target_, name) == 0) {
                    kept_ = name;
                    movedAside_ = true;
                    return true;
                }
            }
            break;
        }
        setReason(reason, systemError("cannot keep the previous file while saving"));
        return false;
    }

    // After a failed save: the previous file back under the target's name, or
    // the target's name free again when there was none. False, with the place
    // of the previous file in `reason`, when that fails.
    bool restore(bool replaced, std::string* reason)
    {
        if (kept_.empty()) {
            if (replaced && unlinkFile(target_) != 0) {
                setReason(reason, systemError(("the new " + target_ + " could not be removed").c_str()));
                return false;
            }
            return true;
        }
        if ((replaced || movedAside_) && renameFile(kept_, target_) != 0) {
            setReason(reason, systemError(("the previous " + target_ + " could not be put back").c_str()) +
                                  "; it is kept as " + kept_);
            return false;
        }
        if (!replaced && !movedAside_)
            unlinkFile(kept_);  // the target still names the previous file
        kept_.clear();
        return true;
    }

    // After a successful save. A copy that cannot be removed stays beside the
    // new file; the save itself is complete.
    void release()
    {
        if (!kept_.empty() && unlinkFile(kept_) != 0)
            std::fprintf(stderr, "saveDataSet: the previous file is left as %s: %s\n", kept_.c_str(),
                         std::strerror(errno));
        kept_.clear();
    }

private:
    std::string target_;
    std::string kept_;         // name the previous file is kept under; empty: none
    bool movedAside_ = false;  // kept by renaming, so the target's name is free
};

bool readPrefix(const std::string& path, void* buffer, size_t nBytes, std::string* reason)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        setReason(reason, systemError("cannot open the file"));
        return false;
    }
    size_t got = nBytes ? std::fread(buffer, 1, nBytes, file) : 0;
    std::fclose(file);
    if (got != nBytes) {
        setReason(reason, "the file holds " + std::to_string(got) + " bytes, " +
                              std::to_string(nBytes) + " are needed");
        return false;
    }
    return true;
}

bool needFileBytes(const std::string& path, uint64_t needed, DataSetError* error)
{
    uint64_t size = 0;
    std::string reason;
    if (!regularFileSize(path, &size, &reason)) {
        error->file = path;
        error->reason = reason;
        return false;
    }
    if (size < needed) {
        error->file = path;
        error->reason = "the file holds " + std::to_string(size) + " bytes, " +
                        std::to_string(needed) + " are needed";
        return false;
    }
    return true;
}

}  // namespace

void setDataSetFailureHook(DataSetFailureHook hook)
{
    failureHook = std::move(hook);
}

// ---------------------------------------------------------------------------
// File names
// ---------------------------------------------------------------------------

DataSetNames dataSetNamesForSave(const std::string& typedPath)
{
    return {typedPath + ".dat", typedPath + ".raw", typedPath + ".ctr"};
}

DataSetNames dataSetNamesForOpen(const std::string& chosenPath)
{
    std::string base = chosenPath.size() >= 4 ? chosenPath.substr(0, chosenPath.size() - 4) : "";
    return {base + ".dat", base + ".raw", base + ".ctr"};
}

// ---------------------------------------------------------------------------
// Header text
// ---------------------------------------------------------------------------

DataSetHeader makeDataSetHeader(const DCMDataType& data, int noiseThreshold)
{
    DataSetHeader header;
    header.patient = data.patient;
    header.series_description = data.series_description;
    header.series_UID = data.series_UID;
    for (int a = 0; a < 3; ++a) {
        header.dim[a] = data.dim[a];
        header.space[a] = data.space[a];
    }
    header.intercept = data.intercept;
    header.slope = data.slope;
    header.bits_allocated = data.bits_allocated;
    header.bits_stored = data.bits_stored;
    header.highbit = data.highbit;
    header.buffer_length = data.buffer_length;
    header.dataType = static_cast<int>(data.dtype);
    header.noiseThreshold = noiseThreshold;
    for (int i = 0; i < 9; ++i)
        header.orientation[i / 3][i % 3] = data.orientation[i / 3][i % 3];
    header.keysRead = 0;
    return header;
}

namespace {

// A text field as one header line can hold it. DICOM pads odd-length values
// with a NUL, which has no place in a text file, and a line break inside a
// name would start a line of its own that the reader takes for another key.
std::string headerText(const std::string& value)
{
    std::string text = value.substr(0, value.find('\0'));
    for (char& c : text)
        if (c == '\n' || c == '\r')
            c = ' ';
    return text;
}

}  // namespace

std::string formatDataSetHeader(const DataSetHeader& header)
{
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << PATIENTNAME_STRING << ':' << headerText(header.patient) << '\n'
        << SERIEDESCRIPTION_STRING << ':' << headerText(header.series_description) << '\n'
        << SERIEUID_STRING << ':' << headerText(header.series_UID) << '\n'
        << DIM_STRING << ':' << header.dim[0] << ' ' << header.dim[1] << ' ' << header.dim[2] << '\n'
        << SPACE_STRING << ':' << header.space[0] << ' ' << header.space[1] << ' ' << header.space[2]
        << '\n'
        << INTERCEPT_STRING << ':' << header.intercept << '\n'
        << SLOPE_STRING << ':' << header.slope << '\n'
        << BITSALLOCATED_STRING << ':' << header.bits_allocated << '\n'
        << BITSSTORED_STRING << ':' << header.bits_stored << '\n'
        << HIGHBIT_STRING << ':' << header.highbit << '\n'
        << BUFFERLENGTH_STRING << ':' << header.buffer_length << '\n'
        << DTYPE_STRING << ':' << header.dataType << '\n'
        << NOISE_THRESHOLD << ':' << header.noiseThreshold << '\n';
    bool orientationKnown = false;
    for (int i = 0; i < 9; ++i)
        orientationKnown = orientationKnown || header.orientation[i / 3][i % 3] != 0.f;
    if (orientationKnown) {
        out << ORIENTATION_STRING << ':';
        for (int i = 0; i < 9; ++i)
            out << (i ? " " : "") << header.orientation[i / 3][i % 3];
        out << '\n';
    }
    return out.str();
}

void parseDataSetHeader(const std::string& text, DataSetHeader* header)
{
    if (!header)
        return;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        size_t next = end == std::string::npos ? text.size() : end + 1;
        if (end == std::string::npos)
            end = text.size();
        if (end > start && text[end - 1] == '\r')
            --end;  // files written in text mode on Windows
        parseLine(text.substr(start, end - start), header);
        start = next;
    }
}

void applyDataSetHeader(const DataSetHeader& header, DCMDataType* data, int* noiseValue)
{
    const UINT32 keys = header.keysRead;
    if (data) {
        if (keys & HEADER_PATIENTNAME) data->patient = header.patient;
        if (keys & HEADER_SERIEDESCRIPTION) data->series_description = header.series_description;
        if (keys & HEADER_SERIEUID) data->series_UID = header.series_UID;
        for (int a = 0; a < 3; ++a) {
            if (keys & HEADER_DIM) data->dim[a] = header.dim[a];
            if (keys & HEADER_SPACE) data->space[a] = header.space[a];
        }
        if (keys & HEADER_INTERCEPT) data->intercept = header.intercept;
        if (keys & HEADER_SLOPE) data->slope = header.slope;
        if (keys & HEADER_BITSALLOCATED) data->bits_allocated = header.bits_allocated;
        if (keys & HEADER_BITSSTORED) data->bits_stored = header.bits_stored;
        if (keys & HEADER_HIGHBIT) data->highbit = header.highbit;
        if (keys & HEADER_BUFFERLENGTH) data->buffer_length = header.buffer_length;
        if (keys & HEADER_DTYPE) {
            bool known = header.dataType >= DATRAW_UCHAR && header.dataType <= DATRAW_UNKNOWN;
            data->dtype = known ? static_cast<DataType>(header.dataType) : DATRAW_UNKNOWN;
        }
    }
    if (data)
        for (int i = 0; i < 9; ++i)
            data->orientation[i / 3][i % 3] = (keys & HEADER_ORIENTATION) ? header.orientation[i / 3][i % 3] : 0.f;
    if (noiseValue && (keys & HEADER_NOISETHRESHOLD))
        *noiseValue = header.noiseThreshold;
}

// ---------------------------------------------------------------------------
// Sizes
// ---------------------------------------------------------------------------

size_t dataSetBytesPerVoxel(int dataType)
{
    switch (dataType) {
    case DATRAW_UCHAR: return 1;
    case DATRAW_USHORT: return 2;
    case DATRAW_UINT: return 4;
    case DATRAW_FLOAT: return 4;
    case DATRAW_DOUBLE: return 8;
    default: return 0;
    }
}

uint64_t dataSetVoxelCount(const UINT32 dim[3])
{
    uint64_t count = 1;
    for (int a = 0; a < 3; ++a) {
        if (dim[a] != 0 && count > UINT64_MAX / dim[a])
            return 0;
        count *= dim[a];
    }
    return count;
}

uint64_t controlVolumeFileBytes(UINT32 bufferLength, int dataType)
{
    switch (dataType) {
    case DATRAW_UCHAR: return uint64_t(bufferLength) * 4;
    case DATRAW_USHORT: return uint64_t(bufferLength) * 2;
    default: return 0;
    }
}

// ---------------------------------------------------------------------------
// Single files
// ---------------------------------------------------------------------------

bool writeDataSetFile(const std::string& path, const void* bytes, size_t nBytes,
                      std::string* reason)
{
    if (!bytes && nBytes > 0) {
        setReason(reason, "there is no data to write");
        return false;
    }
    PendingFile file(path);
    return file.write(bytes, nBytes, reason) && file.commit(reason);
}

bool writeDataSetHeader(const std::string& path, const DCMDataType& data, int noiseThreshold,
                        std::string* reason)
{
    std::string text = formatDataSetHeader(makeDataSetHeader(data, noiseThreshold));
    return writeDataSetFile(path, text.data(), text.size(), reason);
}

bool readDataSetHeader(const std::string& path, DataSetHeader* header, std::string* reason)
{
    uint64_t size = 0;
    if (!regularFileSize(path, &size, reason))
        return false;
    if (size > MAX_HEADER_FILE_BYTES) {
        setReason(reason, "the file is too long for a data-set header");
        return false;
    }
    std::string text(static_cast<size_t>(size), '\0');
    if (!readPrefix(path, &text[0], text.size(), reason))
        return false;
    if (header)
        parseDataSetHeader(text, header);
    return true;
}

bool readDataSetBytes(const std::string& path, void* buffer, size_t nBytes, std::string* reason)
{
    if (!buffer && nBytes > 0) {
        setReason(reason, "there is no buffer to read into");
        return false;
    }
    return readPrefix(path, buffer, nBytes, reason);
}

// ---------------------------------------------------------------------------
// Whole data sets
// ---------------------------------------------------------------------------

void LoadedDataSet::installInto(DCMDataType* data, int* noiseValue)
{
    if (!data)
        return;
    delete[] data->rawData;
    delete[] data->controlVolume;
    data->rawData = rawData.release();
    data->controlVolume = controlVolume.release();
    applyDataSetHeader(header, data, noiseValue);
    controlVolumeBytes = 0;
}

bool loadDataSet(const DataSetNames& names, LoadedDataSet* out, DataSetError* error)
{
    DataSetError scratchError;
    if (!error)
        error = &scratchError;
    *error = DataSetError();
    if (!out)
        return false;
    *out = LoadedDataSet();

    auto refuse = [&](const std::string& file, const std::string& reason) {
        error->file = file;
        error->reason = reason;
        *out = LoadedDataSet();
        return false;
    };

    DataSetHeader header;
    std::string reason;
    if (!readDataSetHeader(names.dat, &header, &reason))
        return refuse(names.dat, reason);

    const UINT32 required = HEADER_DIM | HEADER_BUFFERLENGTH | HEADER_DTYPE;
    if ((header.keysRead & required) != required)
        return refuse(names.dat, "not a data-set header (Dim, BufferLength or DataType missing)");
    const size_t bytesPerVoxel = dataSetBytesPerVoxel(header.dataType);
    if (bytesPerVoxel == 0)
        return refuse(names.dat, "unknown DataType " + std::to_string(header.dataType));
    if (header.dim[0] == 0 || header.dim[1] == 0 || header.dim[2] == 0)
        return refuse(names.dat, "the volume has no voxels");
    const uint64_t voxels = dataSetVoxelCount(header.dim);
    // BufferLength is 32-bit, so any voxel count that could overflow below is refused here.
    if (voxels == 0 || voxels > UINT32_MAX || voxels * bytesPerVoxel != header.buffer_length)
        return refuse(names.dat, "BufferLength does not match Dim and DataType");
    const uint64_t ctrBytes = voxels * 4;
    const bool hasCtrFile = controlVolumeFileBytes(header.buffer_length, header.dataType) != 0;
    if (ctrBytes > SIZE_MAX)
        return refuse(names.dat, "the volume does not fit in memory");

    // Sizes first, so an absurd header never gets its buffers allocated.
    if (!needFileBytes(names.raw, header.buffer_length, error))
        return refuse(error->file, error->reason);
    if (hasCtrFile && !needFileBytes(names.ctr, ctrBytes, error))
        return refuse(error->file, error->reason);

    std::unique_ptr<char[]> raw(new (std::nothrow) char[header.buffer_length]);
    std::unique_ptr<UINT8[]> ctr(hasCtrFile ? new (std::nothrow) UINT8[ctrBytes]
                                            : new (std::nothrow) UINT8[ctrBytes]());
    if (!raw || !ctr)
        return refuse(names.dat, "not enough memory for the volume");
    if (!readDataSetBytes(names.raw, raw.get(), header.buffer_length, &reason))
        return refuse(names.raw, reason);
    if (hasCtrFile && !readDataSetBytes(names.ctr, ctr.get(), ctrBytes, &reason))
        return refuse(names.ctr, reason);

    out->header = header;
    out->rawData = std::move(raw);
    out->controlVolume = std::move(ctr);
    out->controlVolumeBytes = ctrBytes;
    return true;
}

bool saveDataSet(const DataSetNames& names, const DCMDataType& data, int noiseThreshold,
                 DataSetError* error)
{
    DataSetError scratchError;
    if (!error)
        error = &scratchError;
    *error = DataSetError();
    auto refuse = [&](const std::string& file, const std::string& reason) {
        error->file = file;
        error->reason = reason;
        return false;
    };

    const uint64_t ctrBytes = controlVolumeFileBytes(data.buffer_length, data.dtype);
    if (!data.rawData && data.buffer_length > 0)
        return refuse(names.raw, "there is no volume to save");
    if (ctrBytes > 0 && !data.controlVolume)
        return refuse(names.ctr, "there is no control volume to save");
    if (ctrBytes > SIZE_MAX)
        return refuse(names.ctr, "the control volume is too large");

    // A rename cannot replace a directory; find that out before anything is written.
    for (const std::string* target : {&names.dat, &names.raw, &names.ctr}) {
        struct stat info;
        if (target == &names.ctr && ctrBytes == 0)
            continue;
        if (::stat(target->c_str(), &info) == 0 && !S_ISREG(info.st_mode))
            return refuse(*target, "a file of that name exists and is not a regular file");
    }

    std::string text = formatDataSetHeader(makeDataSetHeader(data, noiseThreshold));
    PendingFile dat(names.dat), raw(names.raw), ctr(names.ctr);
    std::string reason;
    if (!dat.write(text.data(), text.size(), &reason))
        return refuse(names.dat, reason);
    if (!raw.write(data.rawData, data.buffer_length, &reason))
        return refuse(names.raw, reason);
    if (ctrBytes > 0 && !ctr.write(data.controlVolume, static_cast<size_t>(ctrBytes), &reason))
        return refuse(names.ctr, reason);

    // Every new file is complete on disk. The previous files are kept aside,
    // then the new ones put in their places; should any step fail, every
    // place gets its previous file back, so the previous set stays whole.
    std::vector<PendingFile*> pending = {&raw, &dat};
    if (ctrBytes > 0)
        pending.insert(pending.begin() + 1, &ctr);
    std::vector<PreviousFile> previous;
    for (PendingFile* file : pending)
        previous.emplace_back(file->target());

    auto rollBack = [&](size_t count, size_t replacedCount, const std::string& file, std::string why) {
        for (size_t i = 0; i < count; ++i) {
            std::string restoreReason;
            if (!previous[i].restore(i < replacedCount, &restoreReason))
                why += "; " + restoreReason;
        }
        return refuse(file, why);
    };
    for (size_t i = 0; i < pending.size(); ++i)
        if (!previous[i].keep(&reason))
            return rollBack(i, 0, pending[i]->target(), reason);
    for (size_t i = 0; i < pending.size(); ++i)
        if (!pending[i]->commit(&reason))
            return rollBack(pending.size(), i, pending[i]->target(), reason);
    for (PreviousFile& file : previous)
        file.release();
    return true;
}
