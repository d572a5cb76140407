#pragma once
// The scene viewer: shows a TGLScene through a camera on a QOpenGLWidget
// (a compatibility-profile context driven with OpenGL 1.1 calls), keeps
// the context's enabled-state set, and renders the same scene once into a
// picture of any size through an offscreen surface and a framebuffer
// object. Without a usable context it never renders and says why.
#include <QImage>
#include <QOpenGLWidget>
#include <QString>
#include <functional>
#include <memory>

#include "view3d/camera.h"
#include "view3d/qt/view3d_view_state.h"
#include "view3d/scene.h"

class QPainter;

namespace voq {

class QtGlApi;

inline constexpr const char* kNeedOpenGLText = "Need at least OpenGL version 1.1";

enum class TFogMode : uint8_t { Linear, Exp, Exp2 };

struct TGLFogEnvironment {
  TColorVector FogColor{0, 0, 0, 1};
  float FogStart = 10;
  float FogEnd = 1000;
  TFogMode FogMode = TFogMode::Linear;
  bool Changed = true;
};

inline constexpr uint8_t kRoDoubleBuffer = 1;
inline constexpr uint8_t kRoRenderToWindow = 2;
inline constexpr uint8_t kRoTwoSideLighting = 4;

class TGLSceneViewer : public QOpenGLWidget, public TGLSceneViewerServices {
 public:
  explicit TGLSceneViewer(QWidget* parent = nullptr);
  ~TGLSceneViewer() override;

  // False once a context could not be made or reports less than 1.1; the
  // viewer then draws only the reason (UnavailableText).
  bool OpenGLAvailable() const { return available_; }
  QString UnavailableText() const { return unavailableText_; }

  void SetCamera(TGLCamera* camera);
  TGLCamera* Camera() const { return camera_; }
  void SetDepthTest(bool on);
  void SetFaceCulling(bool on);
  void SetFogEnable(bool on);
  void SetLighting(bool on);
  bool Lighting() const { return lighting_; }
  void SetBackgroundColor(const TColorVector& color);
  void SetFogEnvironment(const TGLFogEnvironment& fog);
  uint8_t ContextOptions = kRoDoubleBuffer | kRoRenderToWindow;
  bool Monitor = false;
  float FrameRate() const { return frameRate_; }
  int32_t FrameCount() const { return frameCount_; }

  // Viewport (left, top, width, height); the size follows the control.
  void SetViewport(int32_t x, int32_t y, int32_t width, int32_t height);
  std::array<int32_t, 4> Viewport() const { return viewport_; }

  // TGLSceneViewerServices: one repaint per burst of changes.
  void Invalidate() override;
  GlApi* ContextApi() override;

  // The scene once into a 24-bit picture of the given size (dpi 0: the
  // screen's); AfterRender fires afterwards with a painter over it. A null
  // picture without OpenGL.
  QImage RenderToBitmap(const QSize& size, int32_t dpi = 0);

  // The events.
  std::function<void()> BeforeRender;
  std::function<void()> PostRender;
  std::function<void()> AfterRender;
  // The painter over the finished frame while AfterRender runs, else null.
  QPainter* Canvas() const { return canvas_; }

  std::function<void(QMouseEvent*)> OnMouseDown;
  std::function<void(QMouseEvent*)> OnMouseMove;
  std::function<void(QMouseEvent*)> OnMouseUp;

 protected:
  void initializeGL() override;
  void resizeGL(int w, int h) override;
  void paintGL() override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  void SetUnavailable();
  void SetDefaultStates();
  void RenderFrame(const std::array<int32_t, 4>& viewport, int32_t width, int32_t height, int32_t dpi);
  void ChangeState(TGLState state, bool on);
  void ReleaseSceneLists(bool contextGone);
  void FireAfterRender(QPainter& painter);

  std::unique_ptr<QtGlApi> api_;
  TGLCamera* camera_ = nullptr;
  bool available_ = true;
  bool initialised_ = false;
  // The context's about-to-be-destroyed hook; cut in the destructor, since
  // QOpenGLWidget destroys its context after this class is gone.
  QMetaObject::Connection contextGone_;
  QString unavailableText_;
  bool depthTest_ = true, faceCulling_ = true, fogEnable_ = false, lighting_ = true;
  TColorVector background_{1, 1, 1, 1};
  TGLFogEnvironment fog_;
  std::array<int32_t, 4> viewport_{0, 0, 100, 100};
  int32_t maxLights_ = 8;
  int32_t renderMode_ = 0;  // 0 idle, 1 window, 3 bitmap
  bool invalidatePending_ = false;
  int32_t frameCount_ = 0;
  int64_t accumulatedNs_ = 0;
  float frameRate_ = 0;
  QPainter* canvas_ = nullptr;
};

}  // namespace voq
