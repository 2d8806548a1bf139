#include "orvoEnhance.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <iostream>
#include <thread>
#include <vector>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define ORVO_GATHER 1
#endif

// Both steps keep the program's single-precision arithmetic to the bit: the
// rescale is computed once per possible stored word into a table and the
// equalisation once per level, and the voxels are then mapped through those
// tables. The result is the same as computing each voxel on its own.

namespace {

// Mask keeping the stored bits of a voxel's most significant byte. A header
// with more bits stored than allocated keeps the whole byte (a shift by a
// negative count has no meaning); 8 or more unstored bits keep none.
UINT8 highByteMask(UINT16 bitsAllocated, UINT16 bitsStored)
{
    const int shift = std::clamp(int(bitsAllocated) - int(bitsStored), 0, 8);
    return static_cast<UINT8>(0xFF >> shift);
}

// trunc(v) cut to the low bits of T (two's complement), so that a negative or
// too large rescale result wraps around. Finite floats of magnitude 2^62 or
// more are multiples of 2^39, whose low bits are 0; infinities and NaN also give 0.
template <typename T>
T truncateAndWrap(float v)
{
    const float limit = 4611686018427387904.0f;  // 2^62
    if (!(std::fabs(v) < limit))
        return 0;
    return static_cast<T>(static_cast<uint64_t>(static_cast<int64_t>(v)));
}

// trunc(v) limited to 0 .. top. Equalised values lie in that range except
// where single precision rounds past it (the top of a 32-bit volume is
// 2^32 as a float; counts past 2^24 voxels round), and NaN marks a level no
// voxel uses.
template <typename T>
T truncateAndClamp(float v, T top)
{
    if (!(v > 0.0f))
        return 0;
    if (v >= static_cast<float>(top))
        return top;
    return static_cast<T>(static_cast<uint64_t>(v));
}

template <typename T>
T loadWord(const char* p)
{
    T w;
    std::memcpy(&w, p, sizeof w);
    return w;
}

template <typename T>
void storeWord(char* p, T w)
{
    std::memcpy(p, &w, sizeof w);
}

// Counts of every value of T over `voxels` words of `raw`. Neighbouring words
// go to two partial tables, so that the long runs of one value (the
// background) do not make every count wait on the one before.
template <typename T>
std::vector<UINT32> countWords(const char* raw, size_t voxels)
{
    constexpr size_t VALUES = size_t(1) << (8 * sizeof(T));
    std::vector<UINT32> counts(2 * VALUES, 0);
    UINT32* even = counts.data();
    UINT32* odd = even + VALUES;
    size_t i = 0;
    for (; i + 4 <= voxels; i += 4) {
        const char* p = raw + i * sizeof(T);
        ++even[loadWord<T>(p)];
        ++odd[loadWord<T>(p + sizeof(T))];
        ++even[loadWord<T>(p + 2 * sizeof(T))];
        ++odd[loadWord<T>(p + 3 * sizeof(T))];
    }
    for (; i < voxels; ++i)
        ++even[loadWord<T>(raw + i * sizeof(T))];
    for (size_t v = 0; v < VALUES; ++v)
        even[v] += odd[v];
    counts.resize(VALUES);
    return counts;
}

// Equalised output of every level of `histogram` over `voxels` voxels: the
// cumulative counts in single precision, less the lowest level's count, over
// the voxels above the lowest level, times `maxValue`, truncated. The lowest
// level gives 0.
template <typename T>
std::vector<T> levelOutputs(const std::vector<UINT32>& histogram, UINT32 voxels, FLOAT32 maxValue, T top)
{
    const size_t levels = histogram.size();
    std::vector<FLOAT32> cdf(levels);
    cdf[0] = static_cast<FLOAT32>(histogram[0]);
    for (size_t k = 1; k < levels; ++k)
        cdf[k] = cdf[k - 1] + static_cast<FLOAT32>(histogram[k]);
    const FLOAT32 den = static_cast<FLOAT32>(voxels) - cdf[0];
    std::vector<T> out(levels, 0);
    for (size_t k = 1; k < levels; ++k)
        out[k] = truncateAndClamp<T>((cdf[k] - cdf[0]) / den * maxValue, top);
    return out;
}

#ifdef ORVO_GATHER
// Maps the 16-bit words [from, to) of `raw` through `wide` (the table with
// one 32-bit entry per word value), sixteen at a time with the processor's
// gather; returns where it stopped (fewer than sixteen words before `to`).
__attribute__((target("avx2"))) size_t gatherWords16(char* raw, size_t from, size_t to, const int32_t* wide)
{
    size_t i = from;
    for (; i + 16 <= to; i += 16) {
        const __m256i words = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(raw + 2 * i));
        const __m256i low = _mm256_cvtepu16_epi32(_mm256_castsi256_si128(words));
        const __m256i high = _mm256_cvtepu16_epi32(_mm256_extracti128_si256(words, 1));
        const __m256i a = _mm256_i32gather_epi32(wide, low, 4);
        const __m256i b = _mm256_i32gather_epi32(wide, high, 4);
        // The pack works within each 128-bit half: put the quarters back in order.
        const __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi32(a, b), 0xD8);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(raw + 2 * i), packed);
    }
    return i;
}
#endif

// Maps every voxel of `voxels` words through `table` (one entry per word value).
template <typename T, typename Table>
void mapWords(char* raw, size_t voxels, const Table& table)
{
#ifdef ORVO_GATHER
    // 16-bit words go through the processor's gather where it has one: a
    // third faster than one look-up at a time.
    std::vector<int32_t> wide;
    if (sizeof(T) == 2 && table.size() == 65536 && __builtin_cpu_supports("avx2"))
        wide.assign(table.begin(), table.end());
#endif
    auto mapRange = [&, raw, t = table.data()](size_t from, size_t to) {
        constexpr size_t BLOCK = 16;
        size_t i = from;
#ifdef ORVO_GATHER
        if (!wide.empty())
            i = gatherWords16(raw, from, to, wide.data());
#endif
        // Otherwise a block of words at a time through a local copy: written
        // through a char pointer, each word would make the compiler fetch the
        // table's address again and wait for the store before the next look-up.
        for (; i + BLOCK <= to; i += BLOCK) {
            T w[BLOCK];
            std::memcpy(w, raw + i * sizeof(T), sizeof w);
            for (size_t k = 0; k < BLOCK; ++k)
                w[k] = static_cast<T>(t[w[k]]);
            std::memcpy(raw + i * sizeof(T), w, sizeof w);
        }
        for (; i < to; ++i) {
            char* p = raw + i * sizeof(T);
            storeWord<T>(p, static_cast<T>(t[loadWord<T>(p)]));
        }
    };
    // A large volume is shared with a second thread: measured against one,
    // two map the 2x enlargement of the T1 faster. They take blocks in turn
    // rather than a half each, so that neither waits long for the other when
    // one of them is held up.
    const size_t PARALLEL_FROM = size_t(8) << 20;  // voxels
    if (voxels < PARALLEL_FROM || std::thread::hardware_concurrency() < 2) {
        mapRange(0, voxels);
        return;
    }
    const size_t CHUNK = size_t(1) << 18;  // voxels a take
    std::atomic<size_t> next{0};
    auto mapChunks = [&]() {
        for (size_t from; (from = next.fetch_add(CHUNK)) < voxels;)
            mapRange(from, std::min(voxels, from + CHUNK));
    };
    std::thread helper(mapChunks);
    mapChunks();
    helper.join();
}

// Equalisation of 8- or 16-bit words over the range [umin, umax], which the
// caller guarantees to lie within T and to cover every voxel.
// `pending`, when not empty, is the rescale still to be applied to the words
// (one entry per word value): the voxels then go through both tables in one pass.
template <typename T>
void equalizeWords(char* raw, UINT32 voxels, FLOAT64 umin, FLOAT64 umax, FLOAT32 maxValue,
                   const std::vector<UINT32>& known, const std::vector<UINT16>& pending)
{
    constexpr size_t VALUES = size_t(1) << (8 * sizeof(T));
    constexpr T TOP = static_cast<T>(VALUES - 1);
    const size_t levels = static_cast<size_t>(umax - umin + 1);
    const T lo = static_cast<T>(umin);

    // A value above umax has no level of its own; it would share the top one.
    auto levelOf = [&](size_t v) -> size_t {
        return v > umin ? std::min<size_t>(v - lo, levels - 1) : 0;
    };

    std::vector<UINT32> counted;
    if (known.size() != VALUES)
        counted = countWords<T>(raw, voxels);
    const std::vector<UINT32>& counts = known.size() == VALUES ? known : counted;
    std::vector<UINT32> histogram(levels, 0);
    for (size_t v = 0; v < VALUES; ++v)
        histogram[levelOf(v)] += counts[v];

    const std::vector<T> outputs = levelOutputs<T>(histogram, voxels, maxValue, TOP);
    std::vector<T> map(VALUES);
    for (size_t v = 0; v < VALUES; ++v)
        map[v] = outputs[levelOf(v)];
    if (pending.size() == VALUES) {
        std::vector<T> both(VALUES);
        for (size_t v = 0; v < VALUES; ++v)
            both[v] = map[pending[v]];
        map.swap(both);
    }
    mapWords<T>(raw, voxels, map);
}

// Rescale of 8-bit volumes; [vmin, vmax] is widened to every written value.
// The rescale of 8- and 16-bit words is not written to the voxels here: its
// table goes to `pending`, and the equalisation applies it together with its
// own table in one pass. `known`, when it holds a count per word value of the
// voxels as they stand, spares the counting pass.
void rescaleBytes(DCMDataType* data, FLOAT64* vmin, FLOAT64* vmax, std::vector<UINT32>* written,
                  std::vector<UINT16>* pending, const std::vector<UINT32>& known)
{
    const UINT8 mask = highByteMask(data->bits_allocated, data->bits_stored);
    UINT8 table[256];
    for (unsigned b = 0; b < 256; ++b) {
        const FLOAT32 value = static_cast<FLOAT32>(b & mask) * data->slope + data->intercept;
        table[b] = truncateAndWrap<UINT8>(value);
    }

    const std::vector<UINT32> counts =
        known.size() == 256 ? known : countWords<UINT8>(data->rawData, data->buffer_length);
    pending->assign(table, table + 256);
    written->assign(256, 0);
    for (unsigned b = 0; b < 256; ++b)
        if (counts[b] > 0) {
            (*written)[table[b]] += counts[b];
            *vmax = std::max<FLOAT64>(*vmax, table[b]);
            *vmin = std::min<FLOAT64>(*vmin, table[b]);
        }
}

// Rescale of 16-bit volumes with two bytes a voxel: each voxel is rewritten
// in its own place as a native 16-bit word.
void rescaleWordPairs(DCMDataType* data, UINT8 mask, FLOAT64* vmin, FLOAT64* vmax,
                      std::vector<UINT32>* written, std::vector<UINT16>* pending,
                      const std::vector<UINT32>& known)
{
    // High Bit 8 or more: the second byte of a voxel is the high one.
    const bool littleEndian = data->highbit >= 8;
    std::vector<UINT16> table(65536);
    for (UINT32 key = 0; key < 65536; ++key) {
        unsigned char b[2];
        const UINT16 word = static_cast<UINT16>(key);
        std::memcpy(b, &word, 2);  // b[0] is the voxel's first byte in the buffer
        const unsigned high = (littleEndian ? b[1] : b[0]) & mask;
        const unsigned low = littleEndian ? b[0] : b[1];
        const FLOAT32 sum = static_cast<FLOAT32>(high) * 256.0f + static_cast<FLOAT32>(low);
        const FLOAT32 value = data->slope * sum + data->intercept;
        table[key] = truncateAndWrap<UINT16>(value);
    }

    const size_t voxels = data->buffer_length / 2;  // an odd last byte belongs to no voxel
    const std::vector<UINT32> counts = known.size() == 65536 ? known : countWords<UINT16>(data->rawData, voxels);
    written->assign(65536, 0);
    for (UINT32 key = 0; key < 65536; ++key)
        if (counts[key] > 0) {
            (*written)[table[key]] += counts[key];
            *vmax = std::max<FLOAT64>(*vmax, table[key]);
            *vmin = std::min<FLOAT64>(*vmin, table[key]);
        }
    pending->swap(table);
}

// Rescale of 16-bit volumes with 9..15 bits allocated: one byte a voxel,
// written as the 16-bit word at half its offset, in order and in place, so a
// later voxel reads a byte an earlier one has rewritten. A word that would
// end past the buffer is neither written nor counted.
void rescaleSingleBytes(DCMDataType* data, UINT8 mask, FLOAT64* vmin, FLOAT64* vmax)
{
    const UINT8* bytes = reinterpret_cast<const UINT8*>(data->rawData);
    for (UINT32 i = 0; i < data->buffer_length; ++i) {
        const size_t word = i / 2;
        if (2 * word + 2 > data->buffer_length)
            break;
        const FLOAT32 sum = static_cast<FLOAT32>(bytes[i] & mask);
        const UINT16 value = truncateAndWrap<UINT16>(data->slope * sum + data->intercept);
        storeWord<UINT16>(data->rawData + 2 * word, value);
        *vmax = std::max<FLOAT64>(*vmax, value);
        *vmin = std::min<FLOAT64>(*vmin, value);
    }
}

// Range of a 32-bit volume: its own smallest and largest voxel.
void range32(const DCMDataType* data, FLOAT64* vmin, FLOAT64* vmax)
{
    const size_t voxels = data->buffer_length / 4;
    if (voxels == 0)
        return;
    UINT32 lowest = loadWord<UINT32>(data->rawData), highest = lowest;
    for (size_t i = 1; i < voxels; ++i) {
        const UINT32 v = loadWord<UINT32>(data->rawData + 4 * i);
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);
    }
    *vmin = lowest;
    *vmax = highest;
}

// True when [umin, umax] is a range of levels within 0 .. top.
bool usableRange(FLOAT64 umin, FLOAT64 umax, FLOAT64 top)
{
    return umin >= 0.0 && umax >= umin && umax <= top;
}

}  // namespace

Enhance::Enhance(DCMDataType* data) : Enhance(data, std::vector<UINT32>()) {}

Enhance::Enhance(DCMDataType* data, const std::vector<UINT32>& wordCounts)
{
    // Top below bottom stands for "no range": a step that produces none (a
    // refused size, a float volume) leaves the equalisation nothing to do.
    FLOAT64 vmin = 1.0, vmax = 0.0;
    // Counts of the words the rescale gives, which spare the equalisation a
    // pass, and the rescale table it applies with its own.
    std::vector<UINT32> written;
    std::vector<UINT16> pending;
    RescalePixelData(data, &vmin, &vmax, &written, &pending, wordCounts);
    EqualizeHistogram(data, vmin, vmax, written, pending);
}

Enhance::~Enhance() {}

void Enhance::RescalePixelData(DCMDataType* data, FLOAT64* vmin, FLOAT64* vmax, std::vector<UINT32>* written,
                               std::vector<UINT16>* pending, const std::vector<UINT32>& wordCounts)
{
    std::vector<UINT32> unused;
    if (written == nullptr)
        written = &unused;
    written->clear();
    std::vector<UINT16> applyNow;
    std::vector<UINT16>* table = pending != nullptr ? pending : &applyNow;
    table->clear();
    if (data == nullptr || data->rawData == nullptr)
        return;
    switch (data->dtype) {
    case DATRAW_UCHAR:
        *vmin = std::ldexp(1.0, data->bits_stored) - 1.0;
        *vmax = 0.0;
        rescaleBytes(data, vmin, vmax, written, table, wordCounts);
        break;
    case DATRAW_USHORT: {
        if (data->bits_allocated > 16 || data->bits_allocated <= 8) {
            std::cout << "No matchable data size" << std::endl;
            return;
        }
        const UINT8 mask = highByteMask(data->bits_allocated, data->bits_stored);
        *vmin = static_cast<FLOAT32>(std::ldexp(1.0, data->bits_stored) - 1.0);
        *vmax = 0.0;
        if (data->bits_allocated / 8 == 2)
            rescaleWordPairs(data, mask, vmin, vmax, written, table, wordCounts);
        else
            rescaleSingleBytes(data, mask, vmin, vmax);
        break;
    }
    case DATRAW_UINT:
        range32(data, vmin, vmax);
        break;
    default:
        break;
    }
    // A caller that does not take the table over gets the rescale applied here.
    if (pending == nullptr && !applyNow.empty()) {
        if (data->dtype == DATRAW_UCHAR)
            mapWords<UINT8>(data->rawData, data->buffer_length, applyNow);
        else
            mapWords<UINT16>(data->rawData, data->buffer_length / 2, applyNow);
    }
}

void Enhance::EqualizeHistogram(DCMDataType* data, FLOAT64 umin, FLOAT64 umax,
                                const std::vector<UINT32>& counts, const std::vector<UINT16>& pending)
{
    if (data == nullptr || data->rawData == nullptr)
        return;
    switch (data->dtype) {
    case DATRAW_UCHAR:
        EqualizeHistogram8(data, umin, umax, counts, pending);
        break;
    case DATRAW_USHORT:
        EqualizeHistogram16(data, umin, umax, counts, pending);
        break;
    case DATRAW_UINT:
        EqualizeHistogram32(data, umin, umax);
        break;
    default:
        break;
    }
}

bool Enhance::EqualizeHistogram8(DCMDataType* data, FLOAT64 umin, FLOAT64 umax,
                                 const std::vector<UINT32>& counts, const std::vector<UINT16>& pending)
{
    const UINT32 voxels = data->buffer_length;
    if (voxels > 0 && usableRange(umin, umax, 255.0))
        equalizeWords<UINT8>(data->rawData, voxels, umin, umax, 255.0f, counts, pending);
    else if (pending.size() == 256)
        mapWords<UINT8>(data->rawData, voxels, pending);  // the rescale alone
    return true;
}

bool Enhance::EqualizeHistogram16(DCMDataType* data, FLOAT64 umin, FLOAT64 umax,
                                  const std::vector<UINT32>& counts, const std::vector<UINT16>& pending)
{
    const UINT32 voxels = data->buffer_length / 2;
    // The output spans the allocated bits, not the stored ones.
    const FLOAT32 maxValue = static_cast<FLOAT32>(std::ldexp(1.0, data->bits_allocated) - 1.0);
    if (voxels > 0 && usableRange(umin, umax, 65535.0))
        equalizeWords<UINT16>(data->rawData, voxels, umin, umax, maxValue, counts, pending);
    else if (pending.size() == 65536)
        mapWords<UINT16>(data->rawData, voxels, pending);  // the rescale alone
    return true;
}

bool Enhance::EqualizeHistogram32(DCMDataType* data, FLOAT64 umin, FLOAT64 umax)
{
    const UINT32 voxels = data->buffer_length / 4;
    if (voxels == 0 || !usableRange(umin, umax, 4294967295.0))
        return true;

    // Up to 2^32 levels cannot be tabled; only the values present are. Levels
    // without voxels add nothing to the cumulative counts, so the outputs are
    // those of the full table.
    std::vector<UINT32> values(voxels);
    std::memcpy(values.data(), data->rawData, size_t(voxels) * 4);
    std::sort(values.begin(), values.end());

    std::vector<UINT32> present;       // distinct values above umin, ascending
    std::vector<UINT32> histogram(1, 0);  // level 0: every voxel at or below umin
    for (size_t i = 0; i < values.size(); ++i) {
        const UINT32 v = values[i];
        if (!(v > umin)) {
            ++histogram[0];
        } else if (present.empty() || present.back() != v) {
            present.push_back(v);
            histogram.push_back(1);
        } else {
            ++histogram.back();
        }
    }
    std::vector<UINT32>().swap(values);

    const std::vector<UINT32> outputs = levelOutputs<UINT32>(histogram, voxels, 4294967295.0f, 4294967295u);
    for (size_t i = 0; i < voxels; ++i) {
        char* p = data->rawData + 4 * i;
        const UINT32 v = loadWord<UINT32>(p);
        UINT32 out = 0;
        if (v > umin)
            out = outputs[1 + (std::lower_bound(present.begin(), present.end(), v) - present.begin())];
        storeWord<UINT32>(p, out);
    }
    return true;
}
