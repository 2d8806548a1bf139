#include "orvoImport.h"

#include "orvoDicomCheck.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <limits>
#include <mutex>
#include <new>
#include <numeric>
#include <thread>
#include <unordered_map>
#include <vector>

#include <fcntl.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/mman.h>
#endif

#include <gdcmAttribute.h>
#include <gdcmDataSet.h>
#include <gdcmDirectory.h>
#include <gdcmImage.h>
#include <gdcmImageReader.h>
#include <gdcmMediaStorage.h>
#include <gdcmPixelFormat.h>
#include <gdcmReader.h>
#include <gdcmSequenceOfItems.h>
#include <gdcmSystem.h>

namespace {

// Data elements read by the importer.
const gdcm::Tag kSharedFunctionalGroups(0x5200, 0x9229);    // Shared Functional Groups Sequence
const gdcm::Tag kPerFrameFunctionalGroups(0x5200, 0x9230);  // Per-frame Functional Groups Sequence
const gdcm::Tag kPixelMeasures(0x0028, 0x9110);             // Pixel Measures Sequence
const gdcm::Tag kPixelValueTransformation(0x0028, 0x9145);  // Pixel Value Transformation Sequence
const gdcm::Tag kPlanePosition(0x0020, 0x9113);             // Plane Position Sequence

// The one place where the importer's failures reach standard error.
void reportImportFailure(const std::string& line)
{
    std::cerr << line << std::endl;
}

// Fills `attribute` from `ds` when the element is present, holds a value and
// carries a VR the attribute can parse; otherwise leaves it untouched and
// returns false. The VR test keeps GDCM's attribute parser off its assertions
// for malformed files.
template <typename A>
bool readElement(const gdcm::DataSet& ds, A& attribute)
{
    const gdcm::Tag tag = A::GetTag();
    if (!ds.FindDataElement(tag))
        return false;
    const gdcm::DataElement& de = ds.GetDataElement(tag);
    if (de.IsEmpty() || de.GetByteValue() == nullptr || de.GetByteValue()->GetLength() == 0)
        return false;
    if (!A::GetVR().Compatible(de.GetVR()))
        return false;
    attribute.SetFromDataElement(de);
    return true;
}

// Element (group, element) into `target` when readElement accepts it;
// `target` keeps its value otherwise.
template <uint16_t Group, uint16_t Element, class T>
void readInto(const gdcm::DataSet& ds, T& target)
{
    gdcm::Attribute<Group, Element> attribute = {};
    if (readElement(ds, attribute))
        target = attribute.GetValue();
}

// The nested data set of item 1 of the sequence `tag` in `ds`, or null.
const gdcm::DataSet* firstItemOf(const gdcm::DataSet& ds, const gdcm::Tag& tag)
{
    if (!ds.FindDataElement(tag))
        return nullptr;
    gdcm::SmartPointer<gdcm::SequenceOfItems> sq = ds.GetDataElement(tag).GetValueAsSQ();
    if (!sq || sq->GetNumberOfItems() < 1)
        return nullptr;
    return &sq->GetItem(1).GetNestedDataSet();
}

// The first item of sequence `inner` inside the first item of `outer`; null
// when either is missing or empty.
const gdcm::DataSet* firstNestedItemOf(const gdcm::DataSet& ds, const gdcm::Tag& outer, const gdcm::Tag& inner)
{
    const gdcm::DataSet* group = firstItemOf(ds, outer);
    return group == nullptr ? nullptr : firstItemOf(*group, inner);
}

// What sortFunc compares, taken from one data set.
// A file lacking an element sorts after the files that carry it, so that a
// DICOMDIR or another non-image file does not take the place of the first slice.
// Positions closer than this along the slice normal lie in one plane (mm).
const double SAME_PLANE_MM = 1e-4;

struct SortKey {
    int32_t seriesNumber = std::numeric_limits<int32_t>::max();
    double position[3] = {std::numeric_limits<double>::infinity(),
                          std::numeric_limits<double>::infinity(),
                          std::numeric_limits<double>::infinity()};  // patient mm
    // Position along the slice normal (mm), NaN when unknown; see stackAxis.
    double along = std::numeric_limits<double>::quiet_NaN();
};

SortKey sortKeyOf(const gdcm::DataSet& ds)
{
    SortKey key;
    gdcm::Attribute<0x0020, 0x0011> seriesNumber = {};  // Series Number
    if (readElement(ds, seriesNumber))
        key.seriesNumber = seriesNumber.GetValue();
    gdcm::Attribute<0x0020, 0x0032> position = {};      // Image Position (Patient)
    if (readElement(ds, position))
        std::copy(position.GetValues(), position.GetValues() + 3, key.position);
    return key;
}

// sortFunc over extracted keys. Not a strict weak order across series (a higher
// Series Number may still sort first by position); a stable sort copes with that.
bool sortsBefore(const SortKey& a, const SortKey& b)
{
    if (a.seriesNumber < b.seriesNumber)
        return true;
    // Positions the normal does not tell apart (a stack that is no stack)
    // fall back to comparing x, then y, then z.
    if (!std::isnan(a.along) && !std::isnan(b.along) && std::fabs(a.along - b.along) > SAME_PLANE_MM)
        return a.along < b.along;
    return std::lexicographical_compare(a.position, a.position + 3, b.position, b.position + 3);
}

// The direction slices are stacked along, for sorting: the slice normal (row x
// column of Image Orientation (Patient)) turned so that its dominant component
// is positive. Along an axis-aligned normal this orders positions exactly as
// comparing them x, then y, then z does; for an oblique stack it keeps that
// order along the dominant axis, where comparing a minor coordinate first
// could run the stack backwards (and the reorientation would then mirror it).
// False when the orientation gives no normal.
bool stackAxis(const double orientation[6], double axis[3])
{
    const double* r = orientation;
    const double* c = orientation + 3;
    axis[0] = r[1] * c[2] - r[2] * c[1];
    axis[1] = r[2] * c[0] - r[0] * c[2];
    axis[2] = r[0] * c[1] - r[1] * c[0];
    int dominant = 0;
    for (int i = 1; i < 3; ++i)
        if (std::fabs(axis[i]) > std::fabs(axis[dominant]))
            dominant = i;
    if (!(std::fabs(axis[dominant]) > 1e-6))
        return false;
    if (axis[dominant] < 0)
        for (int i = 0; i < 3; ++i)
            axis[i] = -axis[i];
    return true;
}


// Bytes per element of rawData for each storage type.
size_t elementSize(DataType dtype)
{
    switch (dtype) {
    case DATRAW_USHORT: return 2;
    case DATRAW_UINT: return 4;
    case DATRAW_FLOAT: return 4;
    case DATRAW_DOUBLE: return 8;
    default: return 1;
    }
}

// The decoded byte length of `image`, as Bitmap::GetBufferLength gives it, or 0
// when GDCM would compute it from an empty dimension or overflow its 32-bit
// product (GDCM asserts on the first and wraps on the second).
uint64_t decodedLength(const gdcm::Image& image)
{
    const gdcm::PixelFormat& pf = image.GetPixelFormat();
    if (pf.GetScalarType() == gdcm::PixelFormat::UNKNOWN)
        return 0;
    const unsigned int* dims = image.GetDimensions();
    if (image.GetNumberOfDimensions() < 2 || dims == nullptr)
        return 0;
    uint64_t pixels = 1;
    const unsigned int ndims = image.GetNumberOfDimensions() > 2 ? 3 : 2;
    for (unsigned int i = 0; i < ndims; ++i) {
        if (dims[i] == 0)
            return 0;
        pixels *= dims[i];
    }
    if (pf.GetSamplesPerPixel() == 0)
        return 0;
    uint64_t bytes;
    if (pf.GetScalarType() == gdcm::PixelFormat::SINGLEBIT) {
        if (pf.GetSamplesPerPixel() != 1)
            return 0;
        bytes = uint64_t(dims[0] / 8 + (dims[0] % 8 != 0 ? 1 : 0)) * (pixels / dims[0]);
    } else {
        if (pf.GetBitsAllocated() % 8 != 0 && pf.GetBitsAllocated() != 12)
            return 0;
        bytes = pixels * pf.GetPixelSize();
    }
    if (bytes > std::numeric_limits<uint32_t>::max())
        return 0;
    return image.GetBufferLength();
}

// True when GDCM can decode `image` into `length` bytes without reading past
// its pixel data: native pixel data must hold at least that many bytes (GDCM's
// raw decoder overreads a short element when it byte-swaps or masks), and
// packed 12-bit data exactly the packed size.
bool pixelDataCovers(const gdcm::Image& image, uint64_t length)
{
    const gdcm::DataElement& pixels = image.GetDataElement();
    if (pixels.GetSequenceOfFragments() != nullptr)
        return true;  // encapsulated: the codec checks its own stream
    const gdcm::ByteValue* bv = pixels.GetByteValue();
    if (bv == nullptr)
        return false;
    if (image.GetPixelFormat().GetBitsAllocated() == 12)
        return uint64_t(bv->GetLength()) * 4 == length * 3;
    return bv->GetLength() >= length;
}

// Asks the kernel to back a large, fresh buffer with huge pages before it is
// first written. Linux leaves transparent huge pages to madvise on many
// systems, and filling a volume page by page costs more in page faults than
// the copying itself (most of all in a virtual machine).
void preferHugePages(void* buffer, size_t bytes)
{
#ifdef __linux__
    const uintptr_t huge = uintptr_t(2) << 20;
    const uintptr_t begin = (reinterpret_cast<uintptr_t>(buffer) + huge - 1) & ~(huge - 1);
    const uintptr_t end = (reinterpret_cast<uintptr_t>(buffer) + bytes) & ~(huge - 1);
    if (end > begin)
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
    (void)buffer;
    (void)bytes;
#endif
}

// Zeroes `bytes` at `buffer` without writing the whole of it. A large fresh
// allocation comes from the kernel as shared zero pages; writing zeros over
// them would make the kernel clear and back every page at once, the largest
// cost of a large import. On Linux the whole pages inside the buffer are
// handed back instead (private anonymous memory, as the heap is, reads as
// zeros afterwards) and only the partial pages at its ends are written;
// elsewhere only the pages that are not zero yet are written.
void zeroFill(UINT8* buffer, size_t bytes)
{
#ifdef __linux__
    const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    const uintptr_t from = (reinterpret_cast<uintptr_t>(buffer) + page - 1) & ~(page - 1);
    const uintptr_t to = (reinterpret_cast<uintptr_t>(buffer) + bytes) & ~(page - 1);
    if (to > from && madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED) == 0) {
        std::memset(buffer, 0, from - reinterpret_cast<uintptr_t>(buffer));
        std::memset(reinterpret_cast<UINT8*>(to), 0, reinterpret_cast<uintptr_t>(buffer) + bytes - to);
        return;
    }
#endif
    static const UINT8 zeros[4096] = {};
    for (size_t at = 0; at < bytes; at += sizeof zeros) {
        const size_t n = std::min(sizeof zeros, bytes - at);
        if (std::memcmp(buffer + at, zeros, n) != 0)
            std::memset(buffer + at, 0, n);
    }
}

// What GDCM's decoder does to native 16-bit words with fewer bits stored
// than allocated (High Bit at the top of the stored bits): clears the unused
// high bits, or fills them with the sign bit of signed data. It runs over
// every voxel, so four words go at a time in one 64-bit integer, through
// operations that cannot carry from one word into the next (a product of a
// 0-or-1 flag per word by a 16-bit constant is one of them); that is fast at
// any optimisation level, where a word-by-word loop needs the vectoriser.
void clearUnusedBits16(char* words, size_t count, uint32_t bitsStored, bool isSigned)
{
    if (bitsStored == 0 || bitsStored >= 16)
        return;
    const uint16_t keep = static_cast<uint16_t>(0xFFFFu >> (16 - bitsStored));
    const uint16_t fill = static_cast<uint16_t>(~keep);
    const uint64_t lanes = 0x0001000100010001ull;  // bit 0 of each word
    const uint64_t keep4 = keep * lanes;
    size_t i = 0;
    for (; i + 4 <= count; i += 4) {
        uint64_t x;
        std::memcpy(&x, words + 2 * i, 8);
        x &= keep4;
        if (isSigned)
            x |= ((x >> (bitsStored - 1)) & lanes) * fill;
        std::memcpy(words + 2 * i, &x, 8);
    }
    for (; i < count; ++i) {
        uint16_t w;
        std::memcpy(&w, words + 2 * i, 2);
        const bool negative = isSigned && (w >> (bitsStored - 1) & 1u);
        w = static_cast<uint16_t>(negative ? (w | fill) : (w & keep));
        std::memcpy(words + 2 * i, &w, 2);
    }
}

// Reads `bytes` at `offset` of the file into `out`; false when the file has fewer.
bool readFileRange(const std::string& path, uint64_t offset, char* out, uint64_t bytes)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    uint64_t done = 0;
    while (done < bytes) {
        const ssize_t n = ::pread(fd, out + done, static_cast<size_t>(bytes - done),
                                  static_cast<off_t>(offset + done));
        if (n <= 0)
            break;
        done += static_cast<uint64_t>(n);
    }
    ::close(fd);
    return done == bytes;
}

// Adds the words of `bytes` at `p` to `counts` (one count per value of T,
// twice: the second half takes every other word, so that runs of one value
// do not make each count wait on the one before).
template <typename T>
void countWordsInto(std::vector<UINT32>& counts, const char* p, size_t bytes)
{
    constexpr size_t VALUES = size_t(1) << (8 * sizeof(T));
    UINT32* even = counts.data();
    UINT32* odd = even + VALUES;
    const size_t words = bytes / sizeof(T);
    size_t i = 0;
    for (; i + 2 <= words; i += 2) {
        T a, b;
        std::memcpy(&a, p + i * sizeof(T), sizeof(T));
        std::memcpy(&b, p + (i + 1) * sizeof(T), sizeof(T));
        ++even[a];
        ++odd[b];
    }
    for (; i < words; ++i) {
        T a;
        std::memcpy(&a, p + i * sizeof(T), sizeof(T));
        ++even[a];
    }
}

// Indices 0 .. n-1 (slices, files) handed out from both ends, one at a time,
// until the two ends meet: each index goes to exactly one taker.
class BothEnds {
public:
    explicit BothEnds(size_t n) : next(0), last(n) {}
    bool takeFirst(size_t* i)
    {
        std::lock_guard<std::mutex> lock(m);
        if (next == last)
            return false;
        *i = next++;
        return true;
    }
    bool takeLast(size_t* i)
    {
        std::lock_guard<std::mutex> lock(m);
        if (next == last)
            return false;
        *i = --last;
        return true;
    }

private:
    std::mutex m;
    size_t next, last;  // the unclaimed indices are [next, last)
};

// Calls `front(i)` on this thread for i = 0, 1, ... and, when `helped`,
// `back(i)` on a second thread for i = n-1, n-2, ..., until the two meet, so
// that each index is done once. After each of its own, this thread reports
// how many both have done; a `progress` that returns false stops both, and
// the result is then false.
template <typename Front, typename Back>
bool fromBothEnds(size_t n, bool helped, const ImportProgress& progress, Front front, Back back)
{
    BothEnds claims(n);
    std::atomic<size_t> helperDone{0};
    std::atomic<bool> stop{false};
    std::thread helper;
    if (helped)
        helper = std::thread([&]() {
            size_t i;
            while (!stop.load(std::memory_order_relaxed) && claims.takeLast(&i)) {
                back(i);
                helperDone.fetch_add(1, std::memory_order_relaxed);
            }
        });
    bool going = true;
    size_t i, mine = 0;
    while (going && claims.takeFirst(&i)) {
        front(i);
        going = !progress || progress(++mine + helperDone.load(std::memory_order_relaxed), n);
    }
    stop = !going;
    if (helper.joinable())
        helper.join();
    return going;
}

// Folds the two halves of a table of countWordsInto into one.
void foldCounts(std::vector<UINT32>& counts)
{
    const size_t values = counts.size() / 2;
    for (size_t v = 0; v < values; ++v)
        counts[v] += counts[values + v];
    counts.resize(values);
}

// The median of `values` (the mean of the middle two for an even count).
float medianOf(std::vector<float> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Dominant component of a 3-vector: 0 or 1 only when strictly larger in
// magnitude than both others, else 2 (ties fall to the later component).
int dominantComponent(const float v[3])
{
    const float a0 = std::fabs(v[0]), a1 = std::fabs(v[1]), a2 = std::fabs(v[2]);
    if (a0 > a1 && a0 > a2)
        return 0;
    if (a1 > a0 && a1 > a2)
        return 1;
    return 2;
}

void crossProduct(const float a[3], const float b[3], float out[3])
{
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

// Negates the dominant component of `v` when it is negative; true if it did.
bool makeDominantPositive(float v[3])
{
    const int d = dominantComponent(v);
    if (!(v[d] < 0))
        return false;
    v[d] = -v[d];
    return true;
}

// Voxel moves of the reorientation, for elements of `esize` bytes in a volume
// of nx x ny x nz voxels.
void reverseWithinRows(char* voxels, size_t esize, size_t nx, size_t ny, size_t nz)
{
    if (nx < 2)
        return;
    for (size_t row = 0; row < ny * nz; ++row) {
        char* r = voxels + row * nx * esize;
        for (size_t x = 0; x < nx / 2; ++x)
            std::swap_ranges(r + x * esize, r + (x + 1) * esize, r + (nx - 1 - x) * esize);
    }
}

// Reverses the order of `count` blocks of `blockBytes` each, through `work`
// (at least one block).
void reverseBlocks(char* blocks, char* work, size_t blockBytes, size_t count)
{
    for (size_t i = 0; i < count / 2; ++i) {
        char* a = blocks + i * blockBytes;
        char* b = blocks + (count - 1 - i) * blockBytes;
        std::memcpy(work, a, blockBytes);
        std::memcpy(a, b, blockBytes);
        std::memcpy(b, work, blockBytes);
    }
}

void reverseRows(char* voxels, char* work, size_t esize, size_t nx, size_t ny, size_t nz)
{
    if (ny < 2)
        return;
    const size_t rowBytes = nx * esize;
    for (size_t z = 0; z < nz; ++z)
        reverseBlocks(voxels + z * ny * rowBytes, work, rowBytes, ny);
}

void reverseSlices(char* voxels, char* work, size_t sliceBytes, size_t nz)
{
    reverseBlocks(voxels, work, sliceBytes, nz);
}

// Back to a record of zero size (the file count stays), freeing both buffers.
// Field by field: GCC 12 misreports a whole-record assignment as an overflow.
void clearRecord(DCMDataType* data)
{
    delete[] data->rawData;
    delete[] data->controlVolume;
    data->rawData = nullptr;
    data->controlVolume = nullptr;
    data->buffer_length = 0;
    for (int i = 0; i < 3; ++i) {
        data->dim[i] = 0;
        data->space[i] = 0;
        data->center[i] = 0;
        data->image_position[i] = 0;
        for (int j = 0; j < 3; ++j)
            data->orientation[i][j] = 0;
    }
    for (int i = 0; i < 4; ++i)
        data->extents[i] = data->scaleFactors[i] = 0;
    data->location = data->intercept = data->slope = 0;
    data->bits_allocated = data->bits_stored = data->highbit = data->pf = 0;
    data->dtype = DATRAW_UCHAR;
    data->patient.clear();
    data->series_UID.clear();
    data->series_description.clear();
}

}  // namespace

// =============================================================================
// Buffers
// =============================================================================

bool allocateVolumeBuffers(DCMDataType* data, UINT32 bytes, size_t bytesPerVoxel)
{
    const size_t controlBytes = static_cast<size_t>(bytes / bytesPerVoxel * 4);
    data->buffer_length = bytes;
    data->rawData = new (std::nothrow) char[bytes];
    data->controlVolume = new (std::nothrow) UINT8[controlBytes];
    if (data->rawData == nullptr || data->controlVolume == nullptr) {
        delete[] data->rawData;
        delete[] data->controlVolume;
        data->rawData = nullptr;
        data->controlVolume = nullptr;
        data->buffer_length = 0;
        return false;
    }
    preferHugePages(data->rawData, bytes);
    // Huge pages here too: untouched, they all read as one shared zero page,
    // so the check below stays in the cache.
    preferHugePages(data->controlVolume, controlBytes);
    zeroFill(data->controlVolume, controlBytes);  // a fresh import has no marks
    return true;
}

// =============================================================================
// Checks of a chosen file
// =============================================================================

namespace {

// The first value of a US element, or `absent` when the element is missing or
// too short to hold one (a damaged file must not be read past its value).
unsigned readUnsignedShort(const gdcm::DataSet& ds, const gdcm::Tag& tag, unsigned absent)
{
    if (!ds.FindDataElement(tag))
        return absent;
    const gdcm::ByteValue* value = ds.GetDataElement(tag).GetByteValue();
    if (!value || value->GetLength() < sizeof(uint16_t))
        return absent;
    uint16_t number;
    std::memcpy(&number, value->GetPointer(), sizeof number);
    return number;
}

// The value of an IS element, or `absent` when it is missing, empty or not a number.
long readIntegerString(const gdcm::DataSet& ds, const gdcm::Tag& tag, long absent)
{
    if (!ds.FindDataElement(tag))
        return absent;
    const gdcm::ByteValue* value = ds.GetDataElement(tag).GetByteValue();
    if (!value || value->GetLength() == 0)
        return absent;
    const std::string text(value->GetPointer(), value->GetLength());
    char* end = nullptr;
    const long number = std::strtol(text.c_str(), &end, 10);
    return end == text.c_str() ? absent : number;
}

}  // namespace

bool canReadDicomFile(const std::string& path)
{
    if (howToParse(path) == GdcmParse::Unsafe)
        return false;
    gdcm::Reader reader;
    reader.SetFileName(path.c_str());
    return reader.Read();
}

int dicomImageDimensions(const std::string& path)
{
    gdcm::Reader reader;
    reader.SetFileName(path.c_str());
    if (howToParse(path) == GdcmParse::Unsafe || !reader.Read()) {
        std::cout << "Passo 3" << std::endl;
        return 0;
    }
    gdcm::MediaStorage storage;
    storage.SetFromFile(reader.GetFile());
    if (storage.IsUndefined()) {
        std::cout << "Passo 4" << std::endl;
        return 0;
    }

    const gdcm::DataSet& ds = reader.GetFile().GetDataSet();
    const unsigned rows = readUnsignedShort(ds, gdcm::Tag(0x0028, 0x0010), 0);     // Rows
    const unsigned columns = readUnsignedShort(ds, gdcm::Tag(0x0028, 0x0011), 0);  // Columns
    const long frames = readIntegerString(ds, gdcm::Tag(0x0028, 0x0008), 1);       // Number of Frames

    if (rows > 1 && columns > 1 && frames > 1)
        return 3;
    if (rows > 1 && columns > 1)
        return 2;
    if (rows > 1 || columns > 1)
        return 1;
    return 0;
}

// =============================================================================
// Folder scan
// =============================================================================

DicomFolder scanDICOMDirectory(const std::string& path, const ImportProgress& progress)
{
    DicomFolder folder;
    folder.path = path;
    gdcm::Directory dir;
    dir.Load(path, false);
    const gdcm::Directory::FilenamesType& listed = dir.GetFilenames();
    folder.listed = listed.size();
    if (listed.empty()) {
        reportImportFailure("Import::Import() " + path + " does not exist on the system!");
        return folder;
    }
    // The headers of a large folder are walked by two threads, from either end.
    const size_t n = listed.size();
    std::vector<DicomFileSummary> summaries(n);
    std::vector<GdcmParse> parses(n);
    auto walk = [&](size_t i) { parses[i] = summariseDicomFile(listed[i], &summaries[i]); };
    const bool whole = fromBothEnds(n, n >= 32 && std::thread::hardware_concurrency() >= 2, progress, walk, walk);
    if (!whole) {
        folder.cancelled = true;
        return folder;
    }
    for (size_t k = 0; k < n; ++k) {
        const std::string& name = listed[k];
        if (parses[k] == GdcmParse::Unsafe)
            reportImportFailure("Import::Import() " + name + " cannot be read as DICOM; skipped");
        else if (!summaries[k].hasPixelData || summaries[k].rows == 0 || summaries[k].columns == 0)
            reportImportFailure("Import::Import() " + name + " is no DICOM image; skipped");
        else {
            folder.files.push_back(name);
            folder.summaries.push_back(std::move(summaries[k]));
        }
    }
    for (size_t i = 0; i < folder.files.size(); ++i) {
        const DicomFileSummary& s = folder.summaries[i];
        auto same = [&s](const DicomSeriesInfo& info) { return info.uid == s.seriesUID; };
        auto it = std::find_if(folder.series.begin(), folder.series.end(), same);
        if (it == folder.series.end()) {
            // Described by its first file.
            folder.series.push_back(DicomSeriesInfo{s.seriesUID, s.hasSeriesNumber, s.seriesNumber,
                                                    s.seriesDescription, s.columns, s.rows, {}});
            it = folder.series.end() - 1;
        }
        it->files.push_back(i);
    }
    std::stable_sort(folder.series.begin(), folder.series.end(),
                     [](const DicomSeriesInfo& a, const DicomSeriesInfo& b) {
                         if (a.hasNumber != b.hasNumber)
                             return a.hasNumber;
                         if (a.number != b.number)
                             return a.number < b.number;
                         return a.uid < b.uid;
                     });
    return folder;
}

// =============================================================================
// Parse cache
// =============================================================================

// One parse per file. A file the image reader takes is kept with its image; a
// file it refuses is parsed again by a plain reader, since a DICOM file that
// holds no image still sorts and may still be the one whose header is read.
struct Import::ParsedSeries {
    struct File {
        gdcm::ImageReader image;
        gdcm::Reader plain;
        bool isImage = false;   // the image reader read it
        bool isDicom = false;   // a plain DICOM reader read it
        const gdcm::File& file() const { return isImage ? image.GetFile() : plain.GetFile(); }
    };

    // The parse of `filename`, made on first use.
    File& get(const std::string& filename)
    {
        auto it = files.find(filename);
        if (it != files.end())
            return *it->second;
        auto f = std::make_unique<File>();
        const GdcmParse how = howToParse(filename);
        if (how != GdcmParse::Unsafe) {
            if (how == GdcmParse::Full) {
                f->image.SetFileName(filename.c_str());
                f->isImage = f->image.Read();
            }
            if (f->isImage) {
                f->isDicom = true;
            } else {
                f->plain.SetFileName(filename.c_str());
                f->isDicom = f->plain.Read();
            }
        }
        File& ref = *f;
        files.emplace(filename, std::move(f));
        return ref;
    }

    void release(const std::string& filename) { files.erase(filename); }

    std::unordered_map<std::string, std::unique_ptr<File>> files;
    std::vector<char> scratch;  // one decoded slice, reused
};

// =============================================================================
// Public interface
// =============================================================================

Import::Import(std::string path) : parsed(std::make_unique<ParsedSeries>())
{
    DCMDataType* data = &dcmData;

    if (gdcm::System::FileIsDirectory(path.c_str())) {
        const DicomFolder folder = scanDICOMDirectory(path);
        if (!folder.series.empty()) {
            if (folder.series.size() > 1)
                reportImportFailure("Import::Import() " + path + " holds " +
                                    std::to_string(folder.series.size()) +
                                    " series; the first is imported");
            ImportSeries(folder, 0, ImportProgress());
        }
    } else {
        data->nfiles = 1;
        if (ReadImageMetadata(path, data)) {
            ReadImageData(path, data, 0);
            SetFrameSpacing(path, data);
        } else {
            ReadImageData(path, data, 0);
        }
    }

    if (data->nfiles != 0)
        ReorientImageVolume(data);
    else
        reportImportFailure("Import::Import() No Dicom files or DICOMDIR were found: " + path);

    parsed.reset();
}

Import::Import(const DicomFolder& folder, size_t series, const ImportProgress& progress)
    : parsed(std::make_unique<ParsedSeries>())
{
    if (series < folder.series.size())
        ImportSeries(folder, series, progress);
    if (dcmData.nfiles != 0)
        ReorientImageVolume(&dcmData);
    else if (!cancelled)
        reportImportFailure("Import::Import() No Dicom files or DICOMDIR were found: " + folder.path);
    parsed.reset();
}

void Import::ImportSeries(const DicomFolder& folder, size_t series, const ImportProgress& progress)
{
    DCMDataType* data = &dcmData;
    const std::vector<size_t>& members = folder.series[series].files;
    if (members.empty() || members.size() > std::numeric_limits<UINT16>::max()) {
        if (!members.empty())
            reportImportFailure("Import::Import() " + folder.path + ": too many files in one series");
        return;
    }
    data->nfiles = static_cast<UINT16>(members.size());

    // Slice order from the keys of the header walk; a stable sort keeps the
    // listing order among equal keys.
    std::vector<SortKey> keys(members.size());
    double axis[3] = {0, 0, 0};
    const DicomFileSummary& listedFirst = folder.summaries[members[0]];
    const bool haveAxis = listedFirst.hasOrientation && stackAxis(listedFirst.orientation, axis);
    for (size_t i = 0; i < members.size(); ++i) {
        const DicomFileSummary& s = folder.summaries[members[i]];
        if (s.hasSeriesNumber)
            keys[i].seriesNumber = s.seriesNumber;
        if (s.hasPosition) {
            std::copy(s.position, s.position + 3, keys[i].position);
            if (haveAxis)
                keys[i].along = s.position[0] * axis[0] + s.position[1] * axis[1] + s.position[2] * axis[2];
        }
    }
    std::vector<size_t> order(members.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::stable_sort(order.begin(), order.end(),
                     [&keys](size_t a, size_t b) { return sortsBefore(keys[a], keys[b]); });

    const std::string& first = folder.files[members[order[0]]];
    if (!parsed->get(first).isDicom) {
        reportImportFailure("Import::Import() Could not read DICOM file " + first + "; nothing imported");
        clearRecord(data);
        return;
    }
    if (!ReadImageMetadata(first, data))
        return;
    // Each slot's words are counted while they are still in the cache, for
    // the enhancement.
    const uint64_t slotBytes = data->buffer_length / data->nfiles;
    const bool count = data->dtype == DATRAW_UCHAR || (data->dtype == DATRAW_USHORT && slotBytes % 2 == 0);
    if (count)
        wordCounts.assign(data->dtype == DATRAW_UCHAR ? 2 * 256 : 2 * 65536, 0);
    // When every slot holds one slice, the reorientation's voxel moves are
    // made slice by slice as each is read (while it is in the cache): the
    // slice order is reversed by choosing the slot, rows and columns inside it.
    float turned[3][3];
    std::memcpy(turned, data->orientation, sizeof turned);
    const bool flipX = makeDominantPositive(turned[0]);
    const bool flipY = makeDominantPositive(turned[1]);
    crossProduct(turned[0], turned[1], turned[2]);
    const bool flipZ = makeDominantPositive(turned[2]);
    const size_t esize = elementSize(data->dtype);
    const size_t nx = data->dim[0], ny = data->dim[1];
    slotsOriented = (data->dtype == DATRAW_UCHAR || data->dtype == DATRAW_USHORT) &&
                    data->dim[2] == data->nfiles && uint64_t(nx) * ny * esize == slotBytes;
    const size_t n = order.size();
    auto positionOf = [&](size_t i) { return slotsOriented && flipZ ? n - 1 - i : i; };
    // Each slice read is settled while its slot is in the cache: its moves
    // within the slot, then its word counts (into `counts`).
    auto settle = [&](size_t i, std::vector<UINT32>& counts, std::vector<char>& work) {
        char* slot = data->rawData + positionOf(i) * slotBytes;
        if (slotsOriented && flipX)
            reverseWithinRows(slot, esize, nx, ny, 1);
        if (slotsOriented && flipY)
            reverseRows(slot, work.data(), esize, nx, ny, 1);
        if (count && data->dtype == DATRAW_UCHAR)
            countWordsInto<UINT8>(counts, slot, slotBytes);
        else if (count)
            countWordsInto<UINT16>(counts, slot, slotBytes);
    };
    const size_t workSize = slotsOriented && flipY ? nx * esize : 0;
    std::vector<char> work(workSize);

    // A large series of plain slices is read by two threads, each settling
    // the slices it reads (in its own cache: handed to the other processor,
    // a slice would take longer to cross than to count). This thread works
    // from the first slice up, with the progress and every file that needs
    // the decoder; the helper works from the last slice down and leaves the
    // files it cannot read plainly to this thread. They meet wherever they
    // meet: halves fixed in advance left one thread idle for a quarter of
    // the read whenever the other was held up.
    const bool split = slotsOriented && n >= 32 && data->buffer_length >= (uint64_t(16) << 20) &&
                       std::thread::hardware_concurrency() >= 2;
    std::vector<size_t> leftOver;
    std::vector<UINT32> helperCounts(split && count ? wordCounts.size() : 0, 0);
    std::vector<char> helperWork(split ? workSize : 0);
    auto readInOrder = [&](size_t i) {
        const size_t index = members[order[i]];
        ReadImageData(folder.files[index], data, static_cast<int>(positionOf(i)), &folder.summaries[index]);
        parsed->release(folder.files[index]);
        settle(i, wordCounts, work);
    };
    auto cancel = [&]() {
        reportImportFailure("Import::Import() " + folder.path + ": cancelled");
        cancelled = true;
        clearRecord(data);
        data->nfiles = 0;
        wordCounts.clear();
    };
    const bool whole = fromBothEnds(
        n, split, progress, readInOrder,
        [&](size_t i) {
            const size_t index = members[order[i]];
            char* slot = data->rawData + positionOf(i) * slotBytes;
            if (ReadNativeSlot(folder.files[index], folder.summaries[index], slot, slotBytes))
                settle(i, helperCounts, helperWork);
            else
                leftOver.push_back(i);
        });
    if (!whole) {
        cancel();
        return;
    }
    for (size_t k = 0; k < helperCounts.size(); ++k)
        wordCounts[k] += helperCounts[k];
    for (size_t k : leftOver)
        readInOrder(k);
    if (split && progress && !progress(n, n)) {
        cancel();
        return;
    }
    if (count)
        foldCounts(wordCounts);

    std::vector<const double*> positions;
    for (size_t i = 0; i < order.size(); ++i) {
        const DicomFileSummary& s = folder.summaries[members[order[i]]];
        if (!s.hasPosition) {
            positions.clear();
            break;
        }
        positions.push_back(s.position);
    }
    const DicomFileSummary& head = folder.summaries[members[order[0]]];
    SetSliceSpacing(positions, head.hasSpacingBetweenSlices, head.spacingBetweenSlices, data);
}

Import::Import() {}

Import::~Import()
{
    delete[] dcmData.rawData;
    delete[] dcmData.controlVolume;
}

DCMDataType* Import::getDataStruct()
{
    return &dcmData;
}

// =============================================================================
// Sorting and header
// =============================================================================

bool Import::sortFunc(const gdcm::DataSet& a, const gdcm::DataSet& b)
{
    return sortsBefore(sortKeyOf(a), sortKeyOf(b));
}

bool Import::ValidateMediaStorageIsImage(std::string filename)
{
    ParsedSeries::File& f = parsed->get(filename);
    if (!f.isDicom) {
        reportImportFailure("Failed to read: " + filename);
        return false;
    }
    gdcm::MediaStorage ms;
    ms.SetFromFile(f.file());
    if (ms.IsUndefined()) {
        reportImportFailure("Unknown MediaStorage");
        return false;
    }
    return gdcm::MediaStorage::IsImage(ms);
}

bool Import::ReadImageMetadata(std::string filename, DCMDataType* data)
{
    if (!ValidateMediaStorageIsImage(filename))
        return false;
    ParsedSeries::File& f = parsed->get(filename);
    if (!f.isImage)
        return false;
    const gdcm::DataSet& ds = f.image.GetFile().GetDataSet();
    const gdcm::Image& image = f.image.GetImage();
    ReadHeaderFields(ds, image, data);
    return SizeAndAllocate(filename, image, data);
}

void Import::ReadHeaderFields(const gdcm::DataSet& ds, const gdcm::Image& image, DCMDataType* data)
{
    ReadIdentity(ds, data);
    ReadImageSize(ds, data);
    ReadPixelDescription(ds, data);
    ReadSpacing(ds, data);
    ReadOrientation(image, data);
    if (!GetInterceptSlopeValueFromSequence(ds, kSharedFunctionalGroups, data) &&
        !GetInterceptSlopeValueFromSequence(ds, kPerFrameFunctionalGroups, data)) {
        data->slope = 1;
        data->intercept = 0;
    }
}

void Import::ReadIdentity(const gdcm::DataSet& ds, DCMDataType* data)
{
    readInto<0x0010, 0x0010>(ds, data->patient);             // Patient's Name
    readInto<0x0020, 0x000E>(ds, data->series_UID);          // Series Instance UID
    readInto<0x0008, 0x103E>(ds, data->series_description);  // Series Description
}

void Import::ReadImageSize(const gdcm::DataSet& ds, DCMDataType* data)
{
    readInto<0x0028, 0x0011>(ds, data->dim[0]);  // Columns
    readInto<0x0028, 0x0010>(ds, data->dim[1]);  // Rows
    gdcm::Attribute<0x0028, 0x0008> numberOfFrames = {};     // Number of Frames
    if (readElement(ds, numberOfFrames)) {
        data->dim[2] = static_cast<UINT32>(numberOfFrames.GetValue());
    } else {
        gdcm::Attribute<0x0020, 0x1041> sliceLocation = {};  // Slice Location
        if (readElement(ds, sliceLocation)) {
            data->location = static_cast<FLOAT32>(sliceLocation.GetValue());
            data->dim[2] = data->nfiles;
        }
    }
}

void Import::ReadPixelDescription(const gdcm::DataSet& ds, DCMDataType* data)
{
    readInto<0x0028, 0x0100>(ds, data->bits_allocated);  // Bits Allocated
    readInto<0x0028, 0x0101>(ds, data->bits_stored);     // Bits Stored
    readInto<0x0028, 0x0102>(ds, data->highbit);         // High Bit
    readInto<0x0028, 0x0103>(ds, data->pf);              // Pixel Representation
}

// Functional groups first, the top-level pair when both are there.
void Import::ReadSpacing(const gdcm::DataSet& ds, DCMDataType* data)
{
    if (!GetSpacingValuesFromSequence(ds, kSharedFunctionalGroups, data))
        GetSpacingValuesFromSequence(ds, kPerFrameFunctionalGroups, data);
    gdcm::Attribute<0x0028, 0x0030> pixelSpacing = {};       // Pixel Spacing (row, column), mm
    gdcm::Attribute<0x0018, 0x0050> sliceThickness = {};     // Slice Thickness, mm
    if (readElement(ds, pixelSpacing) && readElement(ds, sliceThickness)) {
        data->space[0] = static_cast<float>(pixelSpacing.GetValue(1));
        data->space[1] = static_cast<float>(pixelSpacing.GetValue(0));
        data->space[2] = static_cast<float>(sliceThickness.GetValue());
    }
}

// Orientation and origin as the image reader derives them (patient space).
void Import::ReadOrientation(const gdcm::Image& image, DCMDataType* data)
{
    const double* cosines = image.GetDirectionCosines();
    for (int i = 0; i < 3; ++i) {
        data->orientation[0][i] = static_cast<float>(cosines[i]);
        data->orientation[1][i] = static_cast<float>(cosines[3 + i]);
    }
    crossProduct(data->orientation[0], data->orientation[1], data->orientation[2]);
    const double* origin = image.GetOrigin();
    for (int i = 0; i < 3; ++i)
        data->image_position[i] = static_cast<float>(origin[i]);
}

// The record's buffers are sized from the first file and the file count; a
// header whose own pixels cannot fill that size, or a volume the header
// describes as larger than the buffer, is refused rather than trusted.
bool Import::SizeAndAllocate(const std::string& filename, const gdcm::Image& image, DCMDataType* data)
{
    // Storage type and voxel count per pixel scalar type.
    DataType dtype;
    uint64_t divisor;
    switch (image.GetPixelFormat().GetScalarType()) {
    case gdcm::PixelFormat::UINT8:
    case gdcm::PixelFormat::INT8:
    case gdcm::PixelFormat::SINGLEBIT: dtype = DATRAW_UCHAR; divisor = 1; break;
    case gdcm::PixelFormat::UINT12:
    case gdcm::PixelFormat::INT12:
    case gdcm::PixelFormat::UINT16:
    case gdcm::PixelFormat::INT16: dtype = DATRAW_USHORT; divisor = 2; break;
    case gdcm::PixelFormat::UINT32:
    case gdcm::PixelFormat::INT32: dtype = DATRAW_UINT; divisor = 4; break;
    case gdcm::PixelFormat::FLOAT16:
    case gdcm::PixelFormat::FLOAT32: dtype = DATRAW_FLOAT; divisor = 4; break;
    case gdcm::PixelFormat::FLOAT64: dtype = DATRAW_DOUBLE; divisor = 8; break;
    default: dtype = DATRAW_UNKNOWN; divisor = 1; break;
    }

    const uint64_t sliceBytes = decodedLength(image);
    const uint64_t totalBytes = sliceBytes * data->nfiles;
    const uint64_t voxels = uint64_t(data->dim[0]) * data->dim[1] * data->dim[2];
    std::string problem;
    if (sliceBytes == 0 || !pixelDataCovers(image, sliceBytes))
        problem = "its pixel data does not match its image size";
    else if (totalBytes > std::numeric_limits<UINT32>::max())
        problem = "the series would need more than 4 GiB";
    else if (voxels > totalBytes / elementSize(dtype))
        problem = "its header describes more voxels than its pixel data holds";
    if (problem.empty() && !allocateVolumeBuffers(data, static_cast<UINT32>(totalBytes), divisor))
        problem = "the volume does not fit in memory";
    if (!problem.empty()) {
        reportImportFailure("Import::ReadImageMetadata() " + filename + ": " + problem +
                            "; nothing imported");
        clearRecord(data);
        return false;
    }
    data->dtype = dtype;
    // GDCM unpacks 12-bit-allocated pixels into 16-bit words: the record says
    // so, or the enhancement would take each word for two pixels of a byte.
    const gdcm::PixelFormat& pf = image.GetPixelFormat();
    if (pf.GetBitsAllocated() == 12 && dtype == DATRAW_USHORT)
        data->bits_allocated = 16;
    nativeFormat.usable = pf.GetSamplesPerPixel() == 1 &&
                          (pf.GetBitsAllocated() == 8 || pf.GetBitsAllocated() == 16 ||
                           pf.GetBitsAllocated() == 32) &&
                          pf.GetBitsStored() >= 1 && data->highbit + 1u == pf.GetBitsStored() &&
                          (pf.GetBitsStored() == pf.GetBitsAllocated() || pf.GetBitsAllocated() == 16);
    nativeFormat.bitsAllocated = pf.GetBitsAllocated();
    nativeFormat.bitsStored = pf.GetBitsStored();
    nativeFormat.highBit = data->highbit;  // not GDCM's: it asserts on a High Bit past the stored bits
    nativeFormat.pixelRepresentation = pf.GetPixelRepresentation();
    return true;
}

bool Import::GetSpacingValuesFromSequence(const gdcm::DataSet& dataset, const gdcm::Tag& sequence,
                                          DCMDataType* data)
{
    const gdcm::DataSet* measures = firstNestedItemOf(dataset, sequence, kPixelMeasures);
    if (measures == nullptr)
        return false;
    gdcm::Attribute<0x0028, 0x0030> pixelSpacing = {};    // Pixel Spacing (row, column), mm
    if (!readElement(*measures, pixelSpacing))
        return false;
    data->space[0] = static_cast<float>(pixelSpacing.GetValue(1));
    data->space[1] = static_cast<float>(pixelSpacing.GetValue(0));
    gdcm::Attribute<0x0018, 0x0050> sliceThickness = {};  // Slice Thickness, mm
    if (!readElement(*measures, sliceThickness))
        return false;
    data->space[2] = static_cast<float>(sliceThickness.GetValue());
    return true;
}

bool Import::GetInterceptSlopeValueFromSequence(const gdcm::DataSet& dataset,
                                                const gdcm::Tag& sequence, DCMDataType* data)
{
    const gdcm::DataSet* transform = firstNestedItemOf(dataset, sequence, kPixelValueTransformation);
    if (transform == nullptr)
        return false;
    gdcm::Attribute<0x0028, 0x1052> intercept = {};  // Rescale Intercept
    if (!readElement(*transform, intercept))
        return false;
    data->intercept = static_cast<FLOAT32>(intercept.GetValue());
    gdcm::Attribute<0x0028, 0x1053> slope = {};      // Rescale Slope
    if (!readElement(*transform, slope))
        return false;
    data->slope = static_cast<FLOAT32>(slope.GetValue());
    return true;
}

// =============================================================================
// Pixels and orientation
// =============================================================================

bool Import::ReadNativeSlot(const std::string& filename, const DicomFileSummary& s, char* slot,
                            uint64_t slotBytes) const
{
    const NativeFormat& f = nativeFormat;
    const bool nativeSyntax = s.transferSyntax == "1.2.840.10008.1.2" ||    // Implicit VR Little Endian
                              s.transferSyntax == "1.2.840.10008.1.2.1";    // Explicit VR Little Endian
    const uint64_t length = uint64_t(s.rows) * s.columns * (f.bitsAllocated / 8);
    if (!f.usable || s.parse != GdcmParse::Full || !nativeSyntax || !s.hasPixelData || s.encapsulated ||
        s.samplesPerPixel != 1 || s.bitsAllocated != f.bitsAllocated || s.bitsStored != f.bitsStored ||
        s.highBit != f.highBit || s.pixelRepresentation != f.pixelRepresentation ||
        (s.hasFrames && s.frames != 1) || length != slotBytes || s.pixelLength < slotBytes)
        return false;
    if (!readFileRange(filename, s.pixelOffset, slot, slotBytes))
        return false;
    if (f.bitsAllocated == 16)
        clearUnusedBits16(slot, slotBytes / 2, f.bitsStored, f.pixelRepresentation != 0);
    return true;
}

bool Import::ReadImageData(std::string filename, DCMDataType* data, int position,
                           const DicomFileSummary* summary)
{
    // Every file fills one slot of the first file's size. rawData is not
    // cleared when allocated; a slot that is not filled is zeroed here instead.
    const bool haveSlot = data->rawData != nullptr && data->nfiles != 0 && position >= 0 &&
                          position < data->nfiles;
    const uint64_t slotBytes = haveSlot ? data->buffer_length / data->nfiles : 0;
    const uint64_t offset = uint64_t(position) * slotBytes;
    auto blankSlot = [&]() {
        if (haveSlot)
            std::memset(data->rawData + offset, 0, slotBytes);
        return false;
    };

    // Plain little-endian pixels of the header file's format need no decoder.
    if (haveSlot && summary != nullptr && ReadNativeSlot(filename, *summary, data->rawData + offset, slotBytes))
        return true;

    ParsedSeries::File& f = parsed->get(filename);
    if (!f.isImage) {
        reportImportFailure("Could not read image from: " + filename);
        return blankSlot();
    }
    if (!haveSlot)
        return false;

    // A file of another size (another series, a localizer) is left out rather
    // than misplaced or written past the buffer.
    const gdcm::Image& image = f.image.GetImage();
    const uint64_t length = decodedLength(image);
    if (length != slotBytes) {
        reportImportFailure("Import::ReadImageData() " + filename + " holds " +
                            std::to_string(length) + " bytes of pixels, not " +
                            std::to_string(slotBytes) + "; slice left blank");
        return blankSlot();
    }
    if (!pixelDataCovers(image, length)) {
        reportImportFailure("Import::ReadImageData() " + filename +
                            ": pixel data shorter than the image; slice left blank");
        return blankSlot();
    }
    // Decoded into a scratch buffer of exactly the computed length, so that a
    // codec's idea of the size can never write into a neighbouring slot.
    std::vector<char>& decoded = parsed->scratch;
    decoded.resize(length);
    if (!image.GetBuffer(decoded.data())) {
        reportImportFailure("Import::ReadImageData() " + filename +
                            ": pixel data could not be decoded; slice left blank");
        return blankSlot();
    }
    std::memcpy(data->rawData + offset, decoded.data(), length);
    return true;
}

void Import::SetSliceSpacing(const std::vector<const double*>& positions, bool haveBetween, double between,
                             DCMDataType* data)
{
    sliceSpacing = SliceSpacing();
    if (data->space[2] != 0)
        sliceSpacing.source = SliceSpacing::SliceThickness;
    std::vector<float> distances;
    const float* n = data->orientation[2];
    for (size_t i = 1; i < positions.size(); ++i) {
        double along = 0;
        for (int k = 0; k < 3; ++k)
            along += (positions[i][k] - positions[i - 1][k]) * n[k];
        distances.push_back(static_cast<float>(std::fabs(along)));
    }
    if (!distances.empty()) {
        const float median = medianOf(distances);
        sliceSpacing.distances = distances.size();
        sliceSpacing.median = median;
        sliceSpacing.minimum = *std::min_element(distances.begin(), distances.end());
        sliceSpacing.maximum = *std::max_element(distances.begin(), distances.end());
        // Positions that agree to a thousandth of a millimetre are one place.
        const float same = 1e-3f;
        for (float d : distances) {
            if (d < same)
                ++sliceSpacing.duplicates;
            if (std::fabs(d - median) > 0.1f * median)
                sliceSpacing.irregular = true;
        }
        if (sliceSpacing.duplicates > 0)
            sliceSpacing.irregular = true;
        if (median >= same) {
            data->space[2] = median;
            sliceSpacing.source = SliceSpacing::Positions;
            return;
        }
    }
    if (haveBetween && std::isfinite(between) && std::fabs(between) > 0) {
        data->space[2] = static_cast<float>(std::fabs(between));
        sliceSpacing.source = SliceSpacing::SpacingBetweenSlices;
    }
}

void Import::SetFrameSpacing(const std::string& filename, DCMDataType* data)
{
    ParsedSeries::File& f = parsed->get(filename);
    if (!f.isDicom)
        return;
    const gdcm::DataSet& ds = f.file().GetDataSet();
    // One position per frame, from each item of the per-frame groups.
    std::vector<std::array<double, 3>> frames;
    if (ds.FindDataElement(kPerFrameFunctionalGroups)) {
        gdcm::SmartPointer<gdcm::SequenceOfItems> items = ds.GetDataElement(kPerFrameFunctionalGroups).GetValueAsSQ();
        for (size_t i = 1; items && i <= items->GetNumberOfItems(); ++i) {
            const gdcm::DataSet* plane = firstItemOf(items->GetItem(i).GetNestedDataSet(), kPlanePosition);
            gdcm::Attribute<0x0020, 0x0032> position = {};  // Image Position (Patient)
            if (plane == nullptr || !readElement(*plane, position)) {
                frames.clear();
                break;
            }
            frames.push_back({position.GetValue(0), position.GetValue(1), position.GetValue(2)});
        }
    }
    if (frames.size() != data->dim[2])
        frames.clear();
    std::vector<const double*> positions;
    for (const auto& p : frames)
        positions.push_back(p.data());
    // Spacing Between Slices: top level, else in the Pixel Measures groups.
    gdcm::Attribute<0x0018, 0x0088> between = {};  // Spacing Between Slices, mm
    bool haveBetween = readElement(ds, between);
    for (const gdcm::Tag& group : {kSharedFunctionalGroups, kPerFrameFunctionalGroups}) {
        if (haveBetween)
            break;
        const gdcm::DataSet* item = firstItemOf(ds, group);
        const gdcm::DataSet* measures = item ? firstItemOf(*item, kPixelMeasures) : nullptr;
        haveBetween = measures != nullptr && readElement(*measures, between);
    }
    SetSliceSpacing(positions, haveBetween, haveBetween ? between.GetValue() : 0.0, data);
}

bool Import::ReorientImageVolume(DCMDataType* data)
{
    const size_t esize = elementSize(data->dtype);
    const size_t nx = data->dim[0], ny = data->dim[1], nz = data->dim[2];
    // Voxels move only for 8- and 16-bit storage, and only inside the buffer.
    const bool moveVoxels = !slotsOriented && (data->dtype == DATRAW_UCHAR || data->dtype == DATRAW_USHORT) &&
                            data->rawData != nullptr &&
                            uint64_t(nx) * ny * nz * esize <= data->buffer_length;
    std::vector<char> work;
    if (moveVoxels)
        work.resize(nx * ny * 2);

    if (makeDominantPositive(data->orientation[0]) && moveVoxels)
        reverseWithinRows(data->rawData, esize, nx, ny, nz);
    if (makeDominantPositive(data->orientation[1]) && moveVoxels)
        reverseRows(data->rawData, work.data(), esize, nx, ny, nz);
    crossProduct(data->orientation[0], data->orientation[1], data->orientation[2]);
    if (makeDominantPositive(data->orientation[2]) && moveVoxels && nz > 1)
        reverseSlices(data->rawData, work.data(), nx * ny * esize, nz);
    return true;
}
