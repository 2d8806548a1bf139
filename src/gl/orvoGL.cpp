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
    return glReady && contextProvider != nullptr && contextProvider();
}

bool reportError(const std::string& where)
{
    GLenum first = glGetError();
    if (first == GL_NO_ERROR)
        return false;
    // Some drivers queue several flags; later ones add nothing to the first.
    int drained = 0;
    while (glGetError() != GL_NO_ERROR && ++drained < 16)
        continue;
    const GLubyte* text = gluErrorString(first);
    std::printf("%s%s\n", where.c_str(), text ? reinterpret_cast<const char*>(text) : "unknown GL error");
    std::fflush(stdout);
    return true;
}

void printShaderInfoLog(GLuint shader)
{
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    if (length <= 0)
        return;
    std::vector<GLchar> log(static_cast<size_t>(length) + 1, 0);
    GLsizei written = 0;
    glGetShaderInfoLog(shader, length, &written, log.data());
    std::printf("\n%s", log.data());
    std::fflush(stdout);
}

void printProgramInfoLog(GLuint program)
{
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    if (length <= 0)
        return;
    std::vector<GLchar> log(static_cast<size_t>(length) + 1, 0);
    GLsizei written = 0;
    glGetProgramInfoLog(program, length, &written, log.data());
    std::printf("\n%s", log.data());
    std::fflush(stdout);
}

}  // namespace orvoGL
