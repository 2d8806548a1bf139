// Measurement points, lines and their table, kept by the control volume.
//
// Every object is an item of the measurement tree under one of three group
// items; its label is its name, and the item id finds the object in the lists.
// Positions are normalised volume coordinates (0..1 per axis); distances and
// lengths in the table are millimetres.
#include "orvoControlVolume.h"

#include <vector>

#include "glslDefs.h"
#include "orvoMarks.h"
#include "orvoUtils.h"

namespace {

// Table cells: whole millimetres shown by the grid's float renderer.
const int CELL_FORMAT_WIDTH = 4;
const int CELL_FORMAT_PRECISION = 0;
const int COLUMN_WIDTH = 150;  // pixels

Point3D unplacedPoint()
{
    Point3D point;
    point.vx = point.vy = point.vz = -1.f;
    return point;
}

bool isPlaced(const Point3D& p)
{
    return !(p.vx == -1.f && p.vy == -1.f && p.vz == -1.f);
}

Point3D positionOf(const Point3D& p)
{
    Point3D point;
    point.vx = p.vx;
    point.vy = p.vy;
    point.vz = p.vz;
    return point;
}

// True when `item` is a child of `group`. Compares ids only, so an id whose
// item was deleted is never dereferenced.
bool hasChild(wxTreeCtrl* tree, const wxTreeItemId& group, const wxTreeItemId& item)
{
    if (!group.IsOk())
        return false;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = tree->GetFirstChild(group, cookie); child.IsOk();
         child = tree->GetNextChild(group, cookie))
        if (child == item)
            return true;
    return false;
}

template <typename Entry>
Entry* findEntry(std::list<Entry>& entries, const wxTreeItemId& id)
{
    for (Entry& entry : entries)
        if (entry.node_id == id)
            return &entry;
    return nullptr;
}

template <typename Entry>
bool eraseEntry(std::list<Entry>& entries, const wxTreeItemId& id)
{
    for (auto it = entries.begin(); it != entries.end(); ++it)
        if (it->node_id == id) {
            entries.erase(it);
            return true;
        }
    return false;
}

}  // namespace

// ---------------------------------------------------------------------------
// Objects
// ---------------------------------------------------------------------------

wxTreeItemId ControlVolume::addPOR()
{
    if (!tree_ctrl || !POR_root.IsOk())
        return wxTreeItemId();
    PointList entry;
    entry.coords = unplacedPoint();
    entry.node_id = tree_ctrl->AppendItem(POR_root, _("Click the 3D reference point"));
    POR.push_back(entry);
    tree_ctrl->ExpandAll();
    calcMeasurementsGrid();
    return entry.node_id;
}

wxTreeItemId ControlVolume::addPOI()
{
    if (!tree_ctrl || !POI_root.IsOk())
        return wxTreeItemId();
    PointList entry;
    entry.coords = unplacedPoint();
    entry.node_id = tree_ctrl->AppendItem(POI_root, _("Click the 3D interest point"));
    POI.push_back(entry);
    tree_ctrl->ExpandAll();
    calcMeasurementsGrid();
    return entry.node_id;
}

wxTreeItemId ControlVolume::addLINE()
{
    if (!tree_ctrl || !LINE_root.IsOk())
        return wxTreeItemId();
    LineList entry;
    entry.node_id = tree_ctrl->AppendItem(LINE_root, _("Draw the line"));
    LINE.push_back(entry);
    tree_ctrl->ExpandAll();
    return entry.node_id;
}

// Points of interest are searched first, then points of reference, then lines.
void ControlVolume::setTreePoint(wxTreeItemId tree_item, Point3D point3D)
{
    if (!tree_item.IsOk())
        return;
    PointList* point = findEntry(POI, tree_item);
    if (!point)
        point = findEntry(POR, tree_item);
    if (point) {
        // Only the position is the object's; the other fields stay as they were.
        point->coords.vx = point3D.vx;
        point->coords.vy = point3D.vy;
        point->coords.vz = point3D.vz;
    } else if (LineList* line = findEntry(LINE, tree_item)) {
        line->points.push_back(positionOf(point3D));
    } else {
        return;
    }
    drawMeasurementTags();
    calcMeasurementsGrid();
}

// Only items under the three groups are measurement objects: the groups and
// the hidden root (which the tree selects by itself when nothing else is
// selected) must never be deleted, or the groups' ids would dangle. An item
// deleted before is no longer under its group, so a second deletion of the
// same id deletes nothing.
void ControlVolume::removeTreeItem(wxTreeItemId node_id)
{
    if (tree_ctrl && node_id.IsOk() &&
        (hasChild(tree_ctrl, POR_root, node_id) || hasChild(tree_ctrl, POI_root, node_id) ||
         hasChild(tree_ctrl, LINE_root, node_id))) {
        tree_ctrl->Delete(node_id);
        if (!eraseEntry(POR, node_id) && !eraseEntry(POI, node_id))
            eraseEntry(LINE, node_id);
    }
    drawMeasurementTags();
    calcMeasurementsGrid();
}

// ---------------------------------------------------------------------------
// Markers
// ---------------------------------------------------------------------------

// Later stamps cover earlier ones: lines over points of interest over points
// of reference. Points not placed yet are not stamped (their voxel lies
// outside the volume, but a brush box wider than the volume would reach in).
void ControlVolume::drawMeasurementTags()
{
    clearControlVolume(MARKUP, TAG003);
    clearControlVolume(MARKUP, TAG004);
    clearControlVolume(MARKUP, TAG005);
    for (const PointList& point : POR)
        if (isPlaced(point.coords))
            setTag(point.coords, MARKUP, TAG003);
    for (const PointList& point : POI)
        if (isPlaced(point.coords))
            setTag(point.coords, MARKUP, TAG004);
    std::vector<Point3D> samples;
    for (const LineList& line : LINE)
        for (size_t i = 0; i + 1 < line.points.size(); ++i) {
            samples.clear();
            Utils::voxelizeLine(line.points[i], line.points[i + 1], &samples, data->dim);
            for (const Point3D& sample : samples)
                setTag(sample, MARKUP, TAG005);
        }
    LoadControlVolume();
}

// ---------------------------------------------------------------------------
// Table
// ---------------------------------------------------------------------------

void ControlVolume::calcMeasurementsGrid()
{
    wxGrid* grid = measurements_grid;
    if (!grid)
        return;
    while (grid->GetNumberRows() > 0)
        grid->DeleteRows(0, 1);
    while (grid->GetNumberCols() > 0)
        grid->DeleteCols(0, 1);

    const int rows = static_cast<int>(POI.size() + LINE.size());
    const int cols = static_cast<int>(POR.size());
    if (rows > 0)
        grid->InsertRows(0, rows);
    if (cols > 0)
        grid->InsertCols(0, cols);
    // Sized now, before the labels below are written.
    grid->SetColLabelSize(wxGRID_AUTOSIZE);
    grid->SetRowLabelSize(wxGRID_AUTOSIZE);

    int row = 0;
    for (const PointList& interest : POI) {
        grid->SetRowLabelValue(row, tree_ctrl ? tree_ctrl->GetItemText(interest.node_id) : wxString());
        int col = 0;
        for (const PointList& reference : POR) {
            grid->SetColFormatFloat(col, CELL_FORMAT_WIDTH, CELL_FORMAT_PRECISION);
            grid->SetColSize(col, COLUMN_WIDTH);
            grid->SetColLabelValue(col, tree_ctrl ? tree_ctrl->GetItemText(reference.node_id) : wxString());
            grid->SetCellValue(row, col, wxString::Format("%f", calcDistance(interest.coords, reference.coords)));
            ++col;
        }
        ++row;
    }
    for (const LineList& line : LINE) {
        // Without points of reference the lengths get a column of their own.
        if (grid->GetNumberCols() == 0) {
            grid->InsertCols(0, 1);
            grid->SetColLabelValue(0, _("Line width"));
        }
        const float length = polylineLengthMm(line.points, data->dim, data->space);
        grid->SetRowLabelValue(row, tree_ctrl ? tree_ctrl->GetItemText(line.node_id) : wxString());
        grid->SetCellValue(row, 0, wxString::Format("%f", length));
        ++row;
    }
    grid->ForceRefresh();
}

float ControlVolume::calcDistance(Point3D p1, Point3D p2)
{
    return measureDistanceMm(p1, p2, data->dim, data->space);
}

// ---------------------------------------------------------------------------
// Registration
// ---------------------------------------------------------------------------

void ControlVolume::setTreeCtrl(wxTreeCtrl* tree)
{
    tree_ctrl = tree;
}

void ControlVolume::setPORTreeId(wxTreeItemId id)
{
    POR_root = id;
}

void ControlVolume::setPOITreeId(wxTreeItemId id)
{
    POI_root = id;
}

void ControlVolume::setLINETreeId(wxTreeItemId id)
{
    LINE_root = id;
}

// The grid outlives control volumes: rebuilt at once, it drops the rows of
// the previous volume's objects instead of showing them until the next change.
void ControlVolume::setMeasurementsGrid(wxGrid* grid)
{
    measurements_grid = grid;
    calcMeasurementsGrid();
}
