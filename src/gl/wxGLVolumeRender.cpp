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
#include "orvoVolume.h"

GLuint wxGLVolumeRender::textureID[3] = {0, 0, 0};
wxGLContext* wxGLVolumeRender::m_glContext3D = nullptr;
GLuint wxGLVolumeRender::shaderProgram3D = 0;
GLuint wxGLVolumeRender::shaderProgramPlain = 0;
wxGLVolumeRender* wxGLVolumeRender::liveCanvas3D = nullptr;

wxBEGIN_EVENT_TABLE(wxGLVolumeRender, wxGLCanvas)
    EVT_PAINT(wxGLVolumeRender::Paint)
    EVT_MOTION(wxGLVolumeRender::MouseMoved)
    EVT_LEFT_DOWN(wxGLVolumeRender::MouseDown)
    EVT_MIDDLE_DOWN(wxGLVolumeRender::MouseDown)
    EVT_RIGHT_DOWN(wxGLVolumeRender::MouseDown)
    EVT_RIGHT_UP(wxGLVolumeRender::MouseUp)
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
          clippingPlaneSide1 = -1, clippingPlaneSide2 = -1, noiseThreshold = -1;
} uniforms3D;

struct UniformsPlain {
    GLint transferFunction = -1, image = -1, controlVolume = -1, stepSize = -1, cursorPosition = -1,
          draw3DCrosshair = -1, depthSlicing = -1;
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

    GLSLFloatParams& fp = Interactions::floatParams;
    fp.left = -0.6f;
    fp.right = 0.6f;
    fp.bottom = -0.6f;
    fp.top = 0.6f;
    fp.near = -3.0f;
    fp.far = 3.0f;
    const float dimSum = static_cast<float>(data->dim[0]) + data->dim[1] + data->dim[2];
    fp.stepSize = dimSum > 0.f ? (data->space[0] + data->space[1] + data->space[2]) / dimSum : 0.f;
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
        // Texture names are made at this canvas's first frame (texturesPending);
        // until then the uploads below are skipped.
        texturesPending = true;
        liveCanvas3D = this;
        depthBufferLength = MAX_VIEWPORT_SIZE;
        depthBuffer = new GLfloat[depthBufferLength];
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
    if (canvasType == VOLUME3D) {
        // The next 3D canvas makes fresh names; the textures of this one (the
        // whole image among them) would otherwise stay on the card for good.
        if (liveCanvas3D == this && MakeSharedContextCurrent()) {
            glDeleteTextures(3, textureID);
            orvoGL::reportError("wxGLVolumeRender::~wxGLVolumeRender() glDeleteTextures: ");
        }
        if (liveCanvas3D == this)
            liveCanvas3D = nullptr;
        delete[] depthBuffer;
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
    wxGLVolumeRender* canvas = liveCanvas3D;
    if (!m_glContext3D || !canvas || canvas->texturesPending || !orvoGL::isReady())
        return false;
    // SetCurrent asserts on a window that is not realised yet.
    if (!canvas->GetXWindow())
        return false;
    return canvas->SetCurrent(*m_glContext3D);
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
    if (owner && owner->texturesPending) {
        glGenTextures(3, textureID);
        owner->texturesPending = false;
        owner->volume->setTextureID(textureID[IMAGE3D]);
        owner->controlVolume->setTextureID(textureID[CONTROLVOLUME]);
        owner->volume->LoadImageVolume();
        owner->controlVolume->LoadControlVolume();
        // The uploads made the context current on the 3D canvas.
        SetCurrent(*m_glContext3D);
        // The colour table waits for its texture name: repaint the editor.
        interactions->RefreshCanvas(TRANSFERCANVAS);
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
        if (canvasType != orvoCORONAL)
            glRotatef(-90.f, 0.f, 0.f, 1.f);
        glTranslatef(-data->extents[0] / 2.f, -data->extents[1] / 2.f, -data->extents[2] / 2.f);
        glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
        glGetIntegerv(GL_VIEWPORT, viewport);
        interactions->setModelViewMatrix(canvasType, modelview);
        interactions->setViewport(canvasType, viewport);
        break;
    default:
        break;
    }

    drawBoundingGeometry();
    glFlush();
    // The depth buffer is read before the swap: after it, the back buffer's
    // content is undefined on some drivers.
    if (canvasType == VOLUME3D)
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
}

void wxGLVolumeRender::readDepthBuffer(GLint width, GLint height)
{
    // A view of more than MAX_VIEWPORT_SIZE pixels gets a larger buffer rather
    // than a partial read-back, so picking still covers all of it.
    const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
    if (pixels > depthBufferLength) {
        delete[] depthBuffer;
        depthBuffer = new GLfloat[pixels];
        depthBufferLength = pixels;
    }
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, width, height, GL_DEPTH_COMPONENT, GL_FLOAT, depthBuffer);
    interactions->setDepthBuffer(depthBuffer, pixels > MAX_VIEWPORT_SIZE ? pixels : MAX_VIEWPORT_SIZE);
}

void wxGLVolumeRender::drawBoundingGeometry()
{
    const float* e = data->extents;
    if (canvasType == VOLUME3D) {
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
        return;
    }

    // Slice views: texture coordinates of the unit-square corners (1,1), (1,0),
    // (0,0), (0,1); the view's own coordinate sits at its cursor fraction.
    const float c = Interactions::floatParams.cursorPosition[canvasType];
    float tex[4][3];
    switch (canvasType) {
    case orvoSAGITTAL: {
        const float t[4][3] = {{1, 0, c}, {0, 0, c}, {0, 1, c}, {1, 1, c}};
        std::copy(&t[0][0], &t[0][0] + 12, &tex[0][0]);
        break;
    }
    case orvoCORONAL: {
        const float t[4][3] = {{c, 1, 0}, {c, 0, 0}, {c, 0, 1}, {c, 1, 1}};
        std::copy(&t[0][0], &t[0][0] + 12, &tex[0][0]);
        break;
    }
    case orvoAXIAL: {
        const float t[4][3] = {{1, c, 1}, {1, c, 0}, {0, c, 0}, {0, c, 1}};
        std::copy(&t[0][0], &t[0][0] + 12, &tex[0][0]);
        break;
    }
    default:
        return;
    }
    const float corners[4][2] = {{1, 1}, {1, 0}, {0, 0}, {0, 1}};
    glBegin(GL_QUADS);
    for (int i = 0; i < 4; ++i) {
        glMultiTexCoord3fv(GL_TEXTURE1, tex[i]);
        glVertex2fv(corners[i]);
    }
    glEnd();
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
