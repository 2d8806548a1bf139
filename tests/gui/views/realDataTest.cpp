// Each real MR series of the shared data, imported through the directory or
// file import, shows a head in all four views: not blank, and structured rather
// than noise. A picture of the four views is left in the build folder.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "guiSupport.h"
#include "testData.h"
#include "viewsProbe.h"

namespace {

// A view is blank when its grey levels hardly vary.
const double MIN_CONTRAST = 12;     // standard deviation of grey, levels
// Noise changes from pixel to pixel as much as across the image; an image of
// anatomy changes far less between neighbours than overall.
const double MAX_NOISE_RATIO = 0.6; // mean neighbour difference / standard deviation

struct ImageStats {
    double stddev = 0;
    double neighbourRatio = 0;
};

ImageStats statsOf(const Frame& f)
{
    ImageStats s;
    double sum = 0, sum2 = 0, diff = 0;
    size_t n = 0, pairs = 0;
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x) {
            const double g = f.grey(x, y);
            sum += g;
            sum2 += g * g;
            ++n;
            if (x + 1 < f.width) {
                diff += std::abs(g - f.grey(x + 1, y));
                ++pairs;
            }
        }
    if (n == 0)
        return s;
    const double mean = sum / n;
    s.stddev = std::sqrt(std::max(0.0, sum2 / n - mean * mean));
    s.neighbourRatio = s.stddev > 0 ? (diff / pairs) / s.stddev : 0;
    return s;
}

struct SeriesCase {
    const char* name;
    const char* entry;  // in the shared data folder
    bool singleFile;
};

class RealSeries : public ::testing::TestWithParam<SeriesCase> {};

TEST_P(RealSeries, ShowsAHeadInAllFourViews)
{
    ORVO_REQUIRE_SHARED_DATA();
    const SeriesCase& c = GetParam();
    ViewsProbe* window = new ViewsProbe;
    showAndSettle(window, window->editorPanel());
    const wxString path = wxString::FromUTF8(sharedDataPath(c.entry));
    const bool imported = c.singleFile ? window->ImportDICOMFile(path) : window->ImportDICOMDirectory(path);
    ASSERT_TRUE(imported);
    pumpEvents(200);
    window->editor()->Refresh();
    window->editor()->Update();

    std::vector<Frame> frames;
    const int views[] = {VOLUME3D, orvoSAGITTAL, orvoCORONAL, orvoAXIAL};
    const char* names[] = {"3D", "sagittal", "coronal", "axial"};
    for (int v : views)
        frames.push_back(grabFrame(window->canvas(v)));
    const std::string picture = picturesFolder() + "/views-" + c.name + ".png";
    EXPECT_TRUE(saveFrames(picture, frames)) << picture;

    for (size_t i = 0; i < frames.size(); ++i) {
        ASSERT_GT(frames[i].width, 0) << names[i];
        const ImageStats s = statsOf(frames[i]);
        EXPECT_GT(s.stddev, MIN_CONTRAST) << names[i] << " view is blank";
        EXPECT_LT(s.neighbourRatio, MAX_NOISE_RATIO) << names[i] << " view looks like noise";
    }
    window->Destroy();
    pumpEvents();
}

const SeriesCase seriesCases[] = {
    {"AxialFieldmap", "axial-fieldmap-full", false},
    {"SagittalEpiClassic", "sagittal-epi-classic", false},
    {"SagittalEpiEnhanced", "sagittal-epi-enhanced.dcm", true},
    {"SagittalT1", "sagittal-t1-mprage", false},
};

INSTANTIATE_TEST_SUITE_P(SharedData, RealSeries, ::testing::ValuesIn(seriesCases),
                         [](const ::testing::TestParamInfo<SeriesCase>& info) { return info.param.name; });

}  // namespace
