// Saving and opening data sets through the window: the three files a save
// writes, a round trip that gives back the record, voxels and control volume
// byte for byte, the header text, how names are formed, data sets of every
// storage type and what the window shows after opening. The methods that
// follow the dialogs are called with a path here; the dialogs themselves are
// in dataSetCommandsTest.cpp and the real choosers in tests/e2e.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dataSetProbe.h"
#include "guiSupport.h"
#include "orvoDataSet.h"
#include "syntheticDicom.h"
#include "testData.h"

namespace fs = std::filesystem;

namespace {

const std::vector<std::string> OPEN_STEPS = {"clearCanvas", "initPipeline", "initCanvas"};

std::string currentTestName()
{
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    for (char& c : name)
        if (c == '/')
            c = '-';
    return name;
}

// Every MARKUP value 0..6 and a spread of DEPTH codes, voxel by voxel.
void markEveryKind(DCMDataType* data)
{
    const size_t voxels = static_cast<size_t>(data->dim[0]) * data->dim[1] * data->dim[2];
    for (size_t v = 0; v < voxels; ++v) {
        data->controlVolume[4 * v + MARKUP] = static_cast<UINT8>(v % 7);
        data->controlVolume[4 * v + DEPTH] = static_cast<UINT8>(v % 251);
        data->controlVolume[4 * v + 2] = static_cast<UINT8>(v % 3);
        data->controlVolume[4 * v + 3] = static_cast<UINT8>(v % 5);
    }
}

// The control volume as a save leaves it: measurement marks 3, 4, 5 cleared.
std::string withoutMeasurementMarks(std::string ctr)
{
    for (size_t i = MARKUP; i < ctr.size(); i += 4)
        if (ctr[i] == TAG003 || ctr[i] == TAG004 || ctr[i] == TAG005)
            ctr[i] = 0;
    return ctr;
}

std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        lines.push_back(line);
    return lines;
}

class DataSetWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = new DataSetProbe;
        showAndSettle(window, window->editorPanel());
        dir = makeScratchDir("dataset-" + currentTestName());
    }
    void TearDown() override
    {
        window->Destroy();
        pumpEvents();
    }
    void importFolder(const std::string& folder)
    {
        ASSERT_TRUE(window->ImportDICOMDirectory(wxString::FromUTF8(folder)));
        pumpEvents(100);
        grabFrame(window->canvas(VOLUME3D));
        window->steps.clear();
    }

    DataSetProbe* window = nullptr;
    std::string dir;
};

// ---------------------------------------------------------------------------
// Round trip
// ---------------------------------------------------------------------------

// Import, mark, save, import something else, open: the opened record holds
// what was saved, field for field and byte for byte, with the measurement
// marks gone and everything else of the control volume kept.
TEST_F(DataSetWindow, RoundTripGivesBackTheSavedVolume)
{
    importFolder(phantomFolder());
    DCMDataType* data = window->record();
    markEveryKind(data);
    window->controlVolume()->LoadControlVolume();
    window->noiseSlider()->SetValue(37);

    const DCMDataType saved = [&] {
        DCMDataType copy = *data;
        copy.rawData = nullptr;
        copy.controlVolume = nullptr;
        return copy;
    }();
    const std::string raw(data->rawData, data->buffer_length);
    const std::string ctr = withoutMeasurementMarks(controlVolumeBytes(data));
    const std::string base = dir + "/head";

    ASSERT_TRUE(window->SaveORVOdataFiles(wxString::FromUTF8(base)));
    EXPECT_EQ(window->status().utf8_string(), base);
    EXPECT_TRUE(controlVolumeBytes(data) == ctr) << "the shown control volume keeps measurement marks";
    bool exists = false;
    EXPECT_TRUE(readBytes(base + ".raw", &exists) == raw);
    EXPECT_TRUE(exists);
    const std::string ctrFile = readBytes(base + ".ctr", &exists);
    EXPECT_TRUE(exists);
    EXPECT_EQ(ctrFile.size(), size_t(data->buffer_length) * 2) << "16-bit data: twice the voxel bytes";
    EXPECT_TRUE(ctrFile == ctr);
    EXPECT_EQ(window->datName(), base + ".dat");
    EXPECT_EQ(window->rawName(), base + ".raw");
    EXPECT_EQ(window->ctrName(), base + ".ctr");

    importFolder(smallSeriesFolder());
    Import* importer = window->importer();
    DCMDataType* record = window->record();
    ASSERT_EQ(record->dim[0], 8u);

    ASSERT_TRUE(window->OpenORVOdataFile(wxString::FromUTF8(base + ".dat")));
    EXPECT_EQ(window->steps, OPEN_STEPS);
    EXPECT_EQ(window->importer(), importer) << "the importer keeps owning the record";
    ASSERT_EQ(window->record(), record) << "the record is reused in place";
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(record->dim[i], saved.dim[i]);
        EXPECT_FLOAT_EQ(record->space[i], saved.space[i]);
    }
    EXPECT_FLOAT_EQ(record->intercept, saved.intercept);
    EXPECT_FLOAT_EQ(record->slope, saved.slope);
    EXPECT_EQ(record->bits_allocated, saved.bits_allocated);
    EXPECT_EQ(record->bits_stored, saved.bits_stored);
    EXPECT_EQ(record->highbit, saved.highbit);
    EXPECT_EQ(record->buffer_length, saved.buffer_length);
    EXPECT_EQ(record->dtype, saved.dtype);
    // The text file keeps the UID without the NUL that pads an odd-length value.
    EXPECT_EQ(record->series_UID, saved.series_UID.substr(0, saved.series_UID.find('\0')));
    ASSERT_NE(record->rawData, nullptr);
    EXPECT_TRUE(std::string(record->rawData, record->buffer_length) == raw);
    EXPECT_TRUE(controlVolumeBytes(record) == ctr);
    EXPECT_EQ(window->noise(), 37);
    EXPECT_EQ(window->noiseSlider()->GetValue(), 37);
    EXPECT_EQ(window->noiseField()->GetValue().utf8_string(), "37");
    EXPECT_FLOAT_EQ(Interactions::floatParams.noise_threshold, float(37 / 4095.0));
    EXPECT_EQ(window->status().utf8_string(), base + ".dat");
    EXPECT_EQ(window->view()->getInteractionMode(), REFORMATTING);

    // The views draw the opened volume.
    const Frame frame = grabFrame(window->canvas(VOLUME3D));
    const int* vp = window->view()->getViewport(VOLUME3D);
    float p[3];
    EXPECT_TRUE(window->view()->getFragment3DPosition(vp[2] / 2, vp[3] / 2, p)) << "nothing drawn at the centre";
    EXPECT_GT(frame.width, 0);
}

// The header lines in their order, for a series whose values are known; the
// texts keep their blanks when written and are read back to the first blank.
// The thirteen lines every header holds, then the imported series'
// orientation (an axial series: rows to the left, columns to the back).
TEST_F(DataSetWindow, HeaderHoldsTheThirteenLinesAndTheOrientation)
{
    const std::string folder = dir + "/series";
    fs::create_directories(folder);
    synthetic::SeriesOptions options;
    options.columns = 10;
    options.rows = 6;
    options.slices = 3;
    options.pixelSpacing[0] = options.pixelSpacing[1] = 0.48828125;
    options.sliceThickness = 1.5;
    options.sliceStep[2] = 1.5;
    options.patientName = "John Doe";
    // Even lengths: the importer keeps DICOM's padding of odd-length values.
    options.seriesDescription = "axial scan";
    options.seriesUID = "1.2.3.45";
    ASSERT_EQ(synthetic::writeSliceSeries(folder, options).size(), 3u);
    importFolder(folder);
    window->noiseSlider()->SetValue(100);
    DCMDataType* data = window->record();
    ASSERT_EQ(data->patient, "John Doe");

    const std::string base = dir + "/known";
    ASSERT_TRUE(window->SaveORVOdataFiles(wxString::FromUTF8(base)));
    const std::string text = readBytes(base + ".dat");
    std::ostringstream intercept, slope;
    intercept << data->intercept;
    slope << data->slope;
    const std::vector<std::string> expected = {
        "PatientName:John Doe",
        "SerieDescription:axial scan",
        "SerieUID:1.2.3.45",
        "Dim:10 6 3",
        "Space:0.488281 0.488281 1.5",
        "Intercept:" + intercept.str(),
        "Slope:" + slope.str(),
        "BitsAllocated:16",
        "BitsStored:12",
        "HighBit:11",
        "BufferLength:360",
        "DataType:1",
        "NoiseThreshold:100",
        "Orientation:1 0 0 0 1 0 0 0 1",
    };
    EXPECT_EQ(linesOf(text), expected);
    EXPECT_EQ(text.back(), '\n');

    ASSERT_TRUE(window->OpenORVOdataFile(wxString::FromUTF8(base + ".dat")));
    EXPECT_EQ(data->patient, "John");
    EXPECT_EQ(data->series_description, "axial");
    EXPECT_FLOAT_EQ(data->space[0], 0.488281f);
    EXPECT_FLOAT_EQ(data->space[2], 1.5f);
    EXPECT_EQ(window->noise(), 100);
    // The opened volume keeps the axial series' planes.
    EXPECT_TRUE(window->view()->getSliceAnatomy().known);
    EXPECT_EQ(window->view()->getSliceAnatomy().planeAxis[orvoAXIAL], 2);
}

// ---------------------------------------------------------------------------
// Names
// ---------------------------------------------------------------------------

struct NameCase {
    const char* name;
    const char* typed;                    // what the save chooser returned, relative to the scratch dir
    std::vector<std::string> written;     // files that exist afterwards
    std::vector<std::string> notWritten;
    const char* chosen;                   // what the open chooser returns
    const char* junkAtChosen;             // bytes put at the chosen name first (null: nothing)
};

class Names : public DataSetWindow, public ::testing::WithParamInterface<NameCase> {};

TEST_P(Names, SaveKeepsTheTypedNameOpenDropsFourCharacters)
{
    const NameCase& c = GetParam();
    importFolder(smallSeriesFolder());
    const std::string raw(window->record()->rawData, window->record()->buffer_length);
    ASSERT_TRUE(window->SaveORVOdataFiles(wxString::FromUTF8(dir + "/" + c.typed)));
    for (const std::string& f : c.written)
        EXPECT_TRUE(fs::is_regular_file(dir + "/" + f)) << f;
    for (const std::string& f : c.notWritten)
        EXPECT_FALSE(fs::exists(dir + "/" + f)) << f;
    if (c.junkAtChosen)
        writeBytes(dir + "/" + c.chosen, c.junkAtChosen);

    importFolder(phantomFolder());
    ASSERT_TRUE(window->OpenORVOdataFile(wxString::FromUTF8(dir + "/" + c.chosen)));
    EXPECT_EQ(window->record()->dim[0], 8u);
    EXPECT_TRUE(std::string(window->record()->rawData, window->record()->buffer_length) == raw);
    EXPECT_EQ(window->datName(), dir + "/" + c.written[0]);
    EXPECT_EQ(window->rawName(), dir + "/" + c.written[1]);
    EXPECT_EQ(window->ctrName(), dir + "/" + c.written[2]);
}

const NameCase nameCases[] = {
    {"PlainBase", "x", {"x.dat", "x.raw", "x.ctr"}, {"x"}, "x.dat", nullptr},
    // The chooser's name is dropped by four characters whatever they are.
    {"UpperCaseExtensionReadsLowerCaseFiles", "x", {"x.dat", "x.raw", "x.ctr"}, {}, "x.DAT",
     "not a header, and never read"},
    {"TypedExtensionIsKept", "y.dat", {"y.dat.dat", "y.dat.raw", "y.dat.ctr"}, {"y.dat", "y.raw"}, "y.dat.dat",
     nullptr},
    {"BlankInName", "my head", {"my head.dat", "my head.raw", "my head.ctr"}, {}, "my head.dat", nullptr},
};

INSTANTIATE_TEST_SUITE_P(DataSet, Names, ::testing::ValuesIn(nameCases),
                         [](const ::testing::TestParamInfo<NameCase>& info) { return info.param.name; });

// A second save under the same name replaces all three files.
TEST_F(DataSetWindow, SavingAgainReplacesTheFiles)
{
    importFolder(smallSeriesFolder());
    const std::string base = dir + "/again";
    window->noiseSlider()->SetValue(5);
    ASSERT_TRUE(window->SaveORVOdataFiles(wxString::FromUTF8(base)));
    writeBytes(base + ".raw", std::string(4096, 'x'));
    window->noiseSlider()->SetValue(9);
    ASSERT_TRUE(window->SaveORVOdataFiles(wxString::FromUTF8(base)));
    EXPECT_NE(readBytes(base + ".dat").find("NoiseThreshold:9\n"), std::string::npos);
    EXPECT_EQ(readBytes(base + ".raw").size(), window->record()->buffer_length);
}

// ---------------------------------------------------------------------------
// Data sets of each storage type, written by hand
// ---------------------------------------------------------------------------

struct TypeCase {
    const char* name;
    int dataType;
    size_t bytesPerVoxel;
    bool ctrFile;  // whether a ".ctr" file belongs to the type
};

class StorageTypes : public DataSetWindow, public ::testing::WithParamInterface<TypeCase> {};

// 6 x 5 x 4 voxels of distinct bytes; the control volume from its file, or
// zero for the types that have none. The file holds every mark a save keeps
// (the measurement marks 3 to 5 are never saved, and the view set-up clears
// them when it redraws the measurement markers).
TEST_P(StorageTypes, OpenWithTheirControlVolume)
{
    const TypeCase& c = GetParam();
    importFolder(smallSeriesFolder());
    const size_t voxels = 6 * 5 * 4;
    const size_t bufferLength = voxels * c.bytesPerVoxel;
    std::string raw(bufferLength, '\0'), ctr(voxels * 4, '\0');
    for (size_t i = 0; i < raw.size(); ++i)
        raw[i] = static_cast<char>(i * 7 + 1);
    const char savedMarks[] = {TAG000, TAG001, TAG002, TAG006};
    for (size_t i = 0; i < ctr.size(); ++i)
        ctr[i] = i % 4 == MARKUP ? savedMarks[(i / 4) % 4] : static_cast<char>(i * 13 % 256);
    const std::string base = dir + "/typed";
    writeBytes(base + ".dat", "PatientName:Typed\nDim:6 5 4\nSpace:1 1 2\nBitsAllocated:" +
                                  std::to_string(8 * c.bytesPerVoxel) + "\nBitsStored:8\nHighBit:7\nBufferLength:" +
                                  std::to_string(bufferLength) + "\nDataType:" + std::to_string(c.dataType) +
                                  "\nNoiseThreshold:3\n");
    writeBytes(base + ".raw", raw);
    if (c.ctrFile)
        writeBytes(base + ".ctr", ctr);

    ASSERT_TRUE(window->OpenORVOdataFile(wxString::FromUTF8(base + ".dat")));
    const DCMDataType* data = window->record();
    EXPECT_EQ(static_cast<int>(data->dtype), c.dataType);
    EXPECT_EQ(data->buffer_length, bufferLength);
    EXPECT_TRUE(std::string(data->rawData, data->buffer_length) == raw);
    EXPECT_TRUE(controlVolumeBytes(data) == (c.ctrFile ? ctr : std::string(voxels * 4, '\0')));
    EXPECT_EQ(window->noise(), 3);
    EXPECT_EQ(window->view()->getInteractionMode(), REFORMATTING);
    // Drawing, erasing marks and saving again work on every type.
    grabFrame(window->canvas(VOLUME3D));
    window->command(wxID_ResetEraser);
    ASSERT_TRUE(window->SaveORVOdataFiles(wxString::FromUTF8(base + "-again")));
    EXPECT_TRUE(readBytes(base + "-again.raw") == raw);
    EXPECT_EQ(fs::exists(base + "-again.ctr"), c.ctrFile);
}

const TypeCase typeCases[] = {
    {"EightBit", DATRAW_UCHAR, 1, true},
    {"SixteenBit", DATRAW_USHORT, 2, true},
    {"ThirtyTwoBitHasAZeroedControlVolume", DATRAW_UINT, 4, false},
    {"FloatHasAZeroedControlVolume", DATRAW_FLOAT, 4, false},
};

INSTANTIATE_TEST_SUITE_P(DataSet, StorageTypes, ::testing::ValuesIn(typeCases),
                         [](const ::testing::TestParamInfo<TypeCase>& info) { return info.param.name; });

// ---------------------------------------------------------------------------
// Noise threshold from the header
// ---------------------------------------------------------------------------

struct NoiseCase {
    const char* name;
    const char* line;  // the NoiseThreshold line, or empty for none
    int expected;      // after opening, with 12 stored bits; -1: as the import before left it
};

class StoredNoise : public DataSetWindow, public ::testing::WithParamInterface<NoiseCase> {};

// The slider, its field and the uniform agree on the opened value, which is
// kept inside the slider's range.
TEST_P(StoredNoise, SliderFieldAndUniformAgree)
{
    const NoiseCase& c = GetParam();
    importFolder(smallSeriesFolder());
    const int expected = c.expected >= 0 ? c.expected : window->noise();
    const std::string base = dir + "/noise";
    ASSERT_TRUE(window->SaveORVOdataFiles(wxString::FromUTF8(base)));
    std::string header = readBytes(base + ".dat");
    header.erase(header.find("NoiseThreshold:"));
    writeBytes(base + ".dat", header + c.line);
    ASSERT_TRUE(window->OpenORVOdataFile(wxString::FromUTF8(base + ".dat")));
    EXPECT_EQ(window->noise(), expected);
    EXPECT_EQ(window->noiseSlider()->GetValue(), expected);
    EXPECT_EQ(window->noiseField()->GetValue().utf8_string(), std::to_string(expected));
    EXPECT_FLOAT_EQ(Interactions::floatParams.noise_threshold, float(expected / 4095.0));
}

const NoiseCase noiseCases[] = {
    {"InRange", "NoiseThreshold:250\n", 250},
    {"AboveTheStoredRange", "NoiseThreshold:99999\n", 4095},
    {"Negative", "NoiseThreshold:-5\n", 0},
    // No line: the value of the import before (its background estimate) stays.
    {"Missing", "", -1},
};

INSTANTIATE_TEST_SUITE_P(DataSet, StoredNoise, ::testing::ValuesIn(noiseCases),
                         [](const ::testing::TestParamInfo<NoiseCase>& info) { return info.param.name; });

// ---------------------------------------------------------------------------
// What the window shows after opening
// ---------------------------------------------------------------------------

struct ControlCase {
    const char* control;
    bool enabled;
};

// The reformatting page is ready for the depth slider; Paint and Crop wait
// for its Reset; every volume command is enabled.
TEST_F(DataSetWindow, OpeningEnablesTheDepthControlsAndNotPaint)
{
    importFolder(smallSeriesFolder());
    const std::string base = dir + "/controls";
    ASSERT_TRUE(window->SaveORVOdataFiles(wxString::FromUTF8(base)));
    window->EnableDependentControls(false);
    window->control("OffsetLabel")->Enable(false);
    static_cast<wxCheckBox*>(window->control("EraserBox"))->SetValue(true);
    window->steps.clear();

    ASSERT_TRUE(window->OpenORVOdataFile(wxString::FromUTF8(base + ".dat")));
    const ControlCase cases[] = {
        {"Paint", false},       {"Crop", false},          {"ReformatReset", true},   {"DepthLabel", true},
        {"DepthSlider", true},  {"DepthField", true},     {"ToolBook", true},        {"SaveButton", true},
        {"EraserReset", true},  {"NoiseField", true},     {"NoiseSlider", true},     {"EraserBox", true},
        {"ZoomIn", true},       {"ZoomOut", true},        {"EraserButton", true},    {"BrushSlider", true},
        {"BrushField", true},   {"Crosshair", true},      {"Maximize3D", true},      {"MaximizeAxial", true},
        {"MaximizeSagittal", true}, {"MaximizeCoronal", true}, {"DrawAxial", true}, {"ClipAxial", true},
        {"DrawSagittal", true}, {"ClipSagittal", true},   {"DrawCoronal", true},     {"ClipCoronal", true},
        // Not on the list: stays as it was.
        {"OffsetLabel", false},
    };
    for (const ControlCase& c : cases)
        EXPECT_EQ(window->control(c.control)->IsEnabled(), c.enabled) << c.control;
    EXPECT_TRUE(window->saveMenuEnabled());
    EXPECT_FALSE(static_cast<wxCheckBox*>(window->control("EraserBox"))->GetValue())
        << "the eraser box says the eraser is on in reformatting mode";
    EXPECT_EQ(window->view()->getInteractionMode(), REFORMATTING);
    EXPECT_EQ(window->steps, OPEN_STEPS);
}

// A window that never imported makes and owns the record; a later import
// replaces it (the sanitizer build sees it freed once).
TEST_F(DataSetWindow, OpeningWithoutAVolumeMakesTheRecord)
{
    const std::string base = dir + "/first";
    {
        DataSetProbe* other = new DataSetProbe;
        other->Show();
        ASSERT_TRUE(other->ImportDICOMDirectory(wxString::FromUTF8(smallSeriesFolder())));
        ASSERT_TRUE(other->SaveORVOdataFiles(wxString::FromUTF8(base)));
        other->Destroy();
        pumpEvents();
    }
    ASSERT_EQ(window->record(), nullptr);
    ASSERT_TRUE(window->OpenORVOdataFile(wxString::FromUTF8(base + ".dat")));
    ASSERT_NE(window->record(), nullptr);
    EXPECT_EQ(window->importer(), nullptr);
    EXPECT_EQ(window->record()->dim[0], 8u);
    EXPECT_EQ(window->record()->patient, "Synthetic^Series");
    grabFrame(window->canvas(VOLUME3D));

    ASSERT_TRUE(window->OpenORVOdataFile(wxString::FromUTF8(base + ".dat")));
    EXPECT_EQ(window->importer(), nullptr);
    importFolder(phantomFolder());
    EXPECT_NE(window->importer(), nullptr);
    EXPECT_EQ(window->record()->dim[0], 64u);
}

}  // namespace
