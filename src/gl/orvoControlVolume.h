// The control volume: per-voxel marks beside the image (4 bytes a voxel,
// channel MARKUP for tags, DEPTH for reformatting depth codes), stamped with a
// box brush and kept on the graphics card as an RGBA8 3D texture on unit 2.
// It also carries the measurement points and lines and their tree and table.
//
// Positions in Point3D records are normalised volume coordinates (0..1 per
// axis); voxel indices are x (fastest), y, z; the brush size is in millimetres.
#ifndef ORVO_CONTROL_VOLUME_H
#define ORVO_CONTROL_VOLUME_H

#include <list>
#include <vector>

#include <GL/glew.h>

#include <wx/grid.h>
#include <wx/treectrl.h>

#include "orvoData.h"

// One point of reference or of interest. coords (-1, -1, -1) is not placed yet.
typedef struct _PointList {
    Point3D coords;
    wxTreeItemId node_id;
} PointList;

// One measurement polyline; vertices (positions only) in the order placed.
typedef struct _LineList {
    std::vector<Point3D> points;
    wxTreeItemId node_id;
} LineList;

class ControlVolume {
public:
    // Keeps both and uploads the array at once; the brush size is set later.
    ControlVolume(DCMDataType* data, GLuint controlVolumeTextureID);
    // Empties the measurement lists; frees neither the array nor the texture.
    ~ControlVolume();

    // Stamps the brush box centred on voxel (width, height, depth) = (x, y, z)
    // with `tag` in `channel`. A tag of TAG002 first sets the brush to 3 mm.
    // Changes the array only; the caller uploads.
    void setTag(UINT32 width, UINT32 height, UINT32 depth, UINT32 channel, UINT8 tag);
    // The same at the voxel of a position (vx, vy, vz, normalised).
    void setTag(Point3D point3D, UINT32 channel, UINT8 tag);
    // tag 0: channel 0 everywhere; otherwise 0 where the channel equals tag. Uploads.
    void clearControlVolume(UINT8 channel, UINT8 tag);
    // The same without the upload, for callers that upload once after more changes.
    void clearChannel(UINT8 channel, UINT8 tag);
    // Writes dst where the channel equals src. Changes the array only.
    void replaceTag(UINT8 channel, UINT8 src, UINT8 dst);
    // Stores the size (mm) and redraws the measurement markers with it.
    void setBrushSize(UINT8 size);
    UINT8 getBrushSize();
    // Voxels the array holds (4 bytes each).
    size_t getVoxelCount() const { return buffer_size; }
    // Uploads the whole array into the texture on unit 2; returns true. The
    // texture's storage is made anew only when its size or format differs.
    // Skipped while no usable GL context can be made current (orvoGL::makeCurrent).
    bool LoadControlVolume();
    // How many times the marks were sent (or asked to be sent) to the texture;
    // the 3D view rebuilds its empty-space grid when this changes.
    unsigned getUploadCount() const { return uploadCount; }
    // The texture name, when the creator could only make one after construction.
    void setTextureID(GLuint id);

    // ---- Measurements ---------------------------------------------------------
    // Appends an unplaced point and its tree item under the matching group,
    // expands the tree and rebuilds the table. Returns the item, or an empty id
    // (and adds nothing) while no tree and groups are registered.
    wxTreeItemId addPOR();
    wxTreeItemId addPOI();
    // Appends a line without vertices and its item under "Lines"; the table is
    // not rebuilt. Empty id, nothing added, without a tree.
    wxTreeItemId addLINE();
    // Moves the point of `tree_item` to point3D's position, or appends it as a
    // vertex of the item's line; then redraws the markers and the table.
    // Any other id (empty, a group, unknown) does nothing at all.
    void setTreePoint(wxTreeItemId tree_item, Point3D point3D);
    // Deletes the item and its object when it is a measurement item still in
    // the tree; redraws the markers and the table in every case.
    void removeTreeItem(wxTreeItemId node_id);
    // Clears marks 3, 4 and 5, stamps every point and line again, uploads.
    void drawMeasurementTags();
    // Rebuilds the table: rows are points of interest then lines, columns the
    // points of reference; cells are millimetres. Nothing without a grid.
    void calcMeasurementsGrid();
    // Distance in millimetres; -1 when a point is not placed.
    float calcDistance(Point3D p1, Point3D p2);
    void setTreeCtrl(wxTreeCtrl* tree_ctrl);
    void setPORTreeId(wxTreeItemId POR_root);
    void setPOITreeId(wxTreeItemId POI_root);
    void setLINETreeId(wxTreeItemId LINE_root);
    // Stores the grid and rebuilds the table on it.
    void setMeasurementsGrid(wxGrid* grid);
    // The measurement objects in creation order (read only).
    const std::list<PointList>& getPOR() const { return POR; }
    const std::list<PointList>& getPOI() const { return POI; }
    const std::list<LineList>& getLINE() const { return LINE; }

private:
    // Appends an unplaced point labelled `label` under `root` to `list`.
    wxTreeItemId addPoint(std::list<PointList>& list, const wxTreeItemId& root, const wxString& label);

    DCMDataType* data;
    GLuint controlVolumeTextureID;
    std::list<PointList> POI;
    std::list<PointList> POR;
    std::list<LineList> LINE;
    UINT32 buffer_size;   // voxels in the array
    wxTreeCtrl* tree_ctrl = nullptr;
    wxTreeItemId POR_root;
    wxTreeItemId POI_root;
    wxTreeItemId LINE_root;
    wxGrid* measurements_grid = nullptr;
    UINT8 brushSize = 1;  // mm
    unsigned uploadCount = 0;
};

#endif
