// GL readiness of the process and the one reporting function for GL errors.
// Kept free of wx so that every GL helper can use it.
#ifndef ORVO_GL_H
#define ORVO_GL_H

#include <string>

#include <GL/glew.h>

namespace orvoGL {

// True once the extension loader ran with a context current and OpenGL 2.0 is
// there. While false, every canvas skips all GL work (no uploads, no frames),
// so a machine without a usable driver still gets a working window.
bool isReady();
void setReady(bool ready);

// Makes the shared rendering context current on a live canvas through the
// function the windowing side registered. False, and nothing is current, while
// GL is not ready, no canvas can take the context, or its textures do not exist
// yet; uploads are then skipped and redone once a canvas is on screen.
typedef bool (*ContextProvider)();
void setContextProvider(ContextProvider provider);
bool makeCurrent();

// Parameters of the bound 3D texture: read with `filter` (GL_LINEAR or
// GL_NEAREST), clamped at its faces.
void setVolumeParameters(GLint filter);

// Makes `texture` the 3D texture of `unit` (GL_TEXTURE0 + n), with
// setVolumeParameters(filter) and texels that replace the fragment colour; a
// bind error is reported after `where`.
void bindVolume(GLenum unit, GLuint texture, GLint filter, const std::string& where);

// Drains the GL error queue. On an error, prints `where` followed by the GLU
// text of the first error to standard output, one line, and returns true.
bool reportError(const std::string& where);

// Prints a shader or program info log with the format "\n%s" when there is one.
void printShaderInfoLog(GLuint shader);
void printProgramInfoLog(GLuint program);

}  // namespace orvoGL

#endif
