// The browser's GL: one small shader program set up at start (and again when a lost context
// comes back), and one clear and one draw call for each frame whose picture differs from the
// one on the canvas.
#include <GLES2/gl2.h>

#include <cstddef>
#include <cstring>

#include "render/primitives.h"
#include "render/web/picture.h"

namespace {

// The drawing space, 200 x 400 with the origin at the bottom left, onto the canvas: the
// desktop's orthographic projection.
constexpr char kVertexShader[] =
    "attribute vec2 position;"
    "attribute vec4 colour;"
    "varying vec4 shade;"
    "void main() {"
    "  shade = colour;"
    "  gl_Position = vec4(position.x / 100.0 - 1.0, position.y / 200.0 - 1.0, 0.0, 1.0);"
    "}";
constexpr char kFragmentShader[] =
    "precision mediump float;"
    "varying vec4 shade;"
    "void main() { gl_FragColor = shade; }";

enum Attribute : GLuint { kPosition, kColour };

GLuint shader(GLenum kind, const char* source) {
    const GLuint id = glCreateShader(kind);
    glShaderSource(id, 1, &source, nullptr);
    glCompileShader(id);
    return id;
}

Picture shown;           // the picture on the canvas
bool anyShown = false;   // none before the first frame

bool isShown(const Picture& picture) {
    return anyShown && picture.size() == shown.size() &&
           std::memcmp(picture.data(), shown.data(), picture.size() * sizeof(PictureVertex)) == 0;
}

}  // namespace

void setGameGlState() {
    const GLuint program = glCreateProgram();
    glAttachShader(program, shader(GL_VERTEX_SHADER, kVertexShader));
    glAttachShader(program, shader(GL_FRAGMENT_SHADER, kFragmentShader));
    glBindAttribLocation(program, kPosition, "position");
    glBindAttribLocation(program, kColour, "colour");
    glLinkProgram(program);
    glUseProgram(program);

    GLuint buffer;
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glEnableVertexAttribArray(kPosition);
    glVertexAttribPointer(kPosition, 2, GL_FLOAT, GL_FALSE, sizeof(PictureVertex),
                          reinterpret_cast<const void*>(offsetof(PictureVertex, x)));
    glEnableVertexAttribArray(kColour);
    glVertexAttribPointer(kColour, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(PictureVertex),
                          reinterpret_cast<const void*>(offsetof(PictureVertex, red)));

    glClearColor(0, 0, 0, 0);
    setColour({0, 0, 1});
    // A context set up anew shows nothing yet.
    anyShown = false;
}

void fitPictureToCanvas(int width, int height) {
    glViewport(0, 0, width, height);
    anyShown = false;
}

void showPicture(Picture& picture) {
    if (!isShown(picture)) {
        glClear(GL_COLOR_BUFFER_BIT);
        const auto bytes = static_cast<GLsizeiptr>(picture.size() * sizeof(PictureVertex));
        glBufferData(GL_ARRAY_BUFFER, bytes, picture.data(), GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(picture.size()));
        anyShown = true;
    }
    shown.swap(picture);
    picture.clear();
}
