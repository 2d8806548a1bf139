// Saving a data set with measurements: the saved control volume carries no
// measurement markers (other marks and depth codes are saved), the objects
// stay in their lists and table, and the markers come back at the next redraw.
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "guiSupport.h"
#include "measureSupport.h"
#include "testData.h"

namespace {

class SaveWithMeasurements : public MeasureWindow {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(load(rulerFolder()));
        cv->setBrushSize(3);
    }
};

TEST_F(SaveWithMeasurements, MarkersLeaveTheSavedVolumeAndComeBack)
{
    cv->setTreePoint(cv->addPOR(), point3DAt(0.2f, 0.5f, 0.5f));
    cv->setTreePoint(cv->addPOI(), point3DAt(0.5f, 0.5f, 0.5f));
    const wxTreeItemId line = cv->addLINE();
    cv->setTreePoint(line, point3DAt(0.7f, 0.5f, 0.5f));
    cv->setTreePoint(line, point3DAt(0.9f, 0.5f, 0.5f));
    // An erased voxel and a depth code away from the markers.
    const size_t erased = 3, coded = 5;
    data->controlVolume[4 * erased + MARKUP] = TAG001;
    data->controlVolume[4 * coded + DEPTH] = 77;
    const size_t marks[3] = {countMarks(data, TAG003), countMarks(data, TAG004), countMarks(data, TAG005)};
    ASSERT_GT(marks[0], 0u);
    ASSERT_GT(marks[1], 0u);
    ASSERT_GT(marks[2], 0u);
    const Table tableBefore = readTable(window->grid());

    const std::string base = makeScratchDir("measure-save") + "/head";
    ASSERT_TRUE(window->SaveORVOdataFiles(wxString::FromUTF8(base)));

    // The file: every voxel, no measurement marker, the rest as it was.
    std::ifstream file(base + ".ctr", std::ios::binary);
    ASSERT_TRUE(file.good());
    const std::vector<unsigned char> saved((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const size_t voxels = size_t(data->dim[0]) * data->dim[1] * data->dim[2];
    ASSERT_EQ(saved.size(), 4 * voxels);
    for (size_t i = 0; i < voxels; ++i) {
        const unsigned char mark = saved[4 * i + MARKUP];
        ASSERT_FALSE(mark >= TAG003 && mark <= TAG005) << "voxel " << i;
    }
    EXPECT_EQ(saved[4 * erased + MARKUP], TAG001);
    EXPECT_EQ(saved[4 * coded + DEPTH], 77);

    // The views lose the markers too, but the objects stay.
    EXPECT_EQ(countMarks(data, TAG003) + countMarks(data, TAG004) + countMarks(data, TAG005), 0u);
    EXPECT_EQ(cv->getPOR().size(), 1u);
    EXPECT_EQ(cv->getPOI().size(), 1u);
    ASSERT_EQ(cv->getLINE().size(), 1u);
    EXPECT_EQ(cv->getLINE().front().points.size(), 2u);
    EXPECT_FLOAT_EQ(cv->getPOI().front().coords.vx, 0.5f);
    const Table tableAfter = readTable(window->grid());
    EXPECT_EQ(tableAfter.cells, tableBefore.cells);
    EXPECT_EQ(tableAfter.rowLabels, tableBefore.rowLabels);

    // The next redraw (here a brush change) stamps them all again.
    cv->setBrushSize(3);
    EXPECT_EQ(countMarks(data, TAG003), marks[0]);
    EXPECT_EQ(countMarks(data, TAG004), marks[1]);
    EXPECT_EQ(countMarks(data, TAG005), marks[2]);
    EXPECT_EQ(data->controlVolume[4 * erased + MARKUP], TAG001);
}

}  // namespace
