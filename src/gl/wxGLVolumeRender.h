// The OpenGL canvas of the four image views (3D, sagittal, coronal, axial).
// The first 3D canvas creates the one rendering context and both shader
// programs; every 3D canvas creates the textures, the Volume and the
// ControlVolume; slice canvases draw with what the 3D canvas set up.
#ifndef WX_GL_VOLUME_RENDER_H
#define WX_GL_VOLUME_RENDER_H

#include <string>
#include <vector>

#include <GL/glew.h>

#include <wx/glcanvas.h>

#include "glslDefs.h"
#include "orvoData.h"
#include "orvoSpaces.h"

class Interactions;
class Volume;
class ControlVolume;

class wxGLVolumeRender : public wxGLCanvas {
public:
    // canvasType: orvoSAGITTAL, orvoCORONAL, orvoAXIAL or VOLUME3D. initializedGL:
    // 3D canvases built before (0 builds the context and programs). currentPath:
    // the folder that holds "shaders/".
    wxGLVolumeRender(wxWindow* parent, int* attribList, DCMDataType* data, Interactions* interactions,
                     int canvasType, int initializedGL, std::string currentPath);
    virtual ~wxGLVolumeRender();

    // Texture name of the 1D colour table, for the transfer-function canvas.
    static GLuint getTFTextureID();
    // Makes the shared context current on the live 3D canvas, for uploads made
    // outside a paint handler. False when there is none or GL is not usable.
    static bool MakeSharedContextCurrent();
    // The one rendering context (null before the first 3D canvas); any canvas
    // may make it current on itself, e.g. to read back its frame.
    static wxGLContext* getSharedContext();

    Volume* getVolume();
    ControlVolume* getControlVolume();
    DCMDataType* getData();
    GLint getCanvasType();

    // Class-wide flags read by the 3D program at its next frame.
    static void setDrawPlaneSide1(int coord, bool value);
    static void setClippingPlaneSide1(int coord, bool value);
    static void setDraw3DCrosshair(bool value);

    // Draws this view's frame now and reads back its colours just before they
    // go on screen: RGB, 3 bytes a pixel, rows from the top, the canvas's full
    // client size. False (nothing read) when the view cannot draw (not on
    // screen, GL unusable).
    bool ReadFrame(std::vector<unsigned char>* rgb, int* width, int* height);

    // Event handlers.
    void Paint(wxPaintEvent& event);
    void Render(wxDC& dc);
    void MouseMoved(wxMouseEvent& event);
    void MouseDown(wxMouseEvent& event);
    void MouseUp(wxMouseEvent& event);
    void MouseWheelMoved(wxMouseEvent& event);
    void Resized(wxSizeEvent& event);

private:
    // Makes the context current, initialises GLEW and the fixed GL state.
    // Leaves orvoGL::isReady() false (after a message box) when GL is unusable.
    void initGL();
    // Builds both programs from the shader files; a program that does not link
    // ends the process with status 1.
    void initShader(const std::string& fragmentShader3D_SRC, const std::string& fragmentShaderPlain_SRC,
                    const std::string& fragmentShaderHEADER);
    // header text + source text, as one NUL-terminated string kept in textFile;
    // returns &textFile (as glShaderSource expects), or null when a file is missing.
    char** readTextFile(const std::string& source, const std::string& header);
    // The 3D view's proxy geometry: the back faces of the volume box.
    void drawBoundingGeometry();
    // A slice view's image: one quad in the part of the view its layout gives.
    void drawSlice(const SliceViewLayout& layout, GLint width, GLint height);
    // The patient letters at the four edges of a slice view (none when the
    // orientation is unknown).
    void drawOrientationLetters(const SliceViewLayout& layout, GLint width, GLint height);
    // Sends this frame's uniforms to the current program.
    void setUniforms3D();
    void setUniformsPlain();
    // 3D canvas: rebuilds the empty-space grid when the marks or the cut depth
    // changed since it was last built, and its skip distances when it or the
    // noise threshold changed.
    void updateEmptySpaceGrid();
    // Copies the 3D view's depth (rows from the bottom) into depthBuffer and
    // hands it to the view state.
    void readDepthBuffer(GLint width, GLint height);
    // While navigating, the 3D view draws into an offscreen target of
    // NAVIGATION_SCALE times its size (width x height pixels). Binds it (made
    // or resized as needed), sets its viewport and clears it; false when
    // framebuffer objects are missing or incomplete (then draw in full).
    bool bindReducedTarget(GLint width, GLint height);
    // Hands the reduced frame's depth, scaled up to the view's pixels, to the
    // view state and scales its colour up into the back buffer.
    void finishReducedFrame(GLint width, GLint height);
    // Deletes the offscreen target (the context must be current).
    void releaseReducedTarget();
    // Makes the shared context current on this canvas and finishes any set-up
    // that had to wait for a canvas on screen. False: nothing may be drawn.
    bool prepareFrame();

    DCMDataType* data;
    Interactions* interactions;
    Volume* volume = nullptr;
    ControlVolume* controlVolume = nullptr;
    char* textFile = nullptr;
    GLint canvasType;
    GLuint fragmentShader3D = 0;
    GLuint fragmentShaderPlain = 0;
    std::vector<GLfloat> depthBuffer;  // 3D canvas: the last frame's depth, the view's pixels
    GLuint reducedFramebuffer = 0;     // 3D canvas: offscreen target while navigating
    GLuint reducedBuffers[2] = {0, 0}; // its colour and depth storage
    GLint reducedSize[2] = {0, 0};     // its width and height, pixels
    bool namesPending = false;    // 3D canvas: texture names not made yet
    bool uploadsPending = false;  // 3D canvas: image and marks not on the card yet
    // 3D canvas: what the empty-space grid was last built for.
    bool gridBuilt = false;
    unsigned gridUploads = 0;  // the control volume's upload count
    float gridDepth = 0.f;     // the cut depth
    // Set by ReadFrame for the frame it draws: where Render copies the colours.
    std::vector<unsigned char>* frameReadBack = nullptr;
    int frameReadWidth = 0, frameReadHeight = 0;

    static GLuint textureID[TEXTURE_COUNT];
    static wxGLContext* m_glContext3D;
    static GLuint shaderProgram3D;
    static GLuint shaderProgramPlain;
    // The 3D canvas built last, while it lives.
    static wxGLVolumeRender* liveCanvas3D;
    // Every image canvas alive, in the order built: any of them that is on
    // screen can take the context when the 3D canvas cannot (hidden behind a
    // maximised slice view since its creation).
    static std::vector<wxGLVolumeRender*> liveCanvases;

    wxDECLARE_EVENT_TABLE();
};

#endif
