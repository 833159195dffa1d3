// OpenGL on EGL's surfaceless platform: nothing here needs a window system, so the back
// buffer works headless as well as under a desktop.
#include "port/pictures/gl_back_buffer.h"

#include <epoxy/egl.h>
#include <epoxy/gl.h>

#include "port/pictures/back_buffers.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/os/os_picture_mesh.h"

namespace {

// Draws a mesh of cells through OpenGL into an offscreen framebuffer and hands the pixels back as
// bytes; the functions share one context, framebuffer and frame rectangle through gGL.
// OS_OpenGL_InitContext has to succeed first. A frame then runs from OS_OpenGL_BeginFrame through
// OS_MetaPixelVector_renderVectorSamplesInGL and OS_OpenGL_ReadPixels to OS_OpenGL_EndFrame, with
// the context current in between. OS_Mesh_WalkStrips makes no GL call itself: it works out the
// vertex order and sends it to a sink, which for drawing is GLStrips.
struct GLState {
  int32_t state = 0;  // 0 not tried, 1 ready, -1 failed
  EGLDisplay display = EGL_NO_DISPLAY;
  EGLContext context = EGL_NO_CONTEXT;
  GLuint framebuffer = 0;
  GLuint renderbuffer = 0;
  int32_t framebufferWidth = 0;
  int32_t framebufferHeight = 0;
  Win_Rect frame{0, 0, 0, 0};
  int32_t framebuffersMade = 0;
};

GLState gGL;

bool MakeCurrent() {
  return gGL.context != EGL_NO_CONTEXT && eglMakeCurrent(gGL.display, EGL_NO_SURFACE, EGL_NO_SURFACE, gGL.context);
}

// The display stays initialised for the run: terminating it unloads the driver, whose
// own blocks then look lost, and a later start would load it again.
void Forget() {
  if (gGL.display != EGL_NO_DISPLAY && gGL.context != EGL_NO_CONTEXT) {
    // EGL puts off destroying a context that is still current, so it is released first.
    eglMakeCurrent(gGL.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(gGL.display, gGL.context);
  }
  gGL.context = EGL_NO_CONTEXT;
}

class GLStrips : public OS_MeshStripSink {
 public:
  void Begin() override { glBegin(GL_TRIANGLE_STRIP); }
  void Vertex(const INT_Point& corner, const uint32_t* color) override {
    // The top byte is alpha, then red, green and blue: 0x80402010 gives red 0x40, green 0x20, blue
    // 0x10, alpha 0x80.
    if (color)
      glColor4ub(static_cast<GLubyte>(*color >> 16), static_cast<GLubyte>(*color >> 8), static_cast<GLubyte>(*color),
                 static_cast<GLubyte>(*color >> 24));
    glVertex2f(static_cast<float>(corner.x), static_cast<float>(corner.y));
  }
  void End() override { glEnd(); }
};

}  // namespace

bool OS_OpenGL_InitContext() {
  if (gGL.state != 0) return gGL.state == 1;
  // Counts as failed until the last check passes, so each early return leaves -1 and later calls
  // answer false without another try.
  gGL.state = -1;
  if (!epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_MESA_platform_surfaceless")) {
    Porvane_Assert(0, 0, "OpenGL: No refDC");
    return false;
  }
  EGLint major = 0, minor = 0;
  if (gGL.display == EGL_NO_DISPLAY)
    gGL.display = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  if (gGL.display == EGL_NO_DISPLAY || !eglInitialize(gGL.display, &major, &minor)) {
    gGL.display = EGL_NO_DISPLAY;
    Porvane_Assert(0, 0, "OpenGL: No refDC");
    return false;
  }
  EGLConfig config = nullptr;
  EGLint configs = 0;
  // EGL_SURFACE_TYPE defaults to window configs; 0 asks for no surface support, as none is used
  // here.
  const EGLint configAttributes[] = {EGL_SURFACE_TYPE, 0, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_NONE};
  // glBegin and the matrix stack used below need the compatibility profile.
  const EGLint contextAttributes[] = {EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT,
                                      EGL_NONE};
  if (eglBindAPI(EGL_OPENGL_API) && epoxy_has_egl_extension(gGL.display, "EGL_KHR_surfaceless_context") &&
      eglChooseConfig(gGL.display, configAttributes, &config, 1, &configs) && configs > 0)
    gGL.context = eglCreateContext(gGL.display, config, EGL_NO_CONTEXT, contextAttributes);
  if (gGL.context == EGL_NO_CONTEXT || !MakeCurrent()) {
    Porvane_Assert(0, 0, "OpenGL: CreateOffscreenContext failed");
    Forget();
    return false;
  }
  // Framebuffer objects from the core profile's functions or either extension; the loader
  // resolves the names to whichever the driver has.
  if (epoxy_gl_version() >= 30 || epoxy_has_gl_extension("GL_ARB_framebuffer_object") ||
      epoxy_has_gl_extension("GL_EXT_framebuffer_object")) {
    gGL.state = 1;
  } else {
    Porvane_Assert(0, 0, "OpenGL: GLEE_EXT_framebuffer_object not supported.");
    Forget();
  }
  // Init leaves no context current; OS_OpenGL_BeginFrame makes it current again for each frame.
  if (gGL.state == 1) eglMakeCurrent(gGL.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  return gGL.state == 1;
}

bool OS_OpenGL_IsAvailable() { return gGL.context != EGL_NO_CONTEXT; }

bool OS_OpenGL_CreateBackBufferWindow() { return OS_OpenGL_InitContext(); }

bool OS_OpenGL_BeginFrame(int32_t, int32_t, const Win_Rect& r) {
  if (!OS_OpenGL_IsAvailable() || !MakeCurrent()) return false;
  const int32_t w = r.right - r.left, h = r.bottom - r.top;
  if (w <= 0 || h <= 0) return false;
  // A frame that moves without changing size keeps its framebuffer and gets just a new projection.
  if (w != gGL.framebufferWidth || h != gGL.framebufferHeight || !gGL.framebuffer) {
    OS_OpenGL_DeleteFramebuffer();
    glGenFramebuffers(1, &gGL.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, gGL.framebuffer);
    glGenRenderbuffers(1, &gGL.renderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, gGL.renderbuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, gGL.renderbuffer);
    ++gGL.framebuffersMade;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, gGL.framebuffer);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    Porvane_Assert(0, 1, "OpenGL not GL_FRAMEBUFFER_COMPLETE_EXT");
    // Deleted while the context is still current, and with the stored size back at 0, so the next
    // frame builds a new one.
    OS_OpenGL_DeleteFramebuffer();
    OS_OpenGL_EndFrame();
    return false;
  }
  gGL.framebufferWidth = w;
  gGL.framebufferHeight = h;
  gGL.frame = r;
  glViewport(0, 0, w, h);
  // With left 10 and right 14 the projection spans 9.5 to 13.5, so x 10 lands at 0.5, the centre
  // of column 0.
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  // The rectangle's top edge becomes the first row read back. Half a pixel to the upper
  // left, so that an integer corner lies on a pixel centre as it does for the painter.
  glOrtho(r.left - 0.5, r.right - 0.5, r.top - 0.5, r.bottom - 0.5, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glClearColor(0, 0, 0, 0);
  glEnable(GL_POINT_SMOOTH);
  glEnable(GL_LINE_SMOOTH);
  glEnable(GL_BLEND);
  // The source is added in full and the destination scaled by one minus the source alpha, the
  // blend for premultiplied colours.
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glHint(GL_POINT_SMOOTH_HINT, GL_NICEST);
  glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
  glHint(GL_POLYGON_SMOOTH_HINT, GL_NICEST);
  return true;
}

Win_Rect OS_OpenGL_GetFrameRect() { return gGL.frame; }
int32_t OS_OpenGL_GetWidth() { return gGL.frame.right - gGL.frame.left; }
int32_t OS_OpenGL_GetHeight() { return gGL.frame.bottom - gGL.frame.top; }
int32_t OS_OpenGL_GetStride() { return OS_OpenGL_GetWidth() * 4; }
int32_t OS_OpenGL_GetByteSize() { return OS_OpenGL_GetStride() * OS_OpenGL_GetHeight(); }

// Needs the frame's context current, so it belongs before OS_OpenGL_EndFrame. x and y count from
// the framebuffer's corner, not in frame coordinates, and the buffer must hold width * height * 4
// bytes.
void OS_OpenGL_ReadPixels(uint8_t* buffer, int32_t x, int32_t y, int32_t width, int32_t height) {
  glFlush();
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, buffer);
  const int64_t pixels = int64_t{width} * height;
  for (int64_t i = 0; i < pixels; ++i) std::swap(buffer[4 * i], buffer[4 * i + 2]);
}

void OS_OpenGL_EndFrame() {
  if (gGL.display != EGL_NO_DISPLAY) eglMakeCurrent(gGL.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}

// Leaves the context current when it had to bind it. The names are zeroed even if binding fails,
// so they are not used again.
void OS_OpenGL_DeleteFramebuffer() {
  if (!gGL.framebuffer && !gGL.renderbuffer) return;
  if (eglGetCurrentContext() == gGL.context || MakeCurrent()) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (gGL.framebuffer) glDeleteFramebuffers(1, &gGL.framebuffer);
    if (gGL.renderbuffer) glDeleteRenderbuffers(1, &gGL.renderbuffer);
  }
  gGL.framebuffer = gGL.renderbuffer = 0;
  gGL.framebufferWidth = gGL.framebufferHeight = 0;
}

// The framebuffer goes first because deleting it needs the context. A failed start keeps its -1.
void OS_OpenGL_DisposeBackBuffer() {
  OS_OpenGL_DeleteFramebuffer();
  Forget();
  // A later start may try again.
  if (gGL.state == 1) gGL.state = 0;
}

int32_t OS_OpenGL_Debug_FramebuffersMade() { return gGL.framebuffersMade; }

// Even rows lead with corner 0 and pair it with corner 3, odd rows the reverse. The corner taken
// from the cell below is thus the one that cell leads with in its own row, so neighbouring strips
// share position and colour. In a full 2 x 2 grid the first strip is cell 0 corner 0, cell 2
// corner 3, cell 1 corner 0, cell 3 corner 3, then cell 1 corner 1 and cell 3 corner 2.
void OS_Mesh_WalkStrips(const MetaPixelCell* cells, int32_t count, int32_t columns, OS_MeshStripSink& sink) {
  if (!cells || count <= 0 || columns <= 0) return;
  // Takes 64 bits so that adding columns to an index near the int32_t limit cannot overflow.
  const auto present = [&](int64_t j) { return j >= 0 && j < count && cells[j].valid; };
  bool open = false;
  int32_t column = 0, row = 0;
  // Closes the strip after cell p of row q: its far corner, then the matching corner of the
  // cell below it (or its own when there is none).
  const auto close = [&](int64_t p, int32_t q) {
    const int a = q % 2 ? 2 : 1, b = q % 2 ? 1 : 2;
    sink.Vertex(cells[p].corners[a], &cells[p].color);
    if (present(p + columns))
      sink.Vertex(cells[p + columns].corners[b], &cells[p + columns].color);
    else
      sink.Vertex(cells[p].corners[b], nullptr);
    sink.End();
    open = false;
  };
  for (int32_t j = 0; j < count; ++j) {
    // A strip ends at a row's end or at an invalid cell. At column 0 the row counter has already
    // moved on, hence row - 1.
    if (open && (column == 0 || !cells[j].valid)) close(j - 1, column == 0 ? row - 1 : row);
    if (cells[j].valid) {
      const int a = row % 2 ? 3 : 0, b = row % 2 ? 0 : 3;
      if (!open) {
        sink.Begin();
        open = true;
      }
      sink.Vertex(cells[j].corners[a], &cells[j].color);
      if (present(int64_t{j} + columns))
        sink.Vertex(cells[j + columns].corners[b], &cells[j + columns].color);
      else
        sink.Vertex(cells[j].corners[b], nullptr);
    }
    if (++column == columns) {
      column = 0;
      ++row;
    }
  }
  if (open) {
    // The last cell's own two far corners, in the row it lies in.
    const int32_t q = column == 0 ? row - 1 : row;
    const int a = q % 2 ? 2 : 1, b = q % 2 ? 1 : 2;
    sink.Vertex(cells[count - 1].corners[a], nullptr);
    sink.Vertex(cells[count - 1].corners[b], nullptr);
    sink.End();
  }
}

void OS_MetaPixelVector_renderVectorSamplesInGL(const MetaPixelCell* cells, int32_t count, int32_t columns) {
  glClear(GL_COLOR_BUFFER_BIT);
  // Sets a known current colour, since GL keeps the last one from frame to frame.
  glColor4f(0, 0, 0, 0);
  GLStrips strips;
  OS_Mesh_WalkStrips(cells, count, columns, strips);
  if (glGetError() != GL_NO_ERROR)
    Porvane_Assert(0, 1, "OS_MetaPixelVector_renderVectorSamplesInGL encountered GL Error");
}
