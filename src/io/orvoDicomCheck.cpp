#include "orvoDicomCheck.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <gdcmAttribute.h>
#include <gdcmMediaStorage.h>
#include <gdcmPhotometricInterpretation.h>
#include <gdcmTransferSyntax.h>
#include <gdcmVR.h>

namespace {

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
            window.resize(static_cast<size_t>(std::min<uint64_t>(std::max<size_t>(n, kReadAhead), fileSize - pos)));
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
    static constexpr size_t kWindow = 64 * 1024;  // the longest single read
    // A window reads this much ahead: enough for the usual run of short
    // elements, not so much that every file's header walk copies most of
    // its pixels (Siemens headers skip over tens of kilobytes of private data).
    static constexpr size_t kReadAhead = 8 * 1024;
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

// The pixel format elements of the top-level data set, first values (0 when
// absent or empty). When an element appears twice GDCM keeps the first one,
// so only that one is recorded.
struct PixelFormatSeen {
    uint32_t samplesPerPixel = 0;
    uint32_t bitsAllocated = 0;
    uint32_t bitsStored = 0;
    // Photometric Interpretation as GDCM names it; PI_END when absent or empty,
    // as when GDCM cannot name it.
    gdcm::PhotometricInterpretation::PIType photometric = gdcm::PhotometricInterpretation::PI_END;

    // True the first time `tag` (Photometric Interpretation, Samples per Pixel,
    // Bits Allocated or Bits Stored) is met.
    // Raw values of the top-level elements the importer sorts and groups by
    // (first occurrence only), and where the top-level Pixel Data lies.
    std::map<uint32_t, std::string> values;
    bool pixelData = false;
    bool encapsulated = false;
    uint64_t pixelOffset = 0;
    uint64_t pixelLength = 0;

    bool firstOf(uint32_t tag)
    {
        const uint32_t bit = tag == 0x00280004u ? 1u : tag == 0x00280100u ? 2u
                           : tag == 0x00280101u ? 4u : 8u;
        const bool first = (met & bit) == 0;
        met |= bit;
        return first;
    }

private:
    uint32_t met = 0;
};
const int kMaxNesting = 32;

// Top-level elements whose values the summary keeps.
bool isSummaryTag(uint32_t tag)
{
    switch (tag) {
    case 0x00080016u:  // SOP Class UID
    case 0x0008103Eu:  // Series Description
    case 0x00180050u:  // Slice Thickness
    case 0x00180088u:  // Spacing Between Slices
    case 0x0020000Eu:  // Series Instance UID
    case 0x00200011u:  // Series Number
    case 0x00200032u:  // Image Position (Patient)
    case 0x00200037u:  // Image Orientation (Patient)
    case 0x00280008u:  // Number of Frames
    case 0x00280010u:  // Rows
    case 0x00280011u:  // Columns
    case 0x00280102u:  // High Bit
    case 0x00280103u:  // Pixel Representation
        return true;
    default:
        return false;
    }
}  // deeper sequences are refused rather than recursed into

// Walks data elements from `pos`: up to `end` for a defined length, or up to
// the item / sequence delimiter `stopTag` for an undefined one (then `pos`
// ends past the delimiter). Explicit or implicit VR, little endian.
bool walkElements(FileBytes& f, uint64_t& pos, uint64_t end, bool explicitVR, uint32_t stopTag,
                  int depth, PixelFormatSeen* seen = nullptr);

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

// `seen`, when given, receives the top-level pixel format elements.
bool walkElements(FileBytes& f, uint64_t& pos, uint64_t end, bool explicitVR, uint32_t stopTag,
                  int depth, PixelFormatSeen* seen)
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
        // Photometric Interpretation, judged by GDCM's own parse: it stops at
        // a NUL and takes any prefix of a name for the name ("P" is PALETTE
        // COLOR).
        if (seen != nullptr && tag == 0x00280004u && seen->firstOf(tag) && length != 0 &&
            length != kUndefinedLength) {
            if (length > 1024)
                return false;                      // no such name is that long
            std::string value(length, '\0');
            if (!f.read(pos, length, reinterpret_cast<unsigned char*>(&value[0])))
                return false;
            seen->photometric = gdcm::PhotometricInterpretation::GetPIType(value.c_str());
        }
        const bool pixelFormatElement = tag == 0x00280002u || tag == 0x00280100u ||
                                        tag == 0x00280101u || tag == 0x00280103u;
        const bool record = seen != nullptr && tag != 0x00280103u && pixelFormatElement &&
                            seen->firstOf(tag);
        if (pixelFormatElement && length != 0 && length != kUndefinedLength) {
            // Samples per Pixel, Bits Allocated, Bits Stored, Pixel
            // Representation. GDCM takes the first value of however many there
            // are; a value of one byte leaves it a number it never read.
            unsigned char v[2];
            if (length < 2 || !f.read(pos, 2, v))
                return false;
            uint32_t value = le16(v);
            // GDCM reads some bit masks as the bit counts they stand for.
            if (tag != 0x00280002u && tag != 0x00280103u)
                value = value == 0xFFFF ? 16 : value == 0x0FFF ? 12 : value == 0x00FF ? 8 : value;
            // GDCM asserts on anything but 1, 3 or 4 samples.
            if (tag == 0x00280002u && value != 1 && value != 3 && value != 4)
                return false;
            if (record && tag == 0x00280002u)
                seen->samplesPerPixel = value;
            if (record && tag == 0x00280100u)
                seen->bitsAllocated = value;
            if (record && tag == 0x00280101u)
                seen->bitsStored = value;
        }
        if (seen != nullptr && pixelData && !seen->pixelData) {
            seen->pixelData = true;
            seen->encapsulated = length == kUndefinedLength;
            seen->pixelOffset = pos;
            seen->pixelLength = length == kUndefinedLength ? 0 : length;
        }
        if (seen != nullptr && !sequence && length <= 1024 && isSummaryTag(tag) &&
            seen->values.count(tag) == 0) {
            std::string value(length, '\0');
            if (length > 0 && !f.read(pos, length, reinterpret_cast<unsigned char*>(&value[0])))
                return false;
            seen->values.emplace(tag, value);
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
                        PixelFormatSeen& seen)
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

    // Group 0002, which GDCM reads element by element until another group,
    // keeping the first of two equal tags.
    bool mediaStorageMet = false, transferSyntaxMet = false;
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
        bool* met = element == 0x0002 ? &mediaStorageMet : element == 0x0010 ? &transferSyntaxMet : nullptr;
        const bool first = met != nullptr && !*met;
        if (met != nullptr)
            *met = true;
        if (first && length > 0 && length < 256) {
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
    seen = PixelFormatSeen();
    return walkElements(f, pos, f.size(), explicitData, 0, 0, &seen);
}

}  // namespace

// How far GDCM may be trusted with a file. Besides the structure, its image
// reader asserts when the meta header names a transfer syntax it does not know,
// on some pixel formats (below), and on some paths when the header names a
// storage class that is no image; such a file is still read by the plain reader
// (it sorts, and may be the header file that is then refused as no image) but
// not by the image reader.
namespace {

GdcmParse judge(const std::string& path, std::string& mediaStorage, std::string& transferSyntax,
                PixelFormatSeen& seen)
{
    if (!gdcmCanParseSafely(path, mediaStorage, transferSyntax, seen))
        return GdcmParse::Unsafe;
    // Without Bits Allocated GDCM's pixel format keeps 8 bits stored in 0
    // allocated. Its decoder clears the unused high bits only of 16-bit
    // pixels: with fewer bits stored than allocated in any other size it
    // asserts. Its scalar type and buffer length assert on some single-bit
    // pixels, and its colour conversions (palette, RGB, YBR) on sizes and
    // tables that do not fit. MR volumes are monochrome, of whole bytes.
    using PI = gdcm::PhotometricInterpretation;
    const bool monochrome = seen.photometric == PI::MONOCHROME1 || seen.photometric == PI::MONOCHROME2 ||
                            (seen.photometric == PI::PI_END && seen.samplesPerPixel != 3 &&
                             seen.samplesPerPixel != 4);
    if (seen.bitsAllocated == 0 ||
        (seen.bitsAllocated != 16 && seen.bitsStored != 0 && seen.bitsStored < seen.bitsAllocated) ||
        seen.bitsAllocated == 1 || !monochrome)
        return GdcmParse::PlainOnly;
    if (!transferSyntax.empty() &&
        gdcm::TransferSyntax::GetTSType(transferSyntax.c_str()) == gdcm::TransferSyntax::TS_END)
        return GdcmParse::Unsafe;
    if (!mediaStorage.empty()) {
        const gdcm::MediaStorage::MSType ms = gdcm::MediaStorage::GetMSType(mediaStorage.c_str());
        if (ms != gdcm::MediaStorage::MS_END && !gdcm::MediaStorage::IsImage(ms))
            return GdcmParse::PlainOnly;
    }
    return GdcmParse::Full;
}

// A text value without its padding (trailing spaces and NULs, leading spaces).
std::string trimmed(const std::string& raw)
{
    const size_t end = raw.find_last_not_of(std::string(" \0", 2));
    if (end == std::string::npos)
        return std::string();
    const size_t begin = raw.find_first_not_of(' ');
    return raw.substr(begin, end + 1 - begin);
}

// The numbers of a DS or IS value ("1.5\\-2\\3"), up to `max`; stops at the
// first part that is not a number.
size_t decimals(const std::string& raw, double* out, size_t max)
{
    const std::string text = trimmed(raw);
    size_t n = 0;
    size_t at = 0;
    while (n < max && at <= text.size()) {
        const size_t next = std::min(text.find('\\', at), text.size());
        const std::string part = trimmed(text.substr(at, next - at));
        char* end = nullptr;
        const double v = std::strtod(part.c_str(), &end);
        if (part.empty() || end != part.c_str() + part.size())
            break;
        out[n++] = v;
        at = next + 1;
    }
    return n;
}

}  // namespace

GdcmParse howToParse(const std::string& path)
{
    std::string mediaStorage, transferSyntax;
    PixelFormatSeen seen;
    return judge(path, mediaStorage, transferSyntax, seen);
}

GdcmParse summariseDicomFile(const std::string& path, DicomFileSummary* summary)
{
    std::string mediaStorage, transferSyntax;
    PixelFormatSeen seen;
    const GdcmParse how = judge(path, mediaStorage, transferSyntax, seen);
    if (summary == nullptr)
        return how;
    DicomFileSummary& s = *summary;
    s = DicomFileSummary();
    s.parse = how;
    if (how == GdcmParse::Unsafe)
        return how;
    auto value = [&](uint32_t tag) -> const std::string* {
        auto it = seen.values.find(tag);
        return it == seen.values.end() ? nullptr : &it->second;
    };
    auto unsignedShort = [&](uint32_t tag, uint32_t* out) {
        const std::string* v = value(tag);
        if (v == nullptr || v->size() < 2)
            return false;
        *out = le16(reinterpret_cast<const unsigned char*>(v->data()));
        return true;
    };
    s.transferSyntax = transferSyntax;
    s.mediaStorage = mediaStorage;
    if (s.mediaStorage.empty() && value(0x00080016u))
        s.mediaStorage = trimmed(*value(0x00080016u));
    if (const std::string* v = value(0x0020000Eu))
        s.seriesUID = trimmed(*v);
    if (const std::string* v = value(0x0008103Eu))
        s.seriesDescription = trimmed(*v);
    double number = 0;
    if (const std::string* v = value(0x00200011u))
        if (decimals(*v, &number, 1) == 1 && number >= -2147483648.0 && number <= 2147483647.0) {
            s.hasSeriesNumber = true;
            s.seriesNumber = static_cast<int32_t>(number);
        }
    if (const std::string* v = value(0x00200032u))
        s.hasPosition = decimals(*v, s.position, 3) == 3;
    if (const std::string* v = value(0x00200037u))
        s.hasOrientation = decimals(*v, s.orientation, 6) == 6;
    double thickness = 0, between = 0;
    if (const std::string* v = value(0x00180050u))
        s.hasSliceThickness = decimals(*v, &thickness, 1) == 1;
    s.sliceThickness = thickness;
    if (const std::string* v = value(0x00180088u))
        s.hasSpacingBetweenSlices = decimals(*v, &between, 1) == 1;
    s.spacingBetweenSlices = between;
    if (const std::string* v = value(0x00280008u)) {
        double frames = 0;
        s.hasFrames = decimals(*v, &frames, 1) == 1;
        s.frames = s.hasFrames ? static_cast<long>(std::max(-1.0, std::min(frames, 2147483647.0))) : 1;
    }
    unsignedShort(0x00280010u, &s.rows);
    unsignedShort(0x00280011u, &s.columns);
    unsignedShort(0x00280102u, &s.highBit);
    unsignedShort(0x00280103u, &s.pixelRepresentation);
    s.samplesPerPixel = seen.samplesPerPixel;
    s.bitsAllocated = seen.bitsAllocated;
    s.bitsStored = seen.bitsStored;
    s.hasPixelData = seen.pixelData;
    s.encapsulated = seen.encapsulated;
    s.pixelOffset = seen.pixelOffset;
    s.pixelLength = seen.pixelLength;
    return how;
}
