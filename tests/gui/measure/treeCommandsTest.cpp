// The measurement tree and the commands of the measurement page: which items
// the commands add and delete, the current item (created or selected last),
// deleting and placing on items that are not measurement objects, the mode
// the commands set, and the table dialog.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "guiSupport.h"
#include "measureSupport.h"

namespace {

class MeasureTree : public MeasureWindow {
protected:
    void SetUp() override
    {
        window->tableDialog()->Hide();
        ASSERT_NO_FATAL_FAILURE(load(rulerFolder()));
        tree = window->tree();
        groups = groupItems(tree);
        ASSERT_EQ(groups.size(), 3u);
        cv->setBrushSize(3);
    }
    // Makes `item` current the way a selection in the tree does.
    void select(const wxTreeItemId& item)
    {
        wxTreeEvent selected(wxEVT_TREE_SEL_CHANGED, tree, item);
        window->view()->TreeClick(selected);
    }
    std::vector<std::string> labels(int group) { return childLabels(tree, groups[group]); }

    wxTreeCtrl* tree = nullptr;
    std::vector<wxTreeItemId> groups;  // references, interests, lines
};


TEST_F(MeasureTree, GroupsAreTheThreeKindsInOrder)
{
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(tree->GetItemText(groups[0]), "Points of Reference");
    EXPECT_EQ(tree->GetItemText(groups[1]), "Points of Interest");
    EXPECT_EQ(tree->GetItemText(groups[2]), "Lines");
}

// ---------------------------------------------------------------------------
// Commands, as the page's buttons run them
// ---------------------------------------------------------------------------

struct CommandCase {
    const char* name;
    InteractionMode startMode;
    std::vector<int> commands;
    std::vector<std::string> references, interests, lines;  // tree labels afterwards
    InteractionMode endMode;
};

class Commands : public MeasureTree, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(Commands, AddAndDeleteTreeItemsAndObjects)
{
    const CommandCase& c = GetParam();
    window->view()->setInteractionMode(c.startMode);
    for (int id : c.commands)
        window->command(id);
    EXPECT_EQ(labels(0), c.references);
    EXPECT_EQ(labels(1), c.interests);
    EXPECT_EQ(labels(2), c.lines);
    EXPECT_EQ(cv->getPOR().size(), c.references.size());
    EXPECT_EQ(cv->getPOI().size(), c.interests.size());
    EXPECT_EQ(cv->getLINE().size(), c.lines.size());
    EXPECT_EQ(window->view()->getInteractionMode(), c.endMode);
    // New objects are visible: their groups are expanded.
    for (int g = 0; g < 3; ++g) {
        if (tree->GetChildrenCount(groups[g]) > 0) {
            EXPECT_TRUE(tree->IsExpanded(groups[g])) << "group " << g;
        }
    }
}

const CommandCase commandCases[] = {
    {"NewPointOfReference", NONE, {wxID_NewPOR}, {REFERENCE}, {}, {}, MEASURING},
    {"NewPointOfInterest", NONE, {wxID_NewPOI}, {}, {INTEREST}, {}, MEASURING},
    {"NewLine", NONE, {wxID_NewLine}, {}, {}, {LINE}, MEASURING},
    {"ObjectsKeepCreationOrder", NONE, {wxID_NewPOI, wxID_NewPOR, wxID_NewLine, wxID_NewPOR, wxID_NewLine},
     {REFERENCE, REFERENCE}, {INTEREST}, {LINE, LINE}, MEASURING},
    {"DeleteRemovesTheNewestObject", NONE, {wxID_NewPOR, wxID_NewPOI, wxID_DeleteMeasurementPoint},
     {REFERENCE}, {}, {}, MEASURING},
    {"DeleteTwiceDeletesOnce", NONE,
     {wxID_NewLine, wxID_NewLine, wxID_DeleteMeasurementPoint, wxID_DeleteMeasurementPoint}, {}, {}, {LINE},
     MEASURING},
    {"DeleteWithNothingCurrentSwitchesModeOnly", NONE, {wxID_DeleteMeasurementPoint}, {}, {}, {}, MEASURING},
    {"CommandLeavesTheEraser", ERASER, {wxID_NewPOI}, {}, {INTEREST}, {}, MEASURING},
    {"TableCommandKeepsTheMode", ERASER, {wxID_ViewMeasurementTable}, {}, {}, {}, ERASER},
};

INSTANTIATE_TEST_SUITE_P(Measurements, Commands, ::testing::ValuesIn(commandCases),
                         [](const ::testing::TestParamInfo<CommandCase>& info) { return info.param.name; });

// The table opens beside the views: the command returns at once with the
// dialog shown and not modal (a modal one would be reported by the test guards).
TEST_F(MeasureTree, TableDialogIsShownNonModal)
{
    ASSERT_FALSE(window->tableDialog()->IsShown());
    window->command(wxID_ViewMeasurementTable);
    EXPECT_TRUE(window->tableDialog()->IsShown());
    EXPECT_FALSE(window->tableDialog()->IsModal());
    window->command(wxID_NewPOR);
    window->command(wxID_NewPOI);
    EXPECT_EQ(window->grid()->GetNumberCols(), 1);
    window->tableDialog()->Hide();
}

// A selection in the tree (through the window's handler) makes the item
// current, refreshes the table and leaves the mode alone.
TEST_F(MeasureTree, SelectedItemBecomesCurrent)
{
    window->command(wxID_NewPOR);
    window->command(wxID_NewPOR);
    const wxTreeItemId first = cv->getPOR().front().node_id;
    tree->SetItemText(first, "first");
    window->view()->setInteractionMode(NONE);
    tree->SelectItem(first);
    EXPECT_EQ(window->view()->getInteractionMode(), NONE);
    window->command(wxID_NewPOI);  // a column is shown once there is an interest
    tree->SelectItem(first);
    EXPECT_EQ(window->grid()->GetColLabelValue(0), "first");

    select(first);
    window->command(wxID_DeleteMeasurementPoint);
    ASSERT_EQ(cv->getPOR().size(), 1u);
    EXPECT_EQ(labels(0), std::vector<std::string>{REFERENCE});
}

// ---------------------------------------------------------------------------
// Items that are not measurement objects: deleting them deletes nothing but
// still redraws markers and table; placing on them does nothing at all.
// ---------------------------------------------------------------------------

enum class Current { ReferencesGroup, InterestsGroup, LinesGroup, HiddenRoot, Empty, DeletedItem };

struct NonObjectCase {
    const char* name;
    Current current;
};

class NonObjects : public MeasureTree, public ::testing::WithParamInterface<NonObjectCase> {
protected:
    // One placed reference and interest, a renamed label not yet in the
    // table, and a stale line mark that only a redraw removes.
    void SetUp() override
    {
        MeasureTree::SetUp();
        reference = cv->addPOR();
        cv->setTreePoint(reference, point3DAt(0.25f, 0.5f, 0.5f));
        interest = cv->addPOI();
        cv->setTreePoint(interest, point3DAt(0.75f, 0.5f, 0.5f));
        tree->SetItemText(reference, "renamed");
        data->controlVolume[MARKUP] = TAG005;
    }
    wxTreeItemId currentItem()
    {
        switch (GetParam().current) {
        case Current::ReferencesGroup: return groups[0];
        case Current::InterestsGroup: return groups[1];
        case Current::LinesGroup: return groups[2];
        case Current::HiddenRoot: return tree->GetRootItem();
        case Current::Empty: return wxTreeItemId();
        case Current::DeletedItem: {
            const wxTreeItemId line = cv->addLINE();
            cv->removeTreeItem(line);
            data->controlVolume[MARKUP] = TAG005;
            return line;
        }
        }
        return wxTreeItemId();
    }
    void expectObjectsKept()
    {
        ASSERT_EQ(groupItems(tree).size(), 3u);
        EXPECT_EQ(labels(0), std::vector<std::string>{"renamed"});
        EXPECT_EQ(labels(1), std::vector<std::string>{INTEREST});
        EXPECT_EQ(labels(2), std::vector<std::string>{});
        EXPECT_EQ(cv->getPOR().size(), 1u);
        EXPECT_EQ(cv->getPOI().size(), 1u);
        EXPECT_EQ(cv->getLINE().size(), 0u);
    }
    wxTreeItemId reference, interest;
};

TEST_P(NonObjects, DeleteDeletesNothingButRedraws)
{
    select(currentItem());
    window->command(wxID_DeleteMeasurementPoint);
    expectObjectsKept();
    EXPECT_EQ(data->controlVolume[MARKUP], TAG000) << "markers not redrawn";
    EXPECT_EQ(window->grid()->GetColLabelValue(0), "renamed") << "table not rebuilt";
    // The tree still works: a new object goes under its group.
    window->command(wxID_NewLine);
    EXPECT_EQ(labels(2), std::vector<std::string>{LINE});
}

TEST_P(NonObjects, PlacingDoesNothing)
{
    const wxTreeItemId item = currentItem();
    const std::string columnBefore = window->grid()->GetColLabelValue(0).utf8_string();
    cv->setTreePoint(item, point3DAt(0.5f, 0.5f, 0.5f));
    expectObjectsKept();
    EXPECT_FLOAT_EQ(cv->getPOR().front().coords.vx, 0.25f);
    EXPECT_FLOAT_EQ(cv->getPOI().front().coords.vx, 0.75f);
    EXPECT_EQ(data->controlVolume[MARKUP], TAG005) << "markers redrawn";
    EXPECT_EQ(window->grid()->GetColLabelValue(0).utf8_string(), columnBefore) << "table rebuilt";
}

const NonObjectCase nonObjectCases[] = {
    {"ReferencesGroup", Current::ReferencesGroup}, {"InterestsGroup", Current::InterestsGroup},
    {"LinesGroup", Current::LinesGroup},           {"HiddenRoot", Current::HiddenRoot},
    {"Empty", Current::Empty},                     {"DeletedItem", Current::DeletedItem},
};

INSTANTIATE_TEST_SUITE_P(Measurements, NonObjects, ::testing::ValuesIn(nonObjectCases),
                         [](const ::testing::TestParamInfo<NonObjectCase>& info) { return info.param.name; });

// Placing a point moves only its position; the other fields of the record are
// left as they were (they are not the object's).
TEST_F(MeasureTree, PlacingSetsOnlyThePosition)
{
    const wxTreeItemId item = cv->addPOI();
    Point3D p = point3DAt(0.5f, 0.25f, 0.75f);
    p.x = 7;
    p.nx = 3.f;
    p.flag = 9;
    cv->setTreePoint(item, p);
    const Point3D& stored = cv->getPOI().front().coords;
    EXPECT_FLOAT_EQ(stored.vx, 0.5f);
    EXPECT_FLOAT_EQ(stored.vy, 0.25f);
    EXPECT_FLOAT_EQ(stored.vz, 0.75f);
    EXPECT_EQ(stored.x, 0);
    EXPECT_FLOAT_EQ(stored.nx, 0.f);
    EXPECT_EQ(stored.flag, 0);
}

// ---------------------------------------------------------------------------
// Before any volume: the page's commands find no view state and do nothing.
// ---------------------------------------------------------------------------

TEST(MeasureWithoutVolume, CommandsDoNothing)
{
    MeasureProbe* window = openWindow();
    for (int id : {wxID_NewPOR, wxID_NewPOI, wxID_NewLine, wxID_DeleteMeasurementPoint})
        window->command(id);
    EXPECT_EQ(window->view(), nullptr);
    EXPECT_EQ(window->tree()->GetCount(), 0u);
    window->command(wxID_ViewMeasurementTable);
    EXPECT_TRUE(window->tableDialog()->IsShown());
    EXPECT_EQ(window->grid()->GetNumberRows(), 0);
    closeWindow(window);
}

// A control volume that was never given a tree or grid adds no object (there
// is no item to name it) and still redraws and measures.
TEST(MeasureWithoutVolume, ControlVolumeWithoutTreeOrGrid)
{
    DCMDataType record;
    record.dim[0] = record.dim[1] = record.dim[2] = 8;
    record.space[0] = record.space[1] = record.space[2] = 1.f;
    record.dtype = DATRAW_USHORT;
    record.buffer_length = 8 * 8 * 8 * 2;
    std::vector<UINT8> marks(8 * 8 * 8 * 4, 0);
    record.controlVolume = marks.data();
    ControlVolume cv(&record, 0);
    EXPECT_FALSE(cv.addPOR().IsOk());
    EXPECT_FALSE(cv.addPOI().IsOk());
    EXPECT_FALSE(cv.addLINE().IsOk());
    EXPECT_TRUE(cv.getPOR().empty() && cv.getPOI().empty() && cv.getLINE().empty());
    marks[MARKUP] = TAG003;
    cv.removeTreeItem(wxTreeItemId());
    EXPECT_EQ(marks[MARKUP], TAG000);
    cv.calcMeasurementsGrid();
    EXPECT_FLOAT_EQ(cv.calcDistance(point3DAt(0, 0, 0), point3DAt(1, 0, 0)), 8.f);
}

}  // namespace
