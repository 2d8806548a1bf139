#include "orvoImport.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iostream>
#include <limits>
#include <new>
#include <numeric>
#include <set>
#include <unordered_map>
#include <vector>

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
#include <gdcmTransferSyntax.h>

namespace {

// Data elements read by the importer.
const gdcm::Tag kSharedFunctionalGroups(0x5200, 0x9229);    // Shared Functional Groups Sequence
const gdcm::Tag kPerFrameFunctionalGroups(0x5200, 0x9230);  // Per-frame Functional Groups Sequence
const gdcm::Tag kPixelMeasures(0x0028, 0x9110);             // Pixel Measures Sequence
const gdcm::Tag kPixelValueTransformation(0x0028, 0x9145);  // Pixel Value Transformation Sequence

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

// What sortFunc compares, taken from one data set.
// A file lacking an element sorts after the files that carry it, so that a
// DICOMDIR or another non-image file does not take the place of the first slice.
struct SortKey {
    int32_t seriesNumber = std::numeric_limits<int32_t>::max();
    double position[3] = {std::numeric_limits<double>::infinity(),
                          std::numeric_limits<double>::infinity(),
                          std::numeric_limits<double>::infinity()};  // patient mm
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
    return std::lexicographical_compare(a.position, a.position + 3, b.position, b.position + 3);
}

enum class Parse { Unsafe, PlainOnly, Full };
Parse howToParse(const std::string& path);

// The sort key of `path` from a parse that stops before the pixel data; false
// when the file cannot be parsed that far.
bool readSortKey(const std::string& path, SortKey& key)
{
    if (howToParse(path) == Parse::Unsafe)
        return false;
    gdcm::Reader reader;
    reader.SetFileName(path.c_str());
    std::set<gdcm::Tag> skip;
    if (!reader.ReadUpToTag(gdcm::Tag(0x7fe0, 0x0010), skip))  // Pixel Data
        return false;
    key = sortKeyOf(reader.GetFile().GetDataSet());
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

// -----------------------------------------------------------------------------
// Structure check before GDCM parses a file.
//
// The GDCM build in use keeps its assertions, and several of them abort the
// process on damaged files: its File Meta Information reader asserts on a group
// 0002 element that is cut short, has an undefined length or is a sequence, and
// when any element of an Explicit VR Little Endian data set runs past the end
// of the file its recovery path rereads the meta header from a stream already
// at end of file and asserts again. So every file is walked first, element by
// element (into sequences and items), and one whose structure runs past its end
// is treated as unreadable without being handed to GDCM.
// -----------------------------------------------------------------------------

// Reads byte ranges of a file through one window, for short header reads.
class FileBytes {
public:
    explicit FileBytes(const std::string& path) : in(path, std::ios::binary)
    {
        if (in) {
            in.seekg(0, std::ios::end);
            fileSize = static_cast<uint64_t>(in.tellg());
        }
    }
    bool isOpen() const { return static_cast<bool>(in); }
    uint64_t size() const { return fileSize; }

    // Copies bytes [pos, pos + n) to `out`; false when they are not all in the file.
    bool read(uint64_t pos, size_t n, unsigned char* out)
    {
        if (pos + n > fileSize || n > kWindow)
            return false;
        if (pos < windowStart || pos + n > windowStart + window.size()) {
            windowStart = pos;
            window.resize(static_cast<size_t>(std::min<uint64_t>(kWindow, fileSize - pos)));
            in.clear();
            in.seekg(static_cast<std::streamoff>(pos));
            in.read(reinterpret_cast<char*>(window.data()), static_cast<std::streamsize>(window.size()));
            if (in.gcount() != static_cast<std::streamsize>(window.size()))
                return false;
        }
        std::memcpy(out, window.data() + (pos - windowStart), n);
        return true;
    }

private:
    static constexpr size_t kWindow = 64 * 1024;
    std::ifstream in;
    uint64_t fileSize = 0;
    uint64_t windowStart = 0;
    std::vector<unsigned char> window;
};

uint32_t le16(const unsigned char* b) { return uint32_t(b[0]) | uint32_t(b[1]) << 8; }
uint32_t le32(const unsigned char* b)
{
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

// VRs whose length takes 4 bytes after 2 reserved ones.
bool isLongVR(const unsigned char* vr)
{
    static const char* const kLong[] = {"OB", "OD", "OF", "OL", "OV", "OW", "SQ",
                                        "SV", "UC", "UN", "UR", "UT", "UV"};
    for (const char* v : kLong)
        if (vr[0] == v[0] && vr[1] == v[1])
            return true;
    return false;
}

bool isShortVR(const unsigned char* vr)
{
    static const char* const kShort[] = {"AE", "AS", "AT", "CS", "DA", "DS", "DT", "FD",
                                         "FL", "IS", "LO", "LT", "PN", "SH", "SL", "SS",
                                         "ST", "TM", "UI", "UL", "US"};
    for (const char* v : kShort)
        if (vr[0] == v[0] && vr[1] == v[1])
            return true;
    return false;
}

// Elements GDCM's image reader parses with typed attributes, which assert on a
// VR they do not expect; a file giving one of them another explicit VR is
// refused.
bool vrFitsElement(uint32_t tag, const unsigned char* vrBytes)
{
    struct Expected {
        uint32_t tag;
        gdcm::VR vr;
    };
    static const Expected kExpected[] = {
        {0x00080100, gdcm::Attribute<0x0008,0x0100>::GetVR()},
        {0x00080104, gdcm::Attribute<0x0008,0x0104>::GetVR()},
        {0x00180050, gdcm::Attribute<0x0018,0x0050>::GetVR()},
        {0x00180088, gdcm::Attribute<0x0018,0x0088>::GetVR()},
        {0x00181063, gdcm::Attribute<0x0018,0x1063>::GetVR()},
        {0x0018602C, gdcm::Attribute<0x0018,0x602c>::GetVR()},
        {0x0018602E, gdcm::Attribute<0x0018,0x602e>::GetVR()},
        {0x00200030, gdcm::Attribute<0x0020,0x0030>::GetVR()},
        {0x00200032, gdcm::Attribute<0x0020,0x0032>::GetVR()},
        {0x00200035, gdcm::Attribute<0x0020,0x0035>::GetVR()},
        {0x00200037, gdcm::Attribute<0x0020,0x0037>::GetVR()},
        {0x00280002, gdcm::Attribute<0x0028,0x0002>::GetVR()},
        {0x00280005, gdcm::Attribute<0x0028,0x0005>::GetVR()},
        {0x00280006, gdcm::Attribute<0x0028,0x0006>::GetVR()},
        {0x00280008, gdcm::Attribute<0x0028,0x0008>::GetVR()},
        {0x00280009, gdcm::Attribute<0x0028,0x0009>::GetVR()},
        {0x00280010, gdcm::Attribute<0x0028,0x0010>::GetVR()},
        {0x00280011, gdcm::Attribute<0x0028,0x0011>::GetVR()},
        {0x00280012, gdcm::Attribute<0x0028,0x0012>::GetVR()},
        {0x00280030, gdcm::Attribute<0x0028,0x0030>::GetVR()},
        {0x00280100, gdcm::Attribute<0x0028,0x0100>::GetVR()},
        {0x00280101, gdcm::Attribute<0x0028,0x0101>::GetVR()},
        {0x00280102, gdcm::Attribute<0x0028,0x0102>::GetVR()},
        {0x00280103, gdcm::Attribute<0x0028,0x0103>::GetVR()},
        {0x00281052, gdcm::Attribute<0x0028,0x1052>::GetVR()},
        {0x00281053, gdcm::Attribute<0x0028,0x1053>::GetVR()},
        {0x00281054, gdcm::Attribute<0x0028,0x1054>::GetVR()},
        {0x00282110, gdcm::Attribute<0x0028,0x2110>::GetVR()},
        {0x00409224, gdcm::Attribute<0x0040,0x9224>::GetVR()},
        {0x00409225, gdcm::Attribute<0x0040,0x9225>::GetVR()},
        {0x00480006, gdcm::Attribute<0x0048,0x0006>::GetVR()},
        {0x00480007, gdcm::Attribute<0x0048,0x0007>::GetVR()},
        {0x3004000C, gdcm::Attribute<0x3004,0x000c>::GetVR()},
        {0x3004000E, gdcm::Attribute<0x3004,0x000e>::GetVR()}};
    for (const Expected& e : kExpected) {
        if (e.tag == tag) {
            const char text[3] = {char(vrBytes[0]), char(vrBytes[1]), 0};
            return e.vr.Compatible(gdcm::VR(gdcm::VR::GetVRType(text)));
        }
    }
    return true;
}

const uint32_t kUndefinedLength = 0xFFFFFFFFu;
const int kMaxNesting = 32;  // deeper sequences are refused rather than recursed into

// Walks data elements from `pos`: up to `end` for a defined length, or up to
// the item / sequence delimiter `stopTag` for an undefined one (then `pos`
// ends past the delimiter). Explicit or implicit VR, little endian.
bool walkElements(FileBytes& f, uint64_t& pos, uint64_t end, bool explicitVR, uint32_t stopTag,
                  int depth, uint32_t* bits = nullptr);

// Walks the items of a sequence whose value starts at `pos` with the given
// length; for the fragments of encapsulated pixel data (`fragments`) the item
// values are raw bytes and are skipped.
bool walkItems(FileBytes& f, uint64_t& pos, uint32_t length, bool explicitVR, int depth,
               bool fragments)
{
    if (depth > kMaxNesting)
        return false;
    const uint64_t end = length == kUndefinedLength ? f.size() : pos + length;
    if (end > f.size())
        return false;
    unsigned char b[8];
    while (pos < end) {
        if (!f.read(pos, 8, b))
            return false;
        const uint32_t tag = le16(b) << 16 | le16(b + 2);
        const uint32_t itemLength = le32(b + 4);
        pos += 8;
        if (tag == 0xFFFEE0DDu)                    // Sequence Delimitation Item
            return length == kUndefinedLength;
        if (tag != 0xFFFEE000u)                    // Item
            return false;
        if (itemLength == kUndefinedLength) {
            if (fragments || !walkElements(f, pos, f.size(), explicitVR, 0xFFFEE00Du, depth + 1))
                return false;
        } else {
            if (pos + itemLength > end)
                return false;
            uint64_t itemPos = pos;
            if (!fragments && !walkElements(f, itemPos, pos + itemLength, explicitVR, 0, depth + 1))
                return false;
            pos += itemLength;
        }
    }
    return length != kUndefinedLength && pos == end;
}

// `bits`, when given, receives the top-level Bits Allocated and Bits Stored
// (each 0 when absent) and whether the image is PALETTE COLOR.
bool walkElements(FileBytes& f, uint64_t& pos, uint64_t end, bool explicitVR, uint32_t stopTag,
                  int depth, uint32_t* bits)
{
    if (depth > kMaxNesting)
        return false;
    unsigned char b[12];
    while (pos < end) {
        if (!f.read(pos, 8, b))
            return false;
        const uint32_t tag = le16(b) << 16 | le16(b + 2);
        if (stopTag != 0 && tag == stopTag) {
            pos += 8;
            return true;
        }
        if ((tag >> 16) == 0xFFFE)
            return false;                          // an item or delimiter out of place
        const bool pixelData = tag == 0x7FE00010u && depth == 0;
        uint32_t length;
        uint64_t header;
        bool sequence = false;
        bool otherBytes = false;                   // OB or OW
        if (explicitVR && (tag >> 16) != 0xFFFE) {
            if (!vrFitsElement(tag, b + 4))
                return false;
            if (isLongVR(b + 4)) {
                if (!f.read(pos + 8, 4, b + 8))
                    return false;
                length = le32(b + 8);
                header = 12;
                sequence = b[4] == 'S' && b[5] == 'Q';
                otherBytes = b[4] == 'O' && (b[5] == 'B' || b[5] == 'W');
            } else if (isShortVR(b + 4)) {
                length = le16(b + 6);
                header = 8;
            } else {
                return false;                      // a VR GDCM would have to guess at
            }
        } else {
            length = le32(b + 4);
            header = 8;
        }
        pos += header;
        if (tag == 0x00080010u && length > 0) {    // Recognition Code
            // GDCM asserts that a present Recognition Code names ACR-NEMA.
            unsigned char code[8] = {0};
            const size_t n = std::min<uint32_t>(length, 8);
            if (!f.read(pos, n, code))
                return false;
            auto startsWith = [&](const char* prefix) {
                return std::strlen(prefix) <= n && std::memcmp(code, prefix, std::strlen(prefix)) == 0;
            };
            if (!startsWith("ACR-NEMA") && !startsWith("ACRNEMA") && !startsWith("MIPS 2.0"))
                return false;
        }
        if (bits != nullptr && tag == 0x00280004u && length >= 7) {  // Photometric Interpretation
            unsigned char v[7];
            if (!f.read(pos, 7, v))
                return false;
            bits[2] = std::memcmp(v, "PALETTE", 7) == 0;
        }
        if (bits != nullptr && (tag == 0x00280100u || tag == 0x00280101u) && length == 2) {
            // Bits Allocated, Bits Stored
            unsigned char v[2];
            if (!f.read(pos, 2, v))
                return false;
            bits[tag == 0x00280100u ? 0 : 1] = le16(v);
        }
        if (tag == 0x00280002u && length == 2) {   // Samples per Pixel
            // GDCM asserts on anything but 1, 3 or 4 samples.
            unsigned char v[2];
            if (!f.read(pos, 2, v) || (le16(v) != 1 && le16(v) != 3 && le16(v) != 4))
                return false;
        }
        if (sequence || length == kUndefinedLength) {
            // GDCM asserts on a Pixel Data sequence and, in explicit VR, on an
            // undefined length anywhere but on a sequence, encapsulated Pixel
            // Data (OB, OW) or UN, which it then parses as implicit VR: that
            // last case is refused too, rather than followed.
            if (sequence && tag == 0x7FE00010u)
                return false;
            if (explicitVR && length == kUndefinedLength && !sequence && !(pixelData && otherBytes))
                return false;
            const bool fragments = pixelData && !sequence;
            if (!walkItems(f, pos, length, explicitVR, depth, fragments))
                return false;
            continue;
        }
        if (pos + length > f.size()) {
            // Past the end of the file. GDCM would take a Pixel Data element cut
            // short (allocating its declared length, up to 4 GiB, zero-filled:
            // the missing pixels would import as black); anything else sends it
            // down the path that asserts. Both are refused.
            return false;
        }
        pos += length;
    }
    return stopTag == 0 && pos == end;
}

// True when GDCM can be handed the file without tripping its assertions, as far
// as the structure above can tell. `mediaStorage` and `transferSyntax` receive
// the meta header's UIDs (empty when absent).
bool gdcmCanParseSafely(const std::string& path, std::string& mediaStorage, std::string& transferSyntax,
                        uint32_t bits[3])
{
    FileBytes f(path);
    if (!f.isOpen())
        return true;  // GDCM reports a missing file itself
    unsigned char b[12];
    uint64_t pos = 0;
    bool explicitMeta = true;
    if (f.read(128, 4, b) && std::memcmp(b, "DICM", 4) == 0) {
        pos = 132;
        // GDCM insists on File Meta Information Group Length (UL) first; on
        // anything else it guesses at the encoding of what follows.
        if (!f.read(pos, 6, b) || le16(b) != 0x0002 || le16(b + 2) != 0x0000 || b[4] != 'U' ||
            b[5] != 'L')
            return false;
    } else {
        // No preamble: GDCM looks for group 0002 at the very start, explicit
        // when a known VR follows the first tag. A file with neither is not
        // taken: GDCM would guess at its encoding, and some of its guesses read
        // arbitrary bytes as lengths and allocate gigabytes.
        if (!f.read(0, 6, b) || le16(b) != 0x0002)
            return false;
        explicitMeta = isLongVR(b + 4) || isShortVR(b + 4);
    }

    // Group 0002, which GDCM reads element by element until another group.
    for (;;) {
        if (!f.read(pos, 8, b))
            return false;
        if (le16(b) != 0x0002)
            break;
        uint64_t length, header;
        if (explicitMeta) {
            // GDCM reads an unknown VR here as UN on one path and, on the path it
            // falls back to, rereads the whole group as implicit VR and asserts.
            if (!isLongVR(b + 4) && !isShortVR(b + 4))
                return false;
            if (isLongVR(b + 4)) {
                const bool sequence = b[4] == 'S' && b[5] == 'Q';
                if (!f.read(pos + 8, 4, b + 8))
                    return false;
                length = le32(b + 8);
                if (sequence || length == kUndefinedLength)
                    return false;
                header = 12;
            } else {
                length = le16(b + 6);
                header = 8;
            }
        } else {
            length = le32(b + 4);
            if (length == kUndefinedLength)
                return false;
            header = 8;
        }
        if (pos + header + length > f.size())
            return false;
        const uint32_t element = le16(b + 2);
        if ((element == 0x0002 || element == 0x0010) && length > 0 && length < 256) {
            // Media Storage SOP Class UID, Transfer Syntax UID
            std::string uid(length, '\0');
            if (!f.read(pos + header, length, reinterpret_cast<unsigned char*>(&uid[0])))
                return false;
            uid = uid.substr(0, uid.find_last_not_of(std::string(" \0", 2)) + 1);
            (element == 0x0002 ? mediaStorage : transferSyntax) = uid;
        }
        pos += header + length;
    }

    // The data set, for the little-endian syntaxes whose failure paths assert.
    // Without a Transfer Syntax UID GDCM guesses, and its guesses can assert.
    if (transferSyntax.empty())
        return false;
    bool explicitData;
    if (transferSyntax == "1.2.840.10008.1.2")
        explicitData = false;                      // Implicit VR Little Endian
    else if (transferSyntax == "1.2.840.10008.1.2.2" || transferSyntax == "1.2.840.10008.1.2.1.99")
        return false;                              // big endian (retired), deflated: not walked, not taken
    else
        explicitData = true;                       // Explicit VR Little Endian and the encapsulated syntaxes
    bits[0] = bits[1] = bits[2] = 0;
    return walkElements(f, pos, f.size(), explicitData, 0, 0, bits);
}

// How far GDCM may be trusted with a file. Besides the structure, its image
// reader asserts when the meta header names a transfer syntax it does not know,
// when Bits Allocated is absent or 0 or is 8 with fewer bits stored, and on some paths when the header names a
// storage class that is no image; such
// a file is still read by the plain reader (it sorts, and may be the header file
// that is then refused as no image) but not by the image reader.
Parse howToParse(const std::string& path)
{
    std::string mediaStorage, transferSyntax;
    uint32_t bits[3] = {0, 0, 0};  // Bits Allocated, Bits Stored, palette
    if (!gdcmCanParseSafely(path, mediaStorage, transferSyntax, bits))
        return Parse::Unsafe;
    // Without Bits Allocated GDCM's pixel format keeps 8 bits stored in 0
    // allocated, and its decoder asserts on 8 allocated with fewer stored. A
    // PALETTE COLOR image (no MR image; its voxels would be palette indices)
    // makes it assert when the lookup tables are incomplete.
    if (bits[0] == 0 || (bits[0] == 8 && bits[1] != 0 && bits[1] < 8) || bits[2] != 0)
        return Parse::PlainOnly;
    if (!transferSyntax.empty() &&
        gdcm::TransferSyntax::GetTSType(transferSyntax.c_str()) == gdcm::TransferSyntax::TS_END)
        return Parse::Unsafe;
    if (!mediaStorage.empty()) {
        const gdcm::MediaStorage::MSType ms = gdcm::MediaStorage::GetMSType(mediaStorage.c_str());
        if (ms != gdcm::MediaStorage::MS_END && !gdcm::MediaStorage::IsImage(ms))
            return Parse::PlainOnly;
    }
    return Parse::Full;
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

void reverseRows(char* voxels, char* work, size_t esize, size_t nx, size_t ny, size_t nz)
{
    if (ny < 2)
        return;
    const size_t rowBytes = nx * esize;
    for (size_t z = 0; z < nz; ++z) {
        char* slice = voxels + z * ny * rowBytes;
        for (size_t y = 0; y < ny / 2; ++y) {
            char* a = slice + y * rowBytes;
            char* b = slice + (ny - 1 - y) * rowBytes;
            std::memcpy(work, a, rowBytes);
            std::memcpy(a, b, rowBytes);
            std::memcpy(b, work, rowBytes);
        }
    }
}

void reverseSlices(char* voxels, char* work, size_t sliceBytes, size_t nz)
{
    for (size_t z = 0; z < nz / 2; ++z) {
        char* a = voxels + z * sliceBytes;
        char* b = voxels + (nz - 1 - z) * sliceBytes;
        std::memcpy(work, a, sliceBytes);
        std::memcpy(a, b, sliceBytes);
        std::memcpy(b, work, sliceBytes);
    }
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
        const Parse how = howToParse(filename);
        if (how != Parse::Unsafe) {
            if (how == Parse::Full) {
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
        gdcm::Directory dir;
        dir.Load(path, false);
        const gdcm::Directory::FilenamesType& listed = dir.GetFilenames();
        if (listed.empty()) {
            reportImportFailure("Import::Import() " + path + " does not exist on the system!");
        } else if (listed.size() > std::numeric_limits<UINT16>::max()) {
            reportImportFailure("Import::Import() " + path + " holds more than " +
                                std::to_string(std::numeric_limits<UINT16>::max()) +
                                " files; nothing imported");
        } else {
            data->nfiles = static_cast<UINT16>(listed.size());

            // GDCM's sorter parses every file whole and fails on the first one it
            // cannot read. Here the sort keys come from a parse that stops at the
            // pixel data, and each file is parsed whole once, when its pixels are
            // copied; a file that fails only then ends the import the same way,
            // with the record back at zero size.
            auto unreadable = [&](const std::string& name) {
                reportImportFailure("Import::Import() Could not read DICOM file " + name +
                                    "; nothing imported");
                clearRecord(data);
            };
            std::vector<SortKey> keys;
            keys.reserve(listed.size());
            bool allParsed = true;
            for (const std::string& name : listed) {
                SortKey key;
                if (!readSortKey(name, key)) {
                    unreadable(name);
                    allParsed = false;
                    break;
                }
                keys.push_back(key);
            }

            if (allParsed) {
                std::vector<size_t> order(listed.size());
                std::iota(order.begin(), order.end(), size_t(0));
                std::stable_sort(order.begin(), order.end(), [&keys](size_t a, size_t b) {
                    return sortsBefore(keys[a], keys[b]);
                });
                if (!parsed->get(listed[order[0]]).isDicom)
                    unreadable(listed[order[0]]);
                else if (ReadImageMetadata(listed[order[0]], data)) {
                    for (size_t i = 0; i < order.size(); ++i) {
                        const std::string& name = listed[order[i]];
                        if (!parsed->get(name).isDicom) {
                            unreadable(name);
                            break;
                        }
                        ReadImageData(name, data, static_cast<int>(i));
                        parsed->release(name);
                    }
                }
            }
        }
    } else {
        data->nfiles = 1;
        ReadImageMetadata(path, data);
        ReadImageData(path, data, 0);
    }

    if (data->nfiles != 0)
        ReorientImageVolume(data);
    else
        reportImportFailure("Import::Import() No Dicom files or DICOMDIR were found: " + path);

    parsed.reset();
}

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

    gdcm::Attribute<0x0010, 0x0010> patientName = {};        // Patient's Name
    if (readElement(ds, patientName))
        data->patient = patientName.GetValue();
    gdcm::Attribute<0x0020, 0x000E> seriesUID = {};          // Series Instance UID
    if (readElement(ds, seriesUID))
        data->series_UID = seriesUID.GetValue();
    gdcm::Attribute<0x0008, 0x103E> seriesDescription = {};  // Series Description
    if (readElement(ds, seriesDescription))
        data->series_description = seriesDescription.GetValue();
    gdcm::Attribute<0x0028, 0x0011> columns = {};            // Columns
    if (readElement(ds, columns))
        data->dim[0] = columns.GetValue();
    gdcm::Attribute<0x0028, 0x0010> rows = {};               // Rows
    if (readElement(ds, rows))
        data->dim[1] = rows.GetValue();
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
    gdcm::Attribute<0x0028, 0x0100> bitsAllocated = {};      // Bits Allocated
    if (readElement(ds, bitsAllocated))
        data->bits_allocated = bitsAllocated.GetValue();
    gdcm::Attribute<0x0028, 0x0101> bitsStored = {};         // Bits Stored
    if (readElement(ds, bitsStored))
        data->bits_stored = bitsStored.GetValue();
    gdcm::Attribute<0x0028, 0x0102> highBit = {};            // High Bit
    if (readElement(ds, highBit))
        data->highbit = highBit.GetValue();
    gdcm::Attribute<0x0028, 0x0103> pixelRepresentation = {};  // Pixel Representation
    if (readElement(ds, pixelRepresentation))
        data->pf = pixelRepresentation.GetValue();

    // Spacing: functional groups first, the top-level pair when both are there.
    if (!GetSpacingValuesFromSequence(ds, kSharedFunctionalGroups, data))
        GetSpacingValuesFromSequence(ds, kPerFrameFunctionalGroups, data);
    gdcm::Attribute<0x0028, 0x0030> pixelSpacing = {};       // Pixel Spacing (row, column), mm
    gdcm::Attribute<0x0018, 0x0050> sliceThickness = {};     // Slice Thickness, mm
    if (readElement(ds, pixelSpacing) && readElement(ds, sliceThickness)) {
        data->space[0] = static_cast<float>(pixelSpacing.GetValue(1));
        data->space[1] = static_cast<float>(pixelSpacing.GetValue(0));
        data->space[2] = static_cast<float>(sliceThickness.GetValue());
    }

    // Orientation and origin as the image reader derives them (patient space).
    const double* cosines = image.GetDirectionCosines();
    for (int i = 0; i < 3; ++i) {
        data->orientation[0][i] = static_cast<float>(cosines[i]);
        data->orientation[1][i] = static_cast<float>(cosines[3 + i]);
    }
    crossProduct(data->orientation[0], data->orientation[1], data->orientation[2]);
    const double* origin = image.GetOrigin();
    for (int i = 0; i < 3; ++i)
        data->image_position[i] = static_cast<float>(origin[i]);

    if (!GetInterceptSlopeValueFromSequence(ds, kSharedFunctionalGroups, data) &&
        !GetInterceptSlopeValueFromSequence(ds, kPerFrameFunctionalGroups, data)) {
        data->slope = 1;
        data->intercept = 0;
    }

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

    // The record's buffers are sized from the first file and the file count; a
    // header whose own pixels cannot fill that size, or a volume the header
    // describes as larger than the buffer, is refused rather than trusted.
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
    if (problem.empty()) {
        data->buffer_length = static_cast<UINT32>(totalBytes);
        const size_t controlBytes = static_cast<size_t>(totalBytes / divisor * 4);
        data->rawData = new (std::nothrow) char[data->buffer_length];
        data->controlVolume = new (std::nothrow) UINT8[controlBytes];
        if (data->rawData == nullptr || data->controlVolume == nullptr) {
            problem = "the volume does not fit in memory";
        } else {
            preferHugePages(data->rawData, data->buffer_length);
            preferHugePages(data->controlVolume, controlBytes);
            std::memset(data->controlVolume, 0, controlBytes);  // a fresh import has no marks
        }
    }
    if (!problem.empty()) {
        reportImportFailure("Import::ReadImageMetadata() " + filename + ": " + problem +
                            "; nothing imported");
        clearRecord(data);
        return false;
    }
    data->dtype = dtype;
    return true;
}

bool Import::GetSpacingValuesFromSequence(const gdcm::DataSet& dataset, const gdcm::Tag& sequence,
                                          DCMDataType* data)
{
    const gdcm::DataSet* group = firstItemOf(dataset, sequence);
    if (group == nullptr)
        return false;
    const gdcm::DataSet* measures = firstItemOf(*group, kPixelMeasures);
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
    const gdcm::DataSet* group = firstItemOf(dataset, sequence);
    if (group == nullptr)
        return false;
    const gdcm::DataSet* transform = firstItemOf(*group, kPixelValueTransformation);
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

bool Import::ReadImageData(std::string filename, DCMDataType* data, int position)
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

bool Import::ReorientImageVolume(DCMDataType* data)
{
    const size_t esize = elementSize(data->dtype);
    const size_t nx = data->dim[0], ny = data->dim[1], nz = data->dim[2];
    // Voxels move only for 8- and 16-bit storage, and only inside the buffer.
    const bool moveVoxels = (data->dtype == DATRAW_UCHAR || data->dtype == DATRAW_USHORT) &&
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
