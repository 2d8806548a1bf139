// Image canvases: shared GL set-up, shader programs, textures and the render pass.
#include "wxGLVolumeRender.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include <wx/dcclient.h>
#include <wx/msgdlg.h>

#include "orvoControlVolume.h"
#include "orvoDefs.h"
#include "orvoGL.h"
#include "orvoInteractions.h"
#include "orvoSpaces.h"
#include "orvoVolume.h"

GLuint wxGLVolumeRender::textureID[TEXTURE_COUNT] = {0, 0, 0, 0, 0};
wxGLContext* wxGLVolumeRender::m_glContext3D = nullptr;
GLuint wxGLVolumeRender::shaderProgram3D = 0;
GLuint wxGLVolumeRender::shaderProgramPlain = 0;
wxGLVolumeRender* wxGLVolumeRender::liveCanvas3D = nullptr;
std::vector<wxGLVolumeRender*> wxGLVolumeRender::liveCanvases;

wxBEGIN_EVENT_TABLE(wxGLVolumeRender, wxGLCanvas)
    EVT_PAINT(wxGLVolumeRender::Paint)
    EVT_MOTION(wxGLVolumeRender::MouseMoved)
    EVT_LEFT_DOWN(wxGLVolumeRender::MouseDown)
    EVT_MIDDLE_DOWN(wxGLVolumeRender::MouseDown)
    EVT_RIGHT_DOWN(wxGLVolumeRender::MouseDown)
    EVT_RIGHT_UP(wxGLVolumeRender::MouseUp)
    EVT_LEFT_UP(wxGLVolumeRender::MouseUp)
    EVT_MIDDLE_UP(wxGLVolumeRender::MouseUp)
    EVT_MOUSEWHEEL(wxGLVolumeRender::MouseWheelMoved)
    EVT_SIZE(wxGLVolumeRender::Resized)
wxEND_EVENT_TABLE()

namespace {

// Shared set-up that waits for the first canvas on screen: GTK can make a GL
// context current only on a realised window, which a canvas is not yet while
// its constructor runs.
bool glSetupPending = false;
std::string pendingShader3D, pendingShaderPlain, pendingHeader;

// Uniform locations, looked up by name once per program after it links.
struct Uniforms3D {
    GLint transferFunction = -1, image = -1, controlVolume = -1, stepSize = -1, cursorPosition = -1,
          depthSlicing = -1, scaleFactor = -1, extents = -1, drawPlaneSide1 = -1, drawPlaneSide2 = -1,
          clippingPlaneSide1 = -1, clippingPlaneSide2 = -1, noiseThreshold = -1, textureToPlane = -1,
          gradient = -1, emptySpace = -1, volumeDim = -1, gridBlocks = -1;
} uniforms3D;

struct UniformsPlain {
    GLint transferFunction = -1, image = -1, controlVolume = -1, stepSize = -1, cursorPosition = -1,
          draw3DCrosshair = -1, depthSlicing = -1, textureToPlane = -1;
} uniformsPlain;

// Location of a uniform; a required one the driver does not report (unused
// and dropped by the compiler, or misspelt) is reported once, here.
GLint lookUpUniform(GLuint program, const char* name, const char* programName, bool required)
{
    const GLint location = glGetUniformLocation(program, name);
    if (location < 0 && required)
        std::printf("wxGLVolumeRender::InitShader() the %s shader has no uniform \"%s\"\n", programName, name);
    return location;
}

// Orthographic projection of floatParams, column-major, as glOrtho builds it.
void orthoMatrix(GLfloat m[16])
{
    const GLSLFloatParams& p = Interactions::floatParams;
    for (int i = 0; i < 16; ++i)
        m[i] = 0.f;
    m[0] = 2.f / (p.right - p.left);
    m[5] = 2.f / (p.top - p.bottom);
    m[10] = -2.f / (p.far - p.near);
    m[12] = -(p.right + p.left) / (p.right - p.left);
    m[13] = -(p.top + p.bottom) / (p.top - p.bottom);
    m[14] = -(p.far + p.near) / (p.far - p.near);
    m[15] = 1.f;
}

// Orientation letters of the slice views: size in pixels, stroke and outline
// widths, distance from the view's edge, and fill colour: a pale cream, which
// the dark outline sets off from bright tissue and which no mark (yellow,
// green, cyan, magenta, orange) or the crosshair is mistaken for.
const float LETTER_WIDTH = 9.f;
const float LETTER_HEIGHT = 13.f;
const float LETTER_STROKE = 2.f;
const float LETTER_OUTLINE = 1.f;
const float LETTER_INSET = 4.f;
const float LETTER_COLOUR[3] = {1.f, 1.f, 0.8f};

// Line segments (x0, y0, x1, y1 per segment, in the unit box, y up) that draw
// one of the six patient letters; empty for any other character.
std::vector<float> letterStrokes(char letter)
{
    switch (letter) {
    case 'A': return {0, 0, 0.5f, 1, 0.5f, 1, 1, 0, 0.2f, 0.4f, 0.8f, 0.4f};
    case 'P': return {0, 0, 0, 1, 0, 1, 0.8f, 1, 0.8f, 1, 1, 0.85f, 1, 0.85f, 1, 0.65f, 1, 0.65f, 0.8f, 0.5f,
                      0.8f, 0.5f, 0, 0.5f};
    case 'S': return {1, 1, 0.2f, 1, 0.2f, 1, 0, 0.8f, 0, 0.8f, 0, 0.65f, 0, 0.65f, 0.2f, 0.5f, 0.2f, 0.5f,
                      0.8f, 0.5f, 0.8f, 0.5f, 1, 0.35f, 1, 0.35f, 1, 0.2f, 1, 0.2f, 0.8f, 0, 0.8f, 0, 0, 0};
    case 'I': return {0.5f, 0, 0.5f, 1, 0.2f, 1, 0.8f, 1, 0.2f, 0, 0.8f, 0};
    case 'L': return {0, 1, 0, 0, 0, 0, 1, 0};
    case 'R': return {0, 0, 0, 1, 0, 1, 0.8f, 1, 0.8f, 1, 1, 0.85f, 1, 0.85f, 1, 0.65f, 1, 0.65f, 0.8f, 0.5f,
                      0.8f, 0.5f, 0, 0.5f, 0.5f, 0.5f, 1, 0};
    default: return {};
    }
}

// While a drag turns or pans the 3D view, it is drawn at this fraction of its
// width and height (a quarter of the rays) and scaled up.
const float NAVIGATION_SCALE = 0.5f;

// Shared-context hook for the uploads of the GL helpers.
bool provideSharedContext()
{
    return wxGLVolumeRender::MakeSharedContextCurrent();
}

}  // namespace

// ---------------------------------------------------------------------------
// Construction
// ---------------------------------------------------------------------------

wxGLVolumeRender::wxGLVolumeRender(wxWindow* parent, int* attribList, DCMDataType* data, Interactions* interactions,
                                   int canvasType, int initializedGL, std::string currentPath)
    : wxGLCanvas(parent, wxID_ANY, attribList, wxDefaultPosition, wxDefaultSize, wxFULL_REPAINT_ON_RESIZE,
                 "GLCanvas"),
      data(data),
      interactions(interactions),
      canvasType(canvasType)
{
    interactions->setCanvas(canvasType, this);
    liveCanvases.push_back(this);

    GLSLFloatParams& fp = Interactions::floatParams;
    fp.left = -0.6f;
    fp.right = 0.6f;
    fp.bottom = -0.6f;
    fp.top = 0.6f;
    fp.near = -3.0f;
    fp.far = 3.0f;
    fp.stepSize = nominalVoxelStep(*data);  // model units
    GLSLIntParams& ip = Interactions::intParams;
    for (int i = 0; i < 3; ++i)
        ip.drawPlaneSide1[i] = ip.drawPlaneSide2[i] = ip.clippingPlaneSide1[i] = ip.clippingPlaneSide2[i] = 0;

    if (canvasType == VOLUME3D) {
        if (initializedGL == 0 && m_glContext3D == nullptr) {
            m_glContext3D = new wxGLContext(this);
            glSetupPending = true;
            pendingShader3D = currentPath + "/" + FRAGMENT3D_SRC;
            pendingShaderPlain = currentPath + "/" + FRAGMENTPLAIN_SRC;
            pendingHeader = currentPath + "/" + FRAGMENT_HEADER;
            orvoGL::setContextProvider(provideSharedContext);
        }
        // Texture names are made at the first frame of any image canvas
        // (namesPending); until then the uploads below are skipped, and they
        // stay pending (uploadsPending) until one succeeds.
        namesPending = true;
        uploadsPending = true;
        liveCanvas3D = this;
        volume = new Volume(data, textureID[IMAGE3D]);
        controlVolume = new ControlVolume(data, textureID[CONTROLVOLUME]);
    }

    // The projection is the same orthographic box for every view.
    GLfloat projection[16];
    orthoMatrix(projection);
    const GLint views[] = {VOLUME3D, orvoAXIAL, orvoSAGITTAL, orvoCORONAL};
    for (GLint view : views)
        interactions->setProjectionMatrix(view, projection);
}

wxGLVolumeRender::~wxGLVolumeRender()
{
    liveCanvases.erase(std::remove(liveCanvases.begin(), liveCanvases.end(), this), liveCanvases.end());
    if (canvasType == VOLUME3D) {
        // The next 3D canvas makes fresh names; the textures of this one (the
        // whole image among them) would otherwise stay on the card for good.
        if (liveCanvas3D == this && MakeSharedContextCurrent()) {
            glDeleteTextures(TEXTURE_COUNT, textureID);
            releaseReducedTarget();
            orvoGL::reportError("wxGLVolumeRender::~wxGLVolumeRender() glDeleteTextures: ");
        }
        if (liveCanvas3D == this)
            liveCanvas3D = nullptr;
        delete controlVolume;
        delete volume;
    }
    delete[] textFile;
}

// ---------------------------------------------------------------------------
// Accessors and class-wide flags
// ---------------------------------------------------------------------------

GLuint wxGLVolumeRender::getTFTextureID()
{
    return textureID[TRANSFERFUNCTION];
}

wxGLContext* wxGLVolumeRender::getSharedContext()
{
    return m_glContext3D;
}

bool wxGLVolumeRender::MakeSharedContextCurrent()
{
    wxGLVolumeRender* owner = liveCanvas3D;
    if (!m_glContext3D || !owner || owner->namesPending || !orvoGL::isReady())
        return false;
    // The textures belong to the context, not to a window: the 3D canvas is
    // tried first, then any other image canvas. SetCurrent asserts on a window
    // that is not realised yet.
    if (owner->GetXWindow())
        return owner->SetCurrent(*m_glContext3D);
    for (wxGLVolumeRender* canvas : liveCanvases)
        if (canvas->GetXWindow())
            return canvas->SetCurrent(*m_glContext3D);
    return false;
}

Volume* wxGLVolumeRender::getVolume()
{
    return volume;
}

ControlVolume* wxGLVolumeRender::getControlVolume()
{
    return controlVolume;
}

DCMDataType* wxGLVolumeRender::getData()
{
    return data;
}

GLint wxGLVolumeRender::getCanvasType()
{
    return canvasType;
}

void wxGLVolumeRender::setDrawPlaneSide1(int coord, bool value)
{
    if (coord >= 0 && coord < 3)
        Interactions::intParams.drawPlaneSide1[coord] = value ? 1 : 0;
}

void wxGLVolumeRender::setClippingPlaneSide1(int coord, bool value)
{
    if (coord >= 0 && coord < 3)
        Interactions::intParams.clippingPlaneSide1[coord] = value ? 1 : 0;
}

void wxGLVolumeRender::setDraw3DCrosshair(bool value)
{
    Interactions::intParams.draw3DCrosshair = value ? 1 : 0;
}

// ---------------------------------------------------------------------------
// GL set-up
// ---------------------------------------------------------------------------

void wxGLVolumeRender::initGL()
{
    GLenum err = glewInit();
    if (err != GLEW_OK) {
        orvoGL::setReady(false);
        wxMessageBox(wxString::Format("GLEW Init Error: %s", reinterpret_cast<const char*>(glewGetErrorString(err))),
                     "Message");
        return;
    }
    if (!GLEW_VERSION_2_0) {
        orvoGL::setReady(false);
        wxMessageBox(_("OpenGL 2.0 not supported!"), "Message");
        return;
    }
    orvoGL::setReady(true);
    const GLSLFloatParams& p = Interactions::floatParams;
    glClearColor(0.5f, 0.5f, 0.5f, 0.0f);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(p.left, p.right, p.bottom, p.top, p.near, p.far);
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    orvoGL::reportError("wxGLVolumeRender::initGL() ");
}

void wxGLVolumeRender::initShader(const std::string& fragmentShader3D_SRC, const std::string& fragmentShaderPlain_SRC,
                                  const std::string& fragmentShaderHEADER)
{
    glDisable(GL_BLEND);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_DECAL);
    glEnable(GL_DEPTH_TEST);
    // The 3D program leaves 1.0 (the cleared depth) where nothing is seen; with
    // LEQUAL its colour still lands there (faint haze over the background).
    glDepthFunc(GL_LEQUAL);
    glPolygonMode(GL_FRONT, GL_FILL);

    struct Build {
        const std::string& source;
        GLuint* shader;
        GLuint* program;
        const char* failure;
    } builds[] = {
        {fragmentShader3D_SRC, &fragmentShader3D, &shaderProgram3D,
         "wxGLVolumeRender::InitShader() The 3D shader could not be linked!"},
        {fragmentShaderPlain_SRC, &fragmentShaderPlain, &shaderProgramPlain,
         "wxGLVolumeRender::InitShader() The plain shader could not be linked!"},
    };
    for (Build& b : builds) {
        *b.shader = glCreateShader(GL_FRAGMENT_SHADER);
        char** text = readTextFile(b.source, fragmentShaderHEADER);
        const char* empty = "";
        glShaderSource(*b.shader, 1, text ? const_cast<const char**>(text) : &empty, nullptr);
        glCompileShader(*b.shader);
        orvoGL::printShaderInfoLog(*b.shader);
        *b.program = glCreateProgram();
        glAttachShader(*b.program, *b.shader);
        glLinkProgram(*b.program);
        if (b.program == &shaderProgram3D)
            glUseProgram(*b.program);
        orvoGL::printProgramInfoLog(*b.program);
        GLint linked = GL_FALSE;
        glGetProgramiv(*b.program, GL_LINK_STATUS, &linked);
        if (linked != GL_TRUE) {
            std::fprintf(stderr, "%s\n", b.failure);
            std::exit(1);
        }
    }

    Uniforms3D& u = uniforms3D;
    const GLuint p3 = shaderProgram3D;
    u.transferFunction = lookUpUniform(p3, "TRANSFERFUNCTION", "3D", true);
    u.image = lookUpUniform(p3, "IMAGE3D", "3D", true);
    u.controlVolume = lookUpUniform(p3, "CONTROLVOLUME", "3D", true);
    u.stepSize = lookUpUniform(p3, "stepSize", "3D", true);
    u.cursorPosition = lookUpUniform(p3, "cursorPosition", "3D", true);
    u.depthSlicing = lookUpUniform(p3, "depth_slicing", "3D", true);
    u.scaleFactor = lookUpUniform(p3, "scaleFactor", "3D", true);
    u.extents = lookUpUniform(p3, "extents", "3D", true);
    u.drawPlaneSide1 = lookUpUniform(p3, "drawPlaneSide1", "3D", true);
    u.drawPlaneSide2 = lookUpUniform(p3, "drawPlaneSide2", "3D", true);
    u.clippingPlaneSide1 = lookUpUniform(p3, "clippingPlaneSide1", "3D", true);
    u.clippingPlaneSide2 = lookUpUniform(p3, "clippingPlaneSide2", "3D", true);
    u.noiseThreshold = lookUpUniform(p3, "noise_threshold", "3D", true);
    u.textureToPlane = lookUpUniform(p3, "textureToPlane", "3D", true);
    u.gradient = lookUpUniform(p3, "GRADIENT3D", "3D", true);
    u.emptySpace = lookUpUniform(p3, "EMPTYSPACE3D", "3D", true);
    u.volumeDim = lookUpUniform(p3, "volumeDim", "3D", true);
    u.gridBlocks = lookUpUniform(p3, "gridBlocks", "3D", true);
    glUniform1f(u.stepSize, Interactions::floatParams.stepSize);

    UniformsPlain& v = uniformsPlain;
    const GLuint pp = shaderProgramPlain;
    v.transferFunction = lookUpUniform(pp, "TRANSFERFUNCTION", "plain", true);
    v.image = lookUpUniform(pp, "IMAGE3D", "plain", true);
    v.controlVolume = lookUpUniform(pp, "CONTROLVOLUME", "plain", true);
    // The slice shader needs no step; it may be compiled away.
    v.stepSize = lookUpUniform(pp, "stepSize", "plain", false);
    v.cursorPosition = lookUpUniform(pp, "cursorPosition", "plain", true);
    v.draw3DCrosshair = lookUpUniform(pp, "draw3DCrosshair", "plain", true);
    v.depthSlicing = lookUpUniform(pp, "depth_slicing", "plain", true);
    v.textureToPlane = lookUpUniform(pp, "textureToPlane", "plain", true);
    glUseProgram(shaderProgramPlain);
    glUniform1f(v.stepSize, Interactions::floatParams.stepSize);
    orvoGL::reportError("wxGLVolumeRender::InitShader() ");
}

char** wxGLVolumeRender::readTextFile(const std::string& source, const std::string& header)
{
    std::ifstream headerFile(header, std::ios::binary);
    std::ifstream sourceFile(source, std::ios::binary);
    if (!headerFile || !sourceFile) {
        std::printf("Unable to open files%s %s\n", source.c_str(), header.c_str());
        std::fflush(stdout);
        return nullptr;
    }
    std::ostringstream text;
    text << headerFile.rdbuf() << sourceFile.rdbuf();
    const std::string joined = text.str();
    delete[] textFile;
    textFile = new char[joined.size() + 1];
    joined.copy(textFile, joined.size());
    textFile[joined.size()] = '\0';
    return &textFile;
}

// Runs the shared set-up the first time any canvas can take the context, and
// makes the live 3D canvas's textures once its names can be generated.
bool wxGLVolumeRender::prepareFrame()
{
    if (!m_glContext3D || !GetXWindow() || !SetCurrent(*m_glContext3D))
        return false;
    if (glSetupPending) {
        // Cleared first: a failure shows a modal box, during which paints recur.
        glSetupPending = false;
        initGL();
        if (orvoGL::isReady())
            initShader(pendingShader3D, pendingShaderPlain, pendingHeader);
    }
    if (!orvoGL::isReady())
        return false;
    wxGLVolumeRender* owner = liveCanvas3D;
    if (owner && owner->namesPending) {
        glGenTextures(TEXTURE_COUNT, textureID);
        owner->namesPending = false;
        owner->volume->setTextureID(textureID[IMAGE3D]);
        owner->volume->setRayTextureIDs(textureID[GRADIENT3D], textureID[EMPTYSPACE3D]);
        owner->controlVolume->setTextureID(textureID[CONTROLVOLUME]);
    }
    // This canvas is on screen, so the uploads can take the context now; the
    // flag is cleared only once they could.
    if (owner && owner->uploadsPending && MakeSharedContextCurrent()) {
        owner->volume->LoadImageVolume();
        owner->controlVolume->LoadControlVolume();
        owner->uploadsPending = false;
        // The colour table waited for its texture name. The editor uploads it
        // when it repaints, which it does not while hidden (a maximised view),
        // so it is asked to upload now as well.
        interactions->uploadColourTable();
        interactions->RefreshCanvas(TRANSFERCANVAS);
        // The uploads made the context current on another canvas.
        SetCurrent(*m_glContext3D);
    }
    return true;
}

// ---------------------------------------------------------------------------
// Render pass
// ---------------------------------------------------------------------------

void wxGLVolumeRender::Paint(wxPaintEvent& event)
{
    // GTK: a paint handler must create a wxPaintDC (a client DC would leave the
    // damaged area invalid and the paint events would repeat).
    wxPaintDC dc(this);
    if (prepareFrame())
        Render(dc);
    event.Skip();
}

bool wxGLVolumeRender::ReadFrame(std::vector<unsigned char>* rgb, int* width, int* height)
{
    std::vector<unsigned char> bottomUp;
    frameReadBack = &bottomUp;
    if (prepareFrame()) {
        wxClientDC dc(this);
        Render(dc);
    }
    const bool read = frameReadBack == nullptr;
    frameReadBack = nullptr;
    if (!read)
        return false;
    // GL rows run from the bottom; pictures from the top.
    const size_t row = static_cast<size_t>(frameReadWidth) * 3;
    rgb->resize(bottomUp.size());
    for (int y = 0; y < frameReadHeight; ++y)
        std::copy_n(&bottomUp[(frameReadHeight - 1 - y) * row], row, &(*rgb)[y * row]);
    *width = frameReadWidth;
    *height = frameReadHeight;
    return true;
}

void wxGLVolumeRender::Render(wxDC&)
{
    if (!IsShownOnScreen() || !orvoGL::isReady())
        return;
    const wxSize size = GetClientSize();
    const GLint width = size.GetWidth() > 0 ? size.GetWidth() : 1;
    const GLint height = size.GetHeight() > 0 ? size.GetHeight() : 1;
    glViewport(0, 0, width, height);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Every view sets its own projection: the slice views draw in the unit
    // square of their image's viewport.
    GLfloat projection[16];
    orthoMatrix(projection);
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(projection);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();

    GLfloat modelview[16];
    GLint viewport[4];
    switch (canvasType) {
    case VOLUME3D: {
        glTranslatef(interactions->getTranslation(0), interactions->getTranslation(1), 0.f);
        Matrix16 rotation = interactions->getRotationMatrix();
        glMultMatrixf(rotation.m);
        const float s = interactions->getScale();
        glScalef(s, s, s);
        glTranslatef(-data->extents[0] / 2.f, -data->extents[1] / 2.f, -data->extents[2] / 2.f);
        glUseProgram(shaderProgram3D);
        updateEmptySpaceGrid();
        setUniforms3D();
        glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
        glGetIntegerv(GL_VIEWPORT, viewport);
        interactions->setModelViewMatrix(VOLUME3D, modelview);
        interactions->setViewport(VOLUME3D, viewport);
        break;
    }
    case orvoSAGITTAL:
    case orvoCORONAL:
    case orvoAXIAL:
        glUseProgram(shaderProgramPlain);
        setUniformsPlain();
        // The view state keeps the whole view's viewport; the image itself is
        // drawn into the part of it that its layout gives (drawSlice).
        glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
        glGetIntegerv(GL_VIEWPORT, viewport);
        interactions->setModelViewMatrix(canvasType, modelview);
        interactions->setViewport(canvasType, viewport);
        break;
    default:
        break;
    }

    // A turning or panning 3D view is drawn into a smaller target first.
    const bool reduced = canvasType == VOLUME3D && interactions->isNavigating() &&
                         bindReducedTarget(width, height);
    if (canvasType == VOLUME3D) {
        drawBoundingGeometry();
    } else {
        const SliceViewLayout layout = interactions->getSliceViewLayout(canvasType, width, height);
        drawSlice(layout, width, height);
        drawOrientationLetters(layout, width, height);
    }
    glFlush();
    // The depth buffer is read before the swap: after it, the back buffer's
    // content is undefined on some drivers.
    if (reduced)
        finishReducedFrame(width, height);
    else if (canvasType == VOLUME3D)
        readDepthBuffer(width, height);
    if (frameReadBack) {
        // The colours the swap puts on screen, for ReadFrame.
        frameReadBack->assign(static_cast<size_t>(width) * height * 3, 0);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, frameReadBack->data());
        frameReadWidth = width;
        frameReadHeight = height;
        frameReadBack = nullptr;
    }
    SwapBuffers();
    orvoGL::reportError("wxGLVolumeRender::Render() ");
}

void wxGLVolumeRender::setUniforms3D()
{
    const Uniforms3D& u = uniforms3D;
    const GLSLFloatParams& fp = Interactions::floatParams;
    const GLSLIntParams& ip = Interactions::intParams;
    glUniform1i(u.transferFunction, TRANSFERFUNCTION);
    glUniform1i(u.image, IMAGE3D);
    glUniform1i(u.controlVolume, CONTROLVOLUME);
    glUniform3fv(u.cursorPosition, 1, fp.cursorPosition);
    glUniform1f(u.depthSlicing, fp.depth_slicing);
    glUniform4fv(u.scaleFactor, 1, data->scaleFactors);
    glUniform3fv(u.extents, 1, data->extents);
    glUniform3iv(u.drawPlaneSide1, 1, ip.drawPlaneSide1);
    glUniform3iv(u.drawPlaneSide2, 1, ip.drawPlaneSide2);
    glUniform3iv(u.clippingPlaneSide1, 1, ip.clippingPlaneSide1);
    glUniform3iv(u.clippingPlaneSide2, 1, ip.clippingPlaneSide2);
    glUniform1f(u.noiseThreshold, fp.noise_threshold);
    GLfloat toPlane[9];
    MapTextureToPlaneMatrix(interactions->getSliceAnatomy(), toPlane);
    glUniformMatrix3fv(u.textureToPlane, 1, GL_FALSE, toPlane);
    glUniform1i(u.gradient, GRADIENT3D);
    glUniform1i(u.emptySpace, EMPTYSPACE3D);
    const GLfloat dim[3] = {static_cast<GLfloat>(data->dim[0]), static_cast<GLfloat>(data->dim[1]),
                            static_cast<GLfloat>(data->dim[2])};
    glUniform3fv(u.volumeDim, 1, dim);
    const UINT32* blocks = volume ? volume->getGridBlocks() : nullptr;
    const GLfloat gridBlocks[3] = {blocks ? static_cast<GLfloat>(blocks[0]) : 1.f,
                                   blocks ? static_cast<GLfloat>(blocks[1]) : 1.f,
                                   blocks ? static_cast<GLfloat>(blocks[2]) : 1.f};
    glUniform3fv(u.gridBlocks, 1, gridBlocks);
}

void wxGLVolumeRender::updateEmptySpaceGrid()
{
    if (!volume || !controlVolume)
        return;
    const unsigned uploads = controlVolume->getUploadCount();
    const float depth = Interactions::floatParams.depth_slicing;
    // A stroke uploads the marks at every motion; rebuilding the grid (a pass
    // over every voxel) then would slow each step of it. Until the button is
    // released the old grid serves: erasing only empties space, which it
    // still crosses sample by sample.
    const bool stroke = gridBuilt && depth == gridDepth && interactions->isMouseDrag();
    if (!stroke && (!gridBuilt || uploads != gridUploads || depth != gridDepth)) {
        volume->updateEmptySpaceGrid(data->controlVolume, depth);
        gridBuilt = true;
        gridUploads = uploads;
        gridDepth = depth;
    }
    volume->updateSkipDistances(Interactions::floatParams.noise_threshold);
}

void wxGLVolumeRender::setUniformsPlain()
{
    const UniformsPlain& u = uniformsPlain;
    const GLSLFloatParams& fp = Interactions::floatParams;
    glUniform1i(u.transferFunction, TRANSFERFUNCTION);
    glUniform1i(u.image, IMAGE3D);
    glUniform1i(u.controlVolume, CONTROLVOLUME);
    glUniform3fv(u.cursorPosition, 1, fp.cursorPosition);
    glUniform1i(u.draw3DCrosshair, Interactions::intParams.draw3DCrosshair);
    glUniform1f(u.depthSlicing, fp.depth_slicing);
    GLfloat toPlane[9];
    MapTextureToPlaneMatrix(interactions->getSliceAnatomy(), toPlane);
    glUniformMatrix3fv(u.textureToPlane, 1, GL_FALSE, toPlane);
}

void wxGLVolumeRender::readDepthBuffer(GLint width, GLint height)
{
    // Exactly the view's pixels, whatever its size.
    const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
    depthBuffer.resize(pixels);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, width, height, GL_DEPTH_COMPONENT, GL_FLOAT, depthBuffer.data());
    interactions->setDepthBuffer(depthBuffer.data(), pixels);
}

// ---------------------------------------------------------------------------
// Reduced frames while navigating
// ---------------------------------------------------------------------------

bool wxGLVolumeRender::bindReducedTarget(GLint width, GLint height)
{
    // Framebuffer objects are GL 3.0 (or the ARB extension); without them
    // every frame is drawn in full.
    if (!(GLEW_VERSION_3_0 || GLEW_ARB_framebuffer_object))
        return false;
    const GLint w = std::max(1, static_cast<GLint>(width * NAVIGATION_SCALE));
    const GLint h = std::max(1, static_cast<GLint>(height * NAVIGATION_SCALE));
    if (reducedFramebuffer == 0 || reducedSize[0] != w || reducedSize[1] != h) {
        releaseReducedTarget();
        glGenFramebuffers(1, &reducedFramebuffer);
        glGenRenderbuffers(2, reducedBuffers);
        glBindRenderbuffer(GL_RENDERBUFFER, reducedBuffers[0]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
        glBindRenderbuffer(GL_RENDERBUFFER, reducedBuffers[1]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, reducedFramebuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, reducedBuffers[0]);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, reducedBuffers[1]);
        reducedSize[0] = w;
        reducedSize[1] = h;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, reducedFramebuffer);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        releaseReducedTarget();
        orvoGL::reportError("wxGLVolumeRender::bindReducedTarget() ");
        return false;
    }
    glViewport(0, 0, w, h);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    return true;
}

void wxGLVolumeRender::finishReducedFrame(GLint width, GLint height)
{
    const GLint w = reducedSize[0], h = reducedSize[1];
    // Picking reads the view's own pixels: each takes the depth of the
    // reduced pixel it covers.
    std::vector<GLfloat> reducedDepth(static_cast<size_t>(w) * h);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, w, h, GL_DEPTH_COMPONENT, GL_FLOAT, reducedDepth.data());
    depthBuffer.resize(static_cast<size_t>(width) * height);
    for (GLint y = 0; y < height; ++y) {
        const size_t row = static_cast<size_t>(std::min(h - 1, y * h / height)) * w;
        for (GLint x = 0; x < width; ++x)
            depthBuffer[static_cast<size_t>(y) * width + x] = reducedDepth[row + std::min(w - 1, x * w / width)];
    }
    interactions->setDepthBuffer(depthBuffer.data(), depthBuffer.size());

    glBindFramebuffer(GL_READ_FRAMEBUFFER, reducedFramebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, w, h, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
}

void wxGLVolumeRender::releaseReducedTarget()
{
    if (reducedFramebuffer != 0) {
        glDeleteFramebuffers(1, &reducedFramebuffer);
        glDeleteRenderbuffers(2, reducedBuffers);
    }
    reducedFramebuffer = 0;
    reducedBuffers[0] = reducedBuffers[1] = 0;
    reducedSize[0] = reducedSize[1] = 0;
}

void wxGLVolumeRender::drawBoundingGeometry()
{
    const float* e = data->extents;
    struct Face {
        float normal[3];
        float v[4][3];  // in units of extents: 0 or 1 per axis
    };
    static const Face faces[6] = {
        {{0, 0, -1}, {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}}},
        {{0, 0, 1}, {{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}}},
        {{0, 1, 0}, {{0, 1, 0}, {0, 1, 1}, {1, 1, 1}, {1, 1, 0}}},
        {{0, -1, 0}, {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}}},
        {{-1, 0, 0}, {{0, 0, 0}, {0, 0, 1}, {0, 1, 1}, {0, 1, 0}}},
        {{1, 0, 0}, {{1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {1, 0, 1}}},
    };
    // Only back faces: each fragment then lies where its ray leaves the box.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_FRONT);
    glBegin(GL_QUADS);
    for (const Face& f : faces) {
        glNormal3fv(f.normal);
        for (const auto& v : f.v) {
            glMultiTexCoord3f(GL_TEXTURE1, v[0], v[1], v[2]);
            glVertex3f(v[0] * e[0], v[1] * e[1], v[2] * e[2]);
        }
    }
    glEnd();
    glDisable(GL_CULL_FACE);
}

void wxGLVolumeRender::drawSlice(const SliceViewLayout& layout, GLint, GLint height)
{
    // The image's own viewport (GL rows count from the bottom), with the unit
    // square filling it: pixel column i of the image has its centre at
    // u = (i + 0.5) / width, where the view state's click mapping puts it too.
    const PixelRect& r = layout.drawn;
    glViewport(r.x, height - (r.y + r.height), r.width, r.height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0.0, 1.0, 0.0, 1.0, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();

    const float slice = Interactions::floatParams.cursorPosition[layout.plane];
    const float corners[4][2] = {{1, 1}, {1, 0}, {0, 0}, {0, 1}};
    glBegin(GL_QUADS);
    for (const auto& c : corners) {
        const TexturePoint t = MapSliceViewFractionToTexture(layout, c[0], c[1], slice);
        glMultiTexCoord3f(GL_TEXTURE1, t.x, t.y, t.z);
        glVertex2fv(c);
    }
    glEnd();
}

void wxGLVolumeRender::drawOrientationLetters(const SliceViewLayout& layout, GLint width, GLint height)
{
    if (!layout.left)
        return;
    // Fixed-function drawing in window pixels, origin bottom left.
    glUseProgram(0);
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0.0, width, 0.0, height, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // Plain colour: no depth test, and no fixed-function texturing on any of
    // the three units (the uploads leave it enabled, which would replace the
    // colour); everything goes back as it was afterwards.
    glPushAttrib(GL_ENABLE_BIT | GL_TEXTURE_BIT | GL_LINE_BIT | GL_POINT_BIT | GL_CURRENT_BIT);
    glDisable(GL_DEPTH_TEST);
    for (GLenum unit : {GL_TEXTURE0, GL_TEXTURE1, GL_TEXTURE2}) {
        glActiveTexture(unit);
        glDisable(GL_TEXTURE_1D);
        glDisable(GL_TEXTURE_3D);
    }

    // Lower-left corners of the four letters: centred on each edge, inset.
    const float w = LETTER_WIDTH, h = LETTER_HEIGHT, inset = LETTER_INSET;
    const struct {
        char letter;
        float x, y;
    } placed[4] = {
        {layout.left, inset, (height - h) / 2.f},
        {layout.right, width - inset - w, (height - h) / 2.f},
        {layout.top, (width - w) / 2.f, height - inset - h},
        {layout.bottom, (width - w) / 2.f, inset},
    };
    // A dark outline first, so that the letters read on the grey background
    // and on bright and dark parts of the image alike.
    const float outline[3] = {0.f, 0.f, 0.f};
    const float fill[3] = {LETTER_COLOUR[0], LETTER_COLOUR[1], LETTER_COLOUR[2]};
    const struct {
        float lineWidth;
        const float* colour;
    } passes[2] = {{LETTER_STROKE + 2.f * LETTER_OUTLINE, outline}, {LETTER_STROKE, fill}};
    for (const auto& pass : passes) {
        glLineWidth(pass.lineWidth);
        glPointSize(pass.lineWidth);
        glColor3fv(pass.colour);
        for (const auto& p : placed) {
            const std::vector<float> strokes = letterStrokes(p.letter);
            // Lines, plus points at their ends so that joints have no notches.
            for (GLenum mode : {GLenum(GL_LINES), GLenum(GL_POINTS)}) {
                glBegin(mode);
                for (size_t i = 0; i + 1 < strokes.size(); i += 2)
                    glVertex2f(p.x + strokes[i] * w, p.y + strokes[i + 1] * h);
                glEnd();
            }
        }
    }
    glPopAttrib();
}

// ---------------------------------------------------------------------------
// Mouse and size
// ---------------------------------------------------------------------------

void wxGLVolumeRender::MouseMoved(wxMouseEvent& event)
{
    interactions->MouseMoved(event, this, getCanvasType());
    event.Skip();
}

void wxGLVolumeRender::MouseDown(wxMouseEvent& event)
{
    interactions->MouseDown(event, this, getCanvasType());
    event.Skip();
}

void wxGLVolumeRender::MouseUp(wxMouseEvent& event)
{
    interactions->MouseUp(event, this, getCanvasType());
    event.Skip();
}

void wxGLVolumeRender::MouseWheelMoved(wxMouseEvent& event)
{
    interactions->MouseWheelMoved(event, this, getCanvasType());
    event.Skip();
}

void wxGLVolumeRender::Resized(wxSizeEvent& event)
{
    // The next frame takes the new size; the base class does the rest.
    event.Skip();
}
