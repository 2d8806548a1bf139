// Feeds arbitrary bytes to the data-set header reader. Besides staying clean
// under the sanitizers, a parse must leave every field whose key it did not
// meet untouched (the optional orientation too), and writing what was read must reach a fixed text after one
// round (six significant digits read back as the same six digits).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "orvoDataSet.h"
#include "sentinelHeader.h"

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

void checkUntouched(const DataSetHeader& h)
{
    const DataSetHeader s = sentinelHeader();
    const UINT32 keys = h.keysRead;
    require((keys & ~(HEADER_ALL_KEYS | HEADER_ORIENTATION)) == 0);
    if (!(keys & HEADER_PATIENTNAME)) require(h.patient == s.patient);
    if (!(keys & HEADER_SERIEDESCRIPTION)) require(h.series_description == s.series_description);
    if (!(keys & HEADER_SERIEUID)) require(h.series_UID == s.series_UID);
    for (int a = 0; a < 3; ++a) {
        if (!(keys & HEADER_DIM)) require(h.dim[a] == s.dim[a]);
        if (!(keys & HEADER_SPACE)) require(h.space[a] == s.space[a]);
    }
    if (!(keys & HEADER_INTERCEPT)) require(h.intercept == s.intercept);
    if (!(keys & HEADER_SLOPE)) require(h.slope == s.slope);
    if (!(keys & HEADER_BITSALLOCATED)) require(h.bits_allocated == s.bits_allocated);
    if (!(keys & HEADER_BITSSTORED)) require(h.bits_stored == s.bits_stored);
    if (!(keys & HEADER_HIGHBIT)) require(h.highbit == s.highbit);
    if (!(keys & HEADER_BUFFERLENGTH)) require(h.buffer_length == s.buffer_length);
    if (!(keys & HEADER_DTYPE)) require(h.dataType == s.dataType);
    if (!(keys & HEADER_NOISETHRESHOLD)) require(h.noiseThreshold == s.noiseThreshold);
    if (!(keys & HEADER_ORIENTATION))
        require(std::memcmp(h.orientation, s.orientation, sizeof h.orientation) == 0);
}

// Text values that survive a write and a read: one token, no line end, and
// nothing from a NUL on (the writer ends a value there, as DICOM pads with it).
std::string asToken(std::string text)
{
    text.erase(std::min(text.find('\0'), text.size()));
    for (char& c : text)
        if (c == ' ' || c == '\n' || c == '\r')
            c = '_';
    return text;
}

std::string rewrite(const DataSetHeader& h)
{
    DataSetHeader read;
    parseDataSetHeader(formatDataSetHeader(h), &read);
    // Every key comes back; the optional orientation only when one is known.
    require((read.keysRead & HEADER_ALL_KEYS) == HEADER_ALL_KEYS);
    return formatDataSetHeader(read);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    std::string text(reinterpret_cast<const char*>(bytes), size);
    DataSetHeader header = sentinelHeader();
    parseDataSetHeader(text, &header);
    checkUntouched(header);

    DCMDataType record;
    int noise = 0;
    applyDataSetHeader(header, &record, &noise);
    require(record.dtype >= DATRAW_UCHAR && record.dtype <= DATRAW_UNKNOWN);

    header.patient = asToken(header.patient);
    header.series_description = asToken(header.series_description);
    header.series_UID = asToken(header.series_UID);
    std::string once = rewrite(header);
    DataSetHeader reread;
    parseDataSetHeader(once, &reread);
    require(reread.patient == header.patient);
    require(reread.dim[0] == header.dim[0] && reread.dim[1] == header.dim[1] &&
            reread.dim[2] == header.dim[2]);
    require(reread.buffer_length == header.buffer_length);
    require(reread.dataType == header.dataType);
    require(rewrite(reread) == once);
    return 0;
}
