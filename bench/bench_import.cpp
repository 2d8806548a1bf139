// Import of real MR series as the import command runs it (the import, then the
// enhancement): the 176 Siemens files of sagittal-t1-mprage, and a 2x
// enlargement of it (512 x 512 x 352, 16-bit) generated from those files with
// their whole headers. tools/bench.sh measures VTK's vtkDICOMImageReader on
// the same folders in the same run (bench/peer_vtk_import.py).
//
// Also a program mode for bench.sh: `bench_import --write-enlargement DIR`
// writes the enlargement into DIR and exits, so that the peer reads the very
// files measured here (ORVO_BENCH_ENLARGED then names that folder).
//
// The real series come from $ORVO_TEST_DATA, else ../shared/data beside the
// project. Synthetic rows (minimal headers) are kept as extras.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <gdcmAttribute.h>
#include <gdcmImageReader.h>
#include <gdcmUIDGenerator.h>
#include <gdcmWriter.h>

#include "benchSupport.h"
#include "orvoNoiseThreshold.h"
#include "orvoRayVolumes.h"
#include "orvoEnhance.h"
#include "orvoImport.h"
#include "syntheticDicom.h"

namespace {

namespace fs = std::filesystem;

std::string sharedData(const std::string& name)
{
    const char* env = std::getenv("ORVO_TEST_DATA");
    const fs::path base = (env && *env) ? fs::path(env) : fs::path(ORVO_SHARED_DATA_DIR);
    return (base / name).lexically_normal().string();
}

const std::string& mprageDir()
{
    static const std::string dir = sharedData("sagittal-t1-mprage");
    return dir;
}

// Writes the enlargement of the series in `source` into `target`: every
// pixel repeated 2 x 2, every slice twice; pixel spacing, slice thickness,
// positions (half-way between the original slices) and instance UIDs made
// consistent with the new grid; every other element (the private headers
// included) as the original file has it. Returns the number of files.
size_t writeEnlargement(const std::string& source, const std::string& target)
{
    struct Slice {
        std::string path;
        double position[3];
    };
    std::vector<Slice> slices;
    for (const auto& entry : fs::directory_iterator(source)) {
        DicomFileSummary s;
        if (summariseDicomFile(entry.path().string(), &s) == GdcmParse::Full && s.hasPosition)
            slices.push_back({entry.path().string(), {s.position[0], s.position[1], s.position[2]}});
    }
    std::sort(slices.begin(), slices.end(), [](const Slice& a, const Slice& b) {
        return std::lexicographical_compare(a.position, a.position + 3, b.position, b.position + 3);
    });
    if (slices.size() < 2)
        throw std::runtime_error("no series to enlarge in " + source);

    fs::create_directories(target);
    gdcm::UIDGenerator uids;
    size_t written = 0;
    for (size_t i = 0; i < slices.size(); ++i) {
        gdcm::ImageReader reader;
        reader.SetFileName(slices[i].path.c_str());
        if (!reader.Read())
            throw std::runtime_error("cannot read " + slices[i].path);
        const gdcm::Image& image = reader.GetImage();
        const unsigned columns = image.GetDimension(0), rows = image.GetDimension(1);
        std::vector<uint16_t> pixels(size_t(columns) * rows);
        if (image.GetBufferLength() != pixels.size() * 2 || !image.GetBuffer(reinterpret_cast<char*>(pixels.data())))
            throw std::runtime_error("unexpected pixels in " + slices[i].path);
        std::vector<uint16_t> large(size_t(columns) * rows * 4);
        for (unsigned y = 0; y < 2 * rows; ++y)
            for (unsigned x = 0; x < 2 * columns; ++x)
                large[size_t(y) * 2 * columns + x] = pixels[size_t(y / 2) * columns + x / 2];

        gdcm::DataSet& ds = reader.GetFile().GetDataSet();
        gdcm::Attribute<0x0028, 0x0030> spacing = {};         // Pixel Spacing
        spacing.SetFromDataSet(ds);
        gdcm::Attribute<0x0018, 0x0050> thickness = {};       // Slice Thickness
        thickness.SetFromDataSet(ds);
        gdcm::Attribute<0x0020, 0x0037> orientation = {};     // Image Orientation (Patient)
        orientation.SetFromDataSet(ds);
        // Half a step towards the next slice (the last one repeats the step before).
        const size_t a = i + 1 < slices.size() ? i : i - 1;
        double half[3];
        for (int k = 0; k < 3; ++k)
            half[k] = (slices[a + 1].position[k] - slices[a].position[k]) / 2;

        ds.Replace(gdcm::Attribute<0x0028, 0x0010>{static_cast<uint16_t>(2 * rows)}.GetAsDataElement());
        ds.Replace(gdcm::Attribute<0x0028, 0x0011>{static_cast<uint16_t>(2 * columns)}.GetAsDataElement());
        gdcm::Attribute<0x0028, 0x0030> halfSpacing = {{spacing.GetValue(0) / 2, spacing.GetValue(1) / 2}};
        ds.Replace(halfSpacing.GetAsDataElement());
        gdcm::Attribute<0x0018, 0x0050> halfThickness = {thickness.GetValue() / 2};
        ds.Replace(halfThickness.GetAsDataElement());
        gdcm::DataElement pixelData(gdcm::Tag(0x7fe0, 0x0010));
        pixelData.SetVR(gdcm::VR::OW);
        pixelData.SetByteValue(reinterpret_cast<const char*>(large.data()), static_cast<uint32_t>(large.size() * 2));
        ds.Replace(pixelData);

        for (int copy = 0; copy < 2; ++copy) {
            // The first voxel's centre moves a quarter of an old pixel back
            // along the row and the column.
            gdcm::Attribute<0x0020, 0x0032> position = {};  // Image Position (Patient)
            for (int k = 0; k < 3; ++k)
                position.SetValue(slices[i].position[k] + copy * half[k] -
                                      orientation.GetValue(k) * spacing.GetValue(1) / 4 -
                                      orientation.GetValue(3 + k) * spacing.GetValue(0) / 4,
                                  k);
            ds.Replace(position.GetAsDataElement());
            const std::string uid = uids.Generate();
            gdcm::DataElement instance(gdcm::Tag(0x0008, 0x0018));  // SOP Instance UID
            instance.SetVR(gdcm::VR::UI);
            instance.SetByteValue(uid.c_str(), static_cast<uint32_t>(uid.size()));
            ds.Replace(instance);
            reader.GetFile().GetHeader().Replace(
                [&] {
                    gdcm::DataElement meta(gdcm::Tag(0x0002, 0x0003));  // Media Storage SOP Instance UID
                    meta.SetVR(gdcm::VR::UI);
                    meta.SetByteValue(uid.c_str(), static_cast<uint32_t>(uid.size()));
                    return meta;
                }());
            gdcm::Attribute<0x0020, 0x0013> number = {static_cast<int32_t>(2 * i + copy + 1)};  // Instance Number
            ds.Replace(number.GetAsDataElement());

            gdcm::Writer writer;
            writer.SetFile(reader.GetFile());
            const std::string name = target + "/" + std::to_string(100000 + 2 * i + copy) + ".dcm";
            writer.SetFileName(name.c_str());
            if (!writer.Write())
                throw std::runtime_error("cannot write " + name);
            ++written;
        }
    }
    return written;
}

// The enlargement: $ORVO_BENCH_ENLARGED when bench.sh wrote it, else written
// here on first use and removed at exit.
const std::string& enlargedDir()
{
    struct Enlarged {
        std::string dir;
        bool own = false;
        Enlarged()
        {
            const char* env = std::getenv("ORVO_BENCH_ENLARGED");
            if (env && *env && fs::is_directory(env)) {
                dir = env;
                return;
            }
            dir = benchScratchDir("mprage-2x");
            own = true;
            writeEnlargement(mprageDir(), dir);
        }
        ~Enlarged()
        {
            std::error_code ec;
            if (own)
                fs::remove_all(fs::path(dir).parent_path(), ec);
        }
    };
    static Enlarged enlarged;
    return enlarged.dir;
}

// The synthetic series' directory, written on first use and removed at exit.
const std::string& syntheticDir()
{
    struct Series {
        std::string dir;
        Series()
        {
            dir = benchScratchDir("import-256x256x176");
            synthetic::SeriesOptions o = synthetic::seriesOf(256, 256, 176);
            o.pixelSpacing[0] = o.pixelSpacing[1] = 1.0;
            o.sliceThickness = 1.0;
            o.value = [](unsigned x, unsigned y, unsigned z) {
                return int64_t((x * 7 + y * 13 + z * 29) & 0xfff);
            };
            if (synthetic::writeSliceSeries(dir, o).size() != o.slices)
                throw std::runtime_error("could not write the benchmark series");
        }
        ~Series()
        {
            std::error_code ec;
            std::filesystem::remove_all(std::filesystem::path(dir).parent_path(), ec);
        }
    };
    static Series series;
    return series.dir;
}

// One import (and enhancement, when asked) of `dir` per iteration; every
// iteration allocates its volume afresh, as an import in the program does.
void importRow(benchmark::State& state, const std::string& dir, unsigned slices, bool enhance)
{
    if (!fs::is_directory(dir)) {
        state.SkipWithError(("no series at " + dir + " (set ORVO_TEST_DATA)").c_str());
        return;
    }
    // One untimed import first, as the peer reads the folder once before it
    // is timed (on a virtual machine the first large allocation of a process
    // is the slowest: the host backs its memory then).
    {
        Import warmUp(dir);
        if (enhance)
            Enhance enhanced(warmUp.getDataStruct(), warmUp.getWordCounts());
    }
    uint64_t bytes = 0;
    for (auto _ : state) {
        Import import(dir);
        DCMDataType* d = import.getDataStruct();
        if (d->dim[2] != slices || d->rawData == nullptr) {
            state.SkipWithError("import failed");
            break;
        }
        if (enhance)
            Enhance enhanced(d, import.getWordCounts());
        bytes = d->buffer_length;
        benchmark::DoNotOptimize(d->rawData);
    }
    state.SetBytesProcessed(state.iterations() * int64_t(bytes));
    reportPeakMemory(state);
}

void BM_ImportEnhanceMPRAGE(benchmark::State& state) { importRow(state, mprageDir(), 176, true); }

// All the processor does between the chosen folder and the first frame: the
// import, the background estimate, the enhancement and the 3D view's gradient
// volume (the uploads and the frame itself are the render rows').
void BM_ImportToViewsMPRAGE(benchmark::State& state)
{
    const std::string& dir = mprageDir();
    if (!fs::is_directory(dir)) {
        state.SkipWithError(("no series at " + dir + " (set ORVO_TEST_DATA)").c_str());
        return;
    }
    for (auto _ : state) {
        Import import(dir);
        DCMDataType* d = import.getDataStruct();
        if (d->dim[2] != 176 || d->rawData == nullptr) {
            state.SkipWithError("import failed");
            break;
        }
        const BackgroundSplit split = findBackgroundSplit(*d);
        Enhance enhanced(d, import.getWordCounts());
        benchmark::DoNotOptimize(noiseThresholdAtSplit(*d, split));
        GradientVolume gradient;
        buildGradientVolume(*d, &gradient);
        benchmark::DoNotOptimize(gradient.texels.data());
    }
    reportPeakMemory(state);
}
BENCHMARK(BM_ImportToViewsMPRAGE)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ImportEnhanceMPRAGE)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ImportMPRAGE(benchmark::State& state) { importRow(state, mprageDir(), 176, false); }
BENCHMARK(BM_ImportMPRAGE)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ImportEnhanceMPRAGE2x(benchmark::State& state) { importRow(state, enlargedDir(), 352, true); }
BENCHMARK(BM_ImportEnhanceMPRAGE2x)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ImportMPRAGE2x(benchmark::State& state) { importRow(state, enlargedDir(), 352, false); }
BENCHMARK(BM_ImportMPRAGE2x)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ImportEnhanceSynthetic256x256x176(benchmark::State& state)
{
    importRow(state, syntheticDir(), 176, true);
}
BENCHMARK(BM_ImportEnhanceSynthetic256x256x176)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::string(argv[1]) == "--write-enlargement") {
        try {
            std::cout << writeEnlargement(mprageDir(), argv[2]) << " files written to " << argv[2] << std::endl;
            return 0;
        } catch (const std::exception& e) {
            std::cerr << "bench_import: " << e.what() << std::endl;
            return 1;
        }
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
