// The 3D view of the real T1 right after its import: the noise threshold starts
// at the estimated background level, and the first frame shows one connected
// head silhouette (not the filled box of a background haze) with little
// speckle around it. Pictures of the first frame and of turned views are left
// in the build folder for people to look at.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/filename.h>
#include <wx/stdpaths.h>

#include "guiSupport.h"
#include "orvoEnhance.h"
#include "orvoImport.h"
#include "orvoNoiseThreshold.h"
#include "testData.h"
#include "viewsProbe.h"

namespace {

// Speckle: every seen pixel outside the largest connected region, as a share
// of the seen pixels.
const double MAX_SPECKLE_SHARE = 0.003;
// A head seen from the side covers well under the whole of its box; a haze
// fills it.
const double MAX_BOX_SHARE = 0.85;
const double MIN_BOX_SHARE = 0.2;

// Which pixels of the 3D view show a surface: those where picking finds a
// point of the volume (the depth the last frame left there is not the
// background's), rows from the top.
struct SeenMask {
    int width = 0, height = 0;
    std::vector<uint8_t> seen;
    bool at(int x, int y) const { return seen[static_cast<size_t>(y) * width + x] != 0; }
};

SeenMask seenPixels(Interactions* view, int width, int height)
{
    SeenMask m;
    m.width = width;
    m.height = height;
    m.seen.resize(static_cast<size_t>(width) * height);
    float p[3];
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            m.seen[static_cast<size_t>(y) * width + x] = view->getFragment3DPosition(x, y, p) ? 1 : 0;
    return m;
}

struct Regions {
    size_t seenPixels = 0;
    size_t largest = 0;
    size_t count = 0;
};

// Connected regions (4-neighbours) of the seen pixels.
Regions regionsOf(const SeenMask& f)
{
    Regions r;
    std::vector<int> label(static_cast<size_t>(f.width) * f.height, 0);
    std::vector<int> stack;
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x) {
            const size_t i = static_cast<size_t>(y) * f.width + x;
            if (label[i] || !f.at(x, y))
                continue;
            ++r.count;
            size_t size = 0;
            stack.assign(1, static_cast<int>(i));
            label[i] = static_cast<int>(r.count);
            while (!stack.empty()) {
                const int j = stack.back();
                stack.pop_back();
                ++size;
                const int jx = j % f.width, jy = j / f.width;
                const int nx[4] = {jx - 1, jx + 1, jx, jx};
                const int ny[4] = {jy, jy, jy - 1, jy + 1};
                for (int k = 0; k < 4; ++k) {
                    if (nx[k] < 0 || ny[k] < 0 || nx[k] >= f.width || ny[k] >= f.height)
                        continue;
                    const size_t n = static_cast<size_t>(ny[k]) * f.width + nx[k];
                    if (!label[n] && f.at(nx[k], ny[k])) {
                        label[n] = static_cast<int>(r.count);
                        stack.push_back(static_cast<int>(n));
                    }
                }
            }
            r.seenPixels += size;
            r.largest = std::max(r.largest, size);
        }
    return r;
}

std::string buildFolder()
{
    wxFileName exe(wxStandardPaths::Get().GetExecutablePath());
    exe.RemoveLastDir();
    return exe.GetPath().utf8_string();
}

// Turns the view by trackball steps about the box centre: `steps` drags of a
// small move (dx, dy) in model units across the view.
void turn(Interactions* view, const DCMDataType& data, float dx, float dy, int steps)
{
    const float cx = data.extents[0] / 2, cy = data.extents[1] / 2, cz = data.extents[2];
    for (int i = 0; i < steps; ++i) {
        float from[3] = {cx, cy, cz};
        float to[3] = {cx + dx, cy + dy, cz};
        view->ComputeQuaternion(from, to);
    }
}

// The threshold an import of `dir` should start with, found as the import
// does: on the stored values, carried through the enhancement.
int expectedFirstThreshold(const std::string& dir)
{
    Import import(dir);
    DCMDataType* data = import.getDataStruct();
    const BackgroundSplit split = findBackgroundSplit(*data);
    Enhance enhance(data);
    return noiseThresholdAtSplit(*data, split);
}

TEST(RealT1, FirstFrameShowsOneHeadSilhouette)
{
    ORVO_REQUIRE_SHARED_DATA();
    ViewsProbe* window = new ViewsProbe;
    showAndSettle(window, window->editorPanel());
    ASSERT_TRUE(window->ImportDICOMDirectory(wxString::FromUTF8(sharedDataPath("sagittal-t1-mprage"))));
    pumpEvents(200);
    window->editor()->Refresh();
    window->editor()->Update();

    // The threshold starts at the background estimate, slider and all.
    const DCMDataType& data = *window->record();
    const int estimate = expectedFirstThreshold(sharedDataPath("sagittal-t1-mprage"));
    EXPECT_GT(estimate, 0);
    EXPECT_EQ(window->noiseSlider()->GetValue(), estimate);
    EXPECT_EQ(window->noiseSlider()->GetMax(), largestNoiseThreshold(data.bits_stored));

    const Frame first = grabFrame(window->canvas(VOLUME3D));
    ASSERT_GT(first.width, 0);
    const Regions r = regionsOf(seenPixels(window->view(), first.width, first.height));
    std::vector<Frame> frames = {first};
    Interactions* view = window->view();
    // Towards the face, then from above, then from behind and below.
    const float turns[][2] = {{0.03f, 0.0f}, {0.0f, 0.03f}, {-0.03f, -0.03f}};
    for (const auto& t : turns) {
        turn(view, data, t[0], t[1], 30);
        frames.push_back(grabFrame(window->canvas(VOLUME3D)));
    }
    const std::string picture = buildFolder() + "/render-real-t1.png";
    EXPECT_TRUE(saveFrames(picture, frames)) << picture;

    ASSERT_GT(r.seenPixels, 0u) << "the 3D view shows nothing";
    const double speckle = double(r.seenPixels - r.largest) / double(r.seenPixels);
    EXPECT_LT(speckle, MAX_SPECKLE_SHARE) << r.count << " regions; see " << picture;

    // The head against its box: the box's screen rectangle at the unturned view
    // (orthographic, 1.2 model units across the view, box centred).
    const double pixelsPerModel = first.width / 1.2;
    const double boxWidth = data.extents[0] * pixelsPerModel, boxHeight = data.extents[1] * first.height / 1.2;
    const double boxShare = double(r.largest) / (boxWidth * boxHeight);
    EXPECT_LT(boxShare, MAX_BOX_SHARE) << "a filled box, not a head; see " << picture;
    EXPECT_GT(boxShare, MIN_BOX_SHARE) << "too little of a head; see " << picture;

    window->Destroy();
    pumpEvents();
}

}  // namespace
