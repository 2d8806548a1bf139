// View state shared by the four image canvases and the transfer-function
// canvas: last matrices, viewports and depth buffer of each view, rotation,
// zoom and pan of the 3D view, slice positions with their controls, the
// class-wide shader parameter records, the interaction mode and the buffers of
// the painting and reformatting tools. The mouse handlers and tools build on it.
//
// Spaces: window positions are pixels with the origin top left; the depth
// buffer and viewports count rows from the bottom; model units are the box
// from 0 to extents; texture coordinates run 0..1 per axis (model * scaleFactors).
#ifndef ORVO_INTERACTIONS_H
#define ORVO_INTERACTIONS_H

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include <GL/glew.h>

#include <wx/dcclient.h>
#include <wx/gauge.h>
#include <wx/glcanvas.h>
#include <wx/grid.h>
#include <wx/scrolbar.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>

#include "glslDefs.h"
#include "orvoData.h"
#include "orvoDefs.h"
#include "orvoMatrix.h"
#include "orvoQuaternion.h"
#include "orvoSpaces.h"
#include "orvoSurface.h"
#include "orvoVector.h"

#include "mesh.h"

class wxGLVolumeRender;

// Face normal attached to a mesh face while vertex normals are estimated.
typedef struct _Tri {
    float nx, ny, nz;
    unsigned char flag;
} Tri;

class Interactions {
public:
    explicit Interactions(DCMDataType* data);
    ~Interactions();

    // ---- Registration --------------------------------------------------------
    // canvasType 0..4 (sagittal, coronal, axial, 3D, transfer function); others ignored.
    void setCanvas(GLint canvasType, wxGLCanvas* canvas);
    // plane 0 sagittal, 1 coronal, 2 axial; others ignored.
    void setScrollBar(int plane, wxScrollBar* scrollBar);
    void setStaticText(int plane, wxTextCtrl* current, wxTextCtrl* total);
    void setBrushSizeTextCtrl(wxTextCtrl* text);
    void setCurvilinearReformattingDepthTextCtrl(wxTextCtrl* text);
    void setProgressBar(wxGauge* gauge);

    // ---- Per-frame capture (each canvas, while it draws) --------------------
    void setModelViewMatrix(GLint canvasType, GLfloat* m);   // 16 floats, column-major
    void setProjectionMatrix(GLint canvasType, GLfloat* m);  // 16 floats, column-major
    void setViewport(GLint canvasType, GLint* vp);           // x, y, width, height (pixels)
    // Copies `length` depth values: the 3D view's own pixels, rows from the
    // bottom, row length = the 3D viewport width. The copy takes that size.
    void setDepthBuffer(const GLfloat* buf, size_t length);
    // Depth values held for picking: the 3D view's size at its last frame.
    size_t getDepthBufferLength() const;

    // ---- View state ------------------------------------------------------------
    Matrix16 getRotationMatrix();
    float getScale();
    float getTranslation(int axis);
    // Adds s to the zoom, which never falls below MIN_SCALE: at zero the
    // volume vanishes and below it the view would show it mirrored.
    void incrementScale(float s);
    static constexpr float MIN_SCALE = 0.1f;
    // Cursor, pan and zoom to their defaults, slices to the middle, no rotation.
    void resetTransformations();
    void setInteractionMode(InteractionMode mode);
    InteractionMode getInteractionMode();
    void setMouseDrag(bool value);
    bool isMouseDrag();
    void setShifted(bool value);
    bool isShifted();
    void setCtrled(bool value);
    bool isCtrled();
    void setBoundingBox(bool value);
    bool isBoundingBoxChecked();
    void setShowTFChannel(bool value);
    bool getShowTFChannel();
    // Shows `slice` (index along the plane's scroll-bar range) in plane 0..2;
    // the plane's cursor goes to the slice's voxel centre.
    void setSlicingPlanePosition(int plane, int slice);
    // Moves the three planes' cursors to the voxel centres around texture
    // point t (the crosshair and the slice views follow; scroll bars do not).
    void moveCursorToTexturePoint(const float t[3]);

    // ---- Slice planes of this volume ---------------------------------------------
    // Which texture axis each plane holds constant, and which way the axes run
    // in the patient (from the record's orientation).
    const SliceAnatomy& getSliceAnatomy() const;
    // Slices of plane 0..2: the voxel count of the texture axis it holds constant.
    int sliceCount(int plane) const;
    // How slice view 0..2 shows its plane in a view of width x height pixels.
    SliceViewLayout getSliceViewLayout(int view, int width, int height) const;
    // TRANSFERCANVAS repaints the editor; any other value the four image views.
    void RefreshCanvas(GLint canvasType);
    // Has the editor compute and upload its colour table now, without a
    // repaint (it does not repaint while hidden).
    void uploadColourTable();
    // Repaints image view `canvasType` alone (VOLUME3D or a slice view).
    void RefreshView(GLint canvasType);
    // True while a left or middle drag turns or pans the 3D view: it then
    // draws at a lower resolution, and in full once the button is released.
    bool isNavigating() const;

    // ---- Geometry queries ---------------------------------------------------
    // The 3D view's viewing direction in model coordinates (not normalised).
    Vector getViewDirection();
    // The volume surface under window pixel (x, y) of the 3D view (origin top
    // left), as texture coordinates in pos3D. False for background, positions
    // outside the viewport, and points outside the unit cube.
    bool getFragment3DPosition(int x, int y, float* pos3D);
    // One trackball step from picked point prev to next (texture coordinates).
    bool ComputeQuaternion(float* prev, float* next);
    // One pan step of a middle-button drag from picked point prev to next
    // (texture coordinates): +-0.01 model units per axis outside a dead zone
    // of displace_offset.
    void ComputePan(const float* prev, const float* next);
    // The viewport (x, y, width, height, pixels) of the last frame of view 0..3.
    const int* getViewport(int canvasType);
    // The modelview and projection matrices (16 floats, column-major) of the
    // last frame of view 0..3; null for other values.
    const float* getModelViewMatrix(int canvasType) const;
    const float* getProjectionMatrix(int canvasType) const;

    // ---- Mouse and keyboard dispatch ------------------------------------------
    void MouseDown(wxMouseEvent& e, wxGLCanvas* canvas, int canvasType);
    void MouseMoved(wxMouseEvent& e, wxGLCanvas* canvas, int canvasType);
    void MouseUp(wxMouseEvent& e, wxGLCanvas* canvas, int canvasType);
    void MouseWheelMoved(wxMouseEvent& e, wxGLCanvas* canvas, int canvasType);
    void KeyPressed(wxKeyEvent& e, wxGLCanvas* canvas, int canvasType);
    void KeyReleased(wxKeyEvent& e, wxGLCanvas* canvas, int canvasType);

    // ---- Painting, eraser, noise threshold -----------------------------------
    void LoadInteractionVolume(DCMDataType* VolumeData);
    void ResetInteractionsBuffers();
    void RestoreVolumeData(DCMDataType* dataType);
    // value in stored units (0 .. 2^bits_stored - 1).
    void setNoiseThreshold(UINT32 value);
    // The painting grid as the last stroke left it (width * height bytes, 1
    // where painted, pixel (x, y) at y * width + x, origin top left), null
    // before the first Paint command; and its size in pixels.
    const unsigned char* getPaintingGrid() const;
    void getPaintingGridSize(unsigned* width, unsigned* height) const;

    // ---- Surface from painted samples -------------------------------------------
    // What the last stroke left to slice. SURFACE_NONE before any stroke.
    enum SurfaceStatus {
        SURFACE_NONE,
        SURFACE_BUILT,
        SURFACE_NOT_16_BIT,         // no surface on volumes of other voxel types
        SURFACE_NO_PICKS,           // the painted area shows background only
        SURFACE_TOO_FEW_VERTICES    // MIN_VERTICES or fewer
    };
    // The painted area becomes the surface mesh: the grid is filled, samples
    // about one voxel apart (surfaceSampleSpacing) pick the surface under it,
    // and the mesh joins them. False only when the grid size does not match.
    bool MakeMeshFromPaintedSamples(DataType volumeDataType, size_t width, size_t height, unsigned char* interGrid);
    void MakeMeshFromPaintedSamples8(unsigned char* interGrid);
    void MakeMeshFromPaintedSamples16(unsigned char* interGrid);
    void MakeMeshFromPaintedSamples32(unsigned char* interGrid);
    void buildInterMesh();
    void smoothMesh(unsigned char mode, unsigned char* interGrid);
    void estimateNormal();
    void RemoveAllFaceGeomPtr();
    // depth: millimetres against the normals (negative: along them).
    void displaceVertices(float depth);
    void newell_plane(int nverts, float** verts, float* nx, float* ny, float* nz, float* d, float* refpt);
    void getNormal(float v[3][3], float* nx, float* ny, float* nz);
    // The surface mesh (null before the first painting buffers are made). Each
    // vertex's geometry record is a Point3D allocated with new, which this
    // object frees with the mesh: records given to vertices added from outside
    // must be allocated the same way.
    Mesh* getMesh();
    SurfaceStatus getSurfaceStatus() const;
    // Why there is nothing to slice and what to do, for a message box; empty
    // when the last stroke built a surface.
    wxString surfaceProblem() const;
    // Called at the end of every painting stroke, with whether it built a
    // surface to slice (the controller sets its buttons by it).
    void setSurfaceHandler(std::function<void(bool built)> handler);

    // ---- Curvilinear slicing ------------------------------------------------------
    void ProcessCropping();
    bool CurvilinearSlicing(DataType volumeDataType);
    void voxelizeInterMesh(bool flag, float depth);
    // depth, tagDepth: millimetres below the painted surface.
    bool voxelize_triangle(FaceID face, Point3D* a, Point3D* b, Point3D* c, float tagDepth);
    float dist_pt_line(float x1, float y1, float z1, float x2, float y2, float z2, float x, float y, float z);
    // Cuts away what the slicing coded down to `depth` millimetres below the
    // painted surface; 0 cuts nothing.
    void setDepthOfSlicing(float depth);
    void ClearInteractionPaintingBuffer(DCMDataType* VolumeData);

    // ---- Measurements (act on the 3D canvas's control volume) -------------------
    void addPOR();
    void addPOI();
    void addLINE();
    void removeTreePoint();
    void TreeClick(wxTreeEvent& event);
    void setMeasurementsGrid(wxGrid* grid);

    // Shader parameter records read by every canvas when it draws.
    static GLSLFloatParams floatParams;
    static GLSLIntParams intParams;

private:
    // Tool branches of the mouse dispatch over the 3D view, one set per
    // interaction mode; the dispatch calls them after its navigation steps.
    // Painting and eraser live with the tools, measuring with the measurements.
    void paintingMouseDown(wxMouseEvent& e);   // PAINTING, right press
    void paintingMouseMoved(wxMouseEvent& e);  // PAINTING, every motion
    void paintingMouseUp(wxMouseEvent& e);     // PAINTING, right release
    void eraserMouseDown(wxMouseEvent& e);     // ERASER, right press
    void eraserMouseMoved(wxMouseEvent& e);    // ERASER, every motion
    void eraserMouseUp(wxMouseEvent& e);       // ERASER, right release
    void measuringMouseDown(wxMouseEvent& e);  // MEASURING, right press
    void measuringMouseMoved(wxMouseEvent& e); // MEASURING, every motion

    // Right click with the crosshair on: the planes that slice view `view`
    // cuts go to the slices under window pixel (x, y) of its drawn image; a
    // click beside the image moves nothing.
    void moveSlicesToSliceViewPixel(int view, int x, int y);
    // Every plane but `keepPlane` to the slice that holds texture point t.
    void moveSlicesToTexturePoint(TexturePoint t, int keepPlane);

    // The 3D canvas's control volume, or null before the canvases exist.
    class ControlVolume* controlVolumeOf3D();
    // Frees every vertex's Point3D, then deletes the mesh, if any.
    void releaseMesh();
    // Helpers of the surface and the slicing (orvoInteractionsSurface.cpp).
    void keepStrokeView();
    float voxelPixels() const;
    void pickSamples(const unsigned char* interGrid);
    float surfaceStepMm() const;
    float deepestSliceMm() const;
    DepthCoder depthCoder();
    void showProgress(int percent);

    wxGLCanvas* canvasTF = nullptr;
    wxGLVolumeRender* canvas3D = nullptr;
    wxGLVolumeRender* canvasAXIAL = nullptr;
    wxGLVolumeRender* canvasSAGITTAL = nullptr;
    wxGLVolumeRender* canvasCORONAL = nullptr;
    DCMDataType* data;
    GLfloat* depthBuffer;   // depthBufferLength floats (at least MAX_VIEWPORT_SIZE), owned
    size_t depthBufferLength;
    wxScrollBar* m_scrollBarAxial = nullptr;
    wxScrollBar* m_scrollBarSagittal = nullptr;
    wxScrollBar* m_scrollBarCoronal = nullptr;
    wxTextCtrl* m_staticTextTransversalCurrentSlice = nullptr;
    wxTextCtrl* m_staticTextTransversalTotalSlices = nullptr;
    wxTextCtrl* m_staticTextSagittalCurrentSlice = nullptr;
    wxTextCtrl* m_staticTextSagittalTotalSlices = nullptr;
    wxTextCtrl* m_staticTextCoronalCurrentSlice = nullptr;
    wxTextCtrl* m_staticTextCoronalTotalSlices = nullptr;
    wxTreeItemId tree_item;
    wxClientDC* dc;          // drawing context of an open painting stroke
    wxTextCtrl* m_textBrushSize = nullptr;
    wxTextCtrl* m_textCurvilinearReformattingDepth = nullptr;
    float modelview[4][16];  // per view 0..3, column-major
    float projection[4][16];
    int viewport[4][4];      // x, y, width, height, pixels
    bool mouseDrag;
    bool navigating;        // a left or middle drag over the 3D view is under way
    bool shifted;
    bool ctrled;
    bool boundingBox;
    bool showTFChannel;
    float translation[3];    // pan of the 3D view, model units; [2] unused
    float scale;             // zoom of the 3D view
    int clickPosition[2];    // window pixels, origin top left
    int previousPosition[2];
    InteractionMode interMode;
    float displace_offset;   // nominalVoxelStep: pan dead zone and mesh step, texture units
    UINT32 noiseThreshold;
    size_t volumeArrayLength = 0;
    unsigned vSize[3] = {0, 0, 0};
    unsigned windowSize[2] = {0, 0};  // 3D viewport (pixels) when the painting buffers were made
    size_t stepX = 0;                 // pixels
    size_t stepY = 0;
    wxGauge* progress_bar = nullptr;
    Matrix16 lastMatrix;
    Matrix16 rotationMatrix;
    float prev_click3D[3];   // texture coordinates
    float next_click3D[3];
    Quaternion quatRot;
    Quaternion quatGlobalRot;
    unsigned char* interGrid;
    unsigned short* interGrid3D;
    VertexID* vertexGrid;
    Mesh* mesh;
    float slice_depth = 0;   // mm below the painted surface that the surface has reached
    std::vector<float> vertexDepths;  // each vertex's depth below the painted surface, mm (table order)
    // The surface's samples: every stepX-th pixel across and down, sampleColumns
    // a row; the point each picked (texture coordinates) and whether it did.
    std::vector<TexturePoint> samplePicks;
    std::vector<char> samplePicked;
    size_t sampleColumns = 0;
    size_t samplesOnSurface = 0;      // samples on the painted area that found the surface
    size_t samplesOffSurface = 0;     // and those that found background
    SurfaceStatus surfaceStatus = SURFACE_NONE;
    std::function<void(bool)> surfaceHandler;
    // The 3D view of the last stroke (column-major matrices, viewport).
    float strokeModelview[16];
    float strokeProjection[16];
    int strokeViewport[4];
    bool hasStrokeView = false;
    std::unique_ptr<MapMmToWindowPixel> strokeMapping;
    UINT8 deepestCode = 0;            // deepest depth code of the last slicing
    std::chrono::steady_clock::time_point lastProgressPaint;
    SliceAnatomy anatomy;    // from the record's orientation, at construction
};

#endif
