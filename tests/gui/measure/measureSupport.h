// Shared by the measurement tests: a main window that also exposes the table
// dialog and the brush slider, volumes to import into it, and readers for the
// tree, the table and the marks of the control volume.
#ifndef ORVO_TEST_MEASURE_SUPPORT_H
#define ORVO_TEST_MEASURE_SUPPORT_H

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/grid.h>
#include <wx/treectrl.h>

#include "viewsProbe.h"

class MeasureProbe : public ViewsProbe {
public:
    DialogMeasurements* tableDialog() const { return measurements_dialog; }
    wxGrid* grid() const { return measurements_dialog->m_gridMeasurements; }
};

// A shown window, its first events processed. Destroy with closeWindow.
MeasureProbe* openWindow();
void closeWindow(MeasureProbe*& window);

// The ruler volume: 256 x 16 x 8 voxels of 0.9375 x 0.9375 x 1.5 mm, axial,
// so x spans 240 mm. Written once per process; returns its folder.
std::string rulerFolder();
// The head phantom of the views tests (64 x 64 x 48 voxels of 1 mm).
std::string phantomFolder();
// Imports `folder` through the directory command's continuation and lets the
// views paint once. A new import gives a new control volume with empty lists.
bool importFolder(MeasureProbe* window, const std::string& folder);

// The labels a new point or line takes in the tree until it is placed.
const char* const REFERENCE = "Click the 3D reference point";
const char* const INTEREST = "Click the 3D interest point";
const char* const LINE = "Draw the line";

// Fixture: one window for the whole suite; each test loads the volume it
// needs afresh (empty measurement lists) with `load`.
class MeasureWindow : public ::testing::Test {
protected:
    static void SetUpTestSuite() { window = openWindow(); }
    static void TearDownTestSuite() { closeWindow(window); }
    // Imports `folder` and takes the new control volume and record.
    void load(const std::string& folder)
    {
        ASSERT_TRUE(importFolder(window, folder));
        cv = window->controlVolume();
        data = window->record();
    }

    static inline MeasureProbe* window = nullptr;
    ControlVolume* cv = nullptr;
    DCMDataType* data = nullptr;
};

// Voxels whose MARKUP byte equals `tag`.
size_t countMarks(const DCMDataType* data, UINT8 tag);
// The MARKUP byte of voxel (x, y, z).
UINT8 markAt(const DCMDataType* data, UINT32 x, UINT32 y, UINT32 z);

// The table as the grid holds it.
struct Table {
    std::vector<std::string> rowLabels, colLabels;
    std::vector<std::vector<std::string>> cells;  // [row][col]
};
Table readTable(wxGrid* grid);

// The labels of the children of `group`, in order.
std::vector<std::string> childLabels(wxTreeCtrl* tree, const wxTreeItemId& group);
// The top-level items under the hidden root, in order.
std::vector<wxTreeItemId> groupItems(wxTreeCtrl* tree);

#endif
