// Rescales a freshly imported volume by slope and intercept and equalises its histogram, in place.
#ifndef ORVO_ENHANCE_H
#define ORVO_ENHANCE_H

#include <vector>

#include "orvoData.h"

class Enhance {
public:
    // Runs both steps over `data` before returning. 8-, 16- and 32-bit
    // volumes are equalised; float, double and unknown volumes are left alone.
    explicit Enhance(DCMDataType* data);
    // The same, given the count of every word value the volume holds (256
    // for 8-bit, 65536 for 16-bit storage), as an import counts them while
    // it reads; counts of another size are ignored.
    Enhance(DCMDataType* data, const std::vector<UINT32>& wordCounts);
    ~Enhance();

private:
    // Rescale step: every 8- or 16-bit voxel becomes trunc(stored bits * slope
    // + intercept), cut to the storage width, and [vmin, vmax] receives the
    // range of the new values. 32-bit voxels are not rescaled; the range is
    // their own minimum and maximum. A 16-bit volume whose bits_allocated is
    // outside 9..16 prints "No matchable data size" and changes nothing.
    // When the pass can count the words it writes (8-bit, and 16-bit with two
    // bytes a voxel), `written` receives one count per word value; otherwise
    // it is left empty. For those two cases, with `pending`, the voxels are
    // not rewritten: `pending` receives the rescale table (one entry per word
    // value) for the equalisation to apply. `wordCounts`, one count per word
    // value of the voxels as they stand, spares the counting.
    void RescalePixelData(DCMDataType* data, FLOAT64* vmin, FLOAT64* vmax,
                          std::vector<UINT32>* written = nullptr, std::vector<UINT16>* pending = nullptr,
                          const std::vector<UINT32>& wordCounts = std::vector<UINT32>());
    // Equalisation step over the range [umin, umax] that covers every voxel;
    // dispatches on the storage type. A range whose top lies below its bottom
    // (no range was produced) or a volume without voxels is left alone.
    // `counts`, when it holds one count per word value of the volume as it
    // stands, spares the counting pass; otherwise the voxels are counted.
    // `pending`, a rescale table not yet applied, goes into the same pass.
    void EqualizeHistogram(DCMDataType* data, FLOAT64 umin, FLOAT64 umax,
                           const std::vector<UINT32>& counts = std::vector<UINT32>(),
                           const std::vector<UINT16>& pending = std::vector<UINT16>());
    // Output 0..255.
    bool EqualizeHistogram8(DCMDataType* data, FLOAT64 umin, FLOAT64 umax,
                            const std::vector<UINT32>& counts = std::vector<UINT32>(),
                            const std::vector<UINT16>& pending = std::vector<UINT16>());
    // Output 0..2^bits_allocated - 1.
    bool EqualizeHistogram16(DCMDataType* data, FLOAT64 umin, FLOAT64 umax,
                             const std::vector<UINT32>& counts = std::vector<UINT32>(),
                             const std::vector<UINT16>& pending = std::vector<UINT16>());
    // Output 0..4294967295.
    bool EqualizeHistogram32(DCMDataType* data, FLOAT64 umin, FLOAT64 umax);
};

#endif
