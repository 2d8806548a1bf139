// The distance table: which rows and columns it has, their labels, the
// millimetres in its cells and how its columns are formatted, for the
// combinations of points of reference, points of interest and lines. Built on
// the ruler volume (x spans 256 voxels of 0.9375 mm = 240 mm).
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "guiSupport.h"
#include "measureSupport.h"

namespace {

const double DISTANCE_TOLERANCE_MM = 1e-3;
const int FORMATTED_COLUMN_WIDTH = 150;  // pixels
const char* const REFERENCE = "Click the 3D reference point";
const char* const INTEREST = "Click the 3D interest point";
const char* const LINE = "Draw the line";

class MeasureTable : public ::testing::Test {
protected:
    static void SetUpTestSuite() { window = openWindow(); }
    static void TearDownTestSuite() { closeWindow(window); }
    void SetUp() override
    {
        ASSERT_TRUE(importFolder(window, rulerFolder()));
        cv = window->controlVolume();
        const DCMDataType* data = window->record();
        ASSERT_EQ(data->dim[0], 256u);
        ASSERT_FLOAT_EQ(data->space[0], 0.9375f);
        ASSERT_FLOAT_EQ(data->space[2], 1.5f);
    }
    static MeasureProbe* window;
    ControlVolume* cv = nullptr;
};

MeasureProbe* MeasureTable::window = nullptr;

// Expected cell: "" for an empty cell, otherwise the number it shows.
struct TableCase {
    const char* name;
    void (*build)(ControlVolume& cv);
    std::vector<std::string> rowLabels;
    std::vector<std::string> colLabels;
    std::vector<std::vector<std::string>> cells;
    bool formattedColumns;  // whole-millimetre float format and 150 pixels
};

class TableCases : public MeasureTable, public ::testing::WithParamInterface<TableCase> {};

TEST_P(TableCases, RowsColumnsLabelsAndMillimetres)
{
    const TableCase& c = GetParam();
    c.build(*cv);
    wxGrid* grid = window->grid();
    const Table t = readTable(grid);
    EXPECT_EQ(t.rowLabels, c.rowLabels);
    EXPECT_EQ(t.colLabels, c.colLabels);
    ASSERT_EQ(t.cells.size(), c.cells.size());
    for (size_t r = 0; r < c.cells.size(); ++r) {
        ASSERT_EQ(t.cells[r].size(), c.cells[r].size()) << "row " << r;
        for (size_t col = 0; col < c.cells[r].size(); ++col) {
            const std::string& want = c.cells[r][col];
            const std::string& got = t.cells[r][col];
            if (want.empty()) {
                EXPECT_EQ(got, "") << "cell " << r << "," << col;
                continue;
            }
            const double value = std::strtod(got.c_str(), nullptr);
            EXPECT_NEAR(value, std::strtod(want.c_str(), nullptr), DISTANCE_TOLERANCE_MM)
                << "cell " << r << "," << col << " reads " << got;
            // Written with "%f": six decimals.
            EXPECT_EQ(got, wxString::Format("%f", value).utf8_string()) << "cell " << r << "," << col;
        }
    }
    for (int col = 0; col < grid->GetNumberCols(); ++col) {
        wxGridCellRenderer* renderer = grid->GetCellRenderer(0, col);
        auto* asFloat = dynamic_cast<wxGridCellFloatRenderer*>(renderer);
        if (c.formattedColumns) {
            ASSERT_NE(asFloat, nullptr) << "column " << col;
            EXPECT_EQ(asFloat->GetWidth(), 4);
            EXPECT_EQ(asFloat->GetPrecision(), 0);
            EXPECT_EQ(grid->GetColSize(col), FORMATTED_COLUMN_WIDTH);
        } else {
            EXPECT_EQ(asFloat, nullptr) << "column " << col;
            EXPECT_EQ(grid->GetColSize(col), grid->GetDefaultColSize());
        }
        renderer->DecRef();
    }
}

const TableCase tableCases[] = {
    {"EmptyListsGiveAnEmptyTable", [](ControlVolume& cv) { cv.calcMeasurementsGrid(); }, {}, {}, {}, false},
    {"NewReferenceBesideAnInterestIsUnplaced",
     [](ControlVolume& cv) {
         cv.addPOI();
         cv.addPOR();
     },
     {INTEREST}, {REFERENCE}, {{"-1"}}, true},
    {"OnlyTheReferencePlacedStaysUnplaced",
     [](ControlVolume& cv) {
         cv.addPOI();
         cv.setTreePoint(cv.addPOR(), at(1, 0, 0));
     },
     {INTEREST}, {REFERENCE}, {{"-1"}}, true},
    {"OnlyTheInterestPlacedStaysUnplaced",
     [](ControlVolume& cv) {
         cv.setTreePoint(cv.addPOI(), at(0, 0, 0));
         cv.addPOR();
     },
     {INTEREST}, {REFERENCE}, {{"-1"}}, true},
    {"AcrossTheWholeWidthIs240Millimetres",
     [](ControlVolume& cv) {
         cv.setTreePoint(cv.addPOI(), at(0, 0, 0));
         cv.setTreePoint(cv.addPOR(), at(1, 0, 0));
     },
     {INTEREST}, {REFERENCE}, {{"240"}}, true},
    // 9 mm along x (9.6 voxels) and 12 mm along z (8 slices): 15 mm.
    {"DiagonalUsesEachAxisSpacing",
     [](ControlVolume& cv) {
         cv.setTreePoint(cv.addPOI(), at(0.25f, 0.5f, 0));
         cv.setTreePoint(cv.addPOR(), at(0.25f + 9.6f / 256, 0.5f, 1));
     },
     {INTEREST}, {REFERENCE}, {{"15"}}, true},
    // Rows: interests then lines; columns: references; in creation order.
    {"RowsAndColumnsFollowCreationOrder",
     [](ControlVolume& cv) {
         cv.setTreePoint(cv.addPOR(), at(0, 0, 0));
         cv.setTreePoint(cv.addPOI(), at(0.5f, 0, 0));
         cv.setTreePoint(cv.addPOR(), at(1, 0, 0));
         const wxTreeItemId line = cv.addLINE();
         cv.setTreePoint(line, at(0, 0, 0));
         cv.setTreePoint(line, at(0.25f, 0, 0));
         cv.setTreePoint(cv.addPOI(), at(1, 0, 0));
     },
     {INTEREST, INTEREST, LINE}, {REFERENCE, REFERENCE}, {{"120", "120"}, {"240", "0"}, {"60", ""}}, true},
    // Without interests, the reference column keeps the grid's defaults and
    // carries the line length.
    {"ReferenceAndLineShareTheDefaultColumn",
     [](ControlVolume& cv) {
         cv.setTreePoint(cv.addPOR(), at(0, 0, 0));
         const wxTreeItemId line = cv.addLINE();
         cv.setTreePoint(line, at(0, 0, 0));
         cv.setTreePoint(line, at(1, 0, 0));
     },
     {LINE}, {"A"}, {{"240"}}, false},
    {"LineAloneGetsTheLineWidthColumn",
     [](ControlVolume& cv) {
         const wxTreeItemId line = cv.addLINE();
         cv.setTreePoint(line, at(0, 0, 0));
         cv.setTreePoint(line, at(0.5f, 0, 0));
         cv.setTreePoint(line, at(0.5f, 1, 0));  // 16 rows of 0.9375 mm
     },
     {LINE}, {"Line width"}, {{"135"}}, false},
    {"OneVertexLineHasLengthZero", [](ControlVolume& cv) { cv.setTreePoint(cv.addLINE(), at(0.5f, 0.5f, 0.5f)); },
     {LINE}, {"Line width"}, {{"0"}}, false},
    // A new line alone does not rebuild the table; the next placement does.
    {"NewLineWaitsForItsFirstVertex",
     [](ControlVolume& cv) {
         cv.addPOI();
         cv.addLINE();
     },
     {INTEREST}, {}, {{}}, false},
};

INSTANTIATE_TEST_SUITE_P(Measurements, TableCases, ::testing::ValuesIn(tableCases),
                         [](const ::testing::TestParamInfo<TableCase>& info) { return info.param.name; });

// Labels are read from the tree each time the table is rebuilt, so a renamed
// item shows its new name once an item is selected.
TEST_F(MeasureTable, RenamedItemsShowAtTheNextRefresh)
{
    const wxTreeItemId interest = cv->addPOI();
    const wxTreeItemId reference = cv->addPOR();
    wxTreeCtrl* tree = window->tree();
    tree->SetItemText(interest, "nasion");
    tree->SetItemText(reference, "left ear");
    EXPECT_EQ(readTable(window->grid()).rowLabels, std::vector<std::string>{INTEREST});

    wxTreeEvent selected(wxEVT_TREE_SEL_CHANGED, tree, interest);
    window->view()->TreeClick(selected);
    const Table t = readTable(window->grid());
    EXPECT_EQ(t.rowLabels, std::vector<std::string>{"nasion"});
    EXPECT_EQ(t.colLabels, std::vector<std::string>{"left ear"});
}

// The table is rebuilt from scratch: removing the only reference takes its
// column away, and the line's length moves to a column of its own.
TEST_F(MeasureTable, DeletingTheReferenceGivesTheLineItsOwnColumn)
{
    const wxTreeItemId reference = cv->addPOR();
    const wxTreeItemId line = cv->addLINE();
    cv->setTreePoint(line, at(0, 0, 0));
    cv->setTreePoint(line, at(0.5f, 0, 0));
    ASSERT_EQ(readTable(window->grid()).colLabels, std::vector<std::string>{"A"});
    cv->removeTreeItem(reference);
    const Table t = readTable(window->grid());
    EXPECT_EQ(t.colLabels, std::vector<std::string>{"Line width"});
    ASSERT_EQ(t.cells.size(), 1u);
    EXPECT_EQ(t.cells[0], std::vector<std::string>{"120.000000"});
}

// The grid belongs to the window and outlives each volume's objects.
TEST_F(MeasureTable, ANewVolumeStartsWithAnEmptyTable)
{
    cv->setTreePoint(cv->addPOI(), at(0, 0, 0));
    cv->setTreePoint(cv->addPOR(), at(1, 0, 0));
    ASSERT_EQ(window->grid()->GetNumberRows(), 1);
    ASSERT_TRUE(importFolder(window, rulerFolder()));
    EXPECT_EQ(window->grid()->GetNumberRows(), 0);
    EXPECT_EQ(window->grid()->GetNumberCols(), 0);
}

}  // namespace
