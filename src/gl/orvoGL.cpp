/*
 * Keeps the process's GL readiness flag and the hook that makes the shared context current, and
 * wraps GL calls that several helpers need. The canvas code registers the hook first and sets the
 * flag once the loader has run; makeCurrent needs both. Binding a volume goes through reportError,
 * which also empties the error queue, so an old error is not blamed on a later call.
 */
#include "orvoGL.h"

#include <cstdio>
#include <vector>

#include <GL/glu.h>

namespace {
bool glReady = false;
orvoGL::ContextProvider contextProvider = nullptr;
}

namespace orvoGL {

bool isReady()
{
    return glReady;
}

void setReady(bool ready)
{
    glReady = ready;
}

void setContextProvider(ContextProvider provider)
{
    contextProvider = provider;
}

bool makeCurrent()
{
    // Tested left to right: the hook is not called while the flag is false, and a null hook is
    // never called.
    return glReady && contextProvider != nullptr && contextProvider();
}

bool reportError(const std::string& where)
{
    GLenum first = glGetError();
    if (first == GL_NO_ERROR)
        return false;
    // Some drivers queue several flags; later ones add nothing to the first.
    int drained = 0;
    // The limit ends the loop if the driver keeps returning errors: with the read above, at most
    // 17 reads.
    while (glGetError() != GL_NO_ERROR && ++drained < 16)
        continue;
    const GLubyte* text = gluErrorString(first);
    std::printf("%s%s\n", where.c_str(), text ? reinterpret_cast<const char*>(text) : "unknown GL error");
    std::fflush(stdout);
    return true;
}

void setVolumeParameters(GLint filter)
{
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
}

void bindVolume(GLenum unit, GLuint texture, GLint filter, const std::string& where)
{
    glEnable(GL_TEXTURE_3D);
    glActiveTexture(unit);
    glBindTexture(GL_TEXTURE_3D, texture);
    reportError(where + "glBindTexture: ");
    // Filter and wrap modes are stored in the bound texture object, so this must follow the bind.
    setVolumeParameters(filter);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
}

namespace {

// Prints the info log of a shader or program, read with the matching pair of
// GL calls, with the format "\n%s" when there is one.
template <class GetLength, class GetLog>
void printInfoLog(GLuint object, GetLength getLength, GetLog getLog)
{
    GLint length = 0;
    getLength(object, GL_INFO_LOG_LENGTH, &length);
    if (length <= 0)
        return;
    // The extra zeroed byte keeps the text terminated for printf even if nothing is written.
    std::vector<GLchar> log(static_cast<size_t>(length) + 1, 0);
    GLsizei written = 0;
    getLog(object, length, &written, log.data());
    std::printf("\n%s", log.data());
    std::fflush(stdout);
}

}  // namespace

void printShaderInfoLog(GLuint shader)
{
    printInfoLog(shader, glGetShaderiv, glGetShaderInfoLog);
}

void printProgramInfoLog(GLuint program)
{
    printInfoLog(program, glGetProgramiv, glGetProgramInfoLog);
}

}  // namespace orvoGL
