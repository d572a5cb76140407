#include "view3d/qt/scene_viewer.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QMouseEvent>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLVersionFunctionsFactory>
#include <QPainter>
#include <QSurfaceFormat>
#include <QVBoxLayout>

#include "view3d/qt/qt_gl_api.h"
#include "view3d/view3d_state.h"

namespace voq {

namespace {

// OpenGL enumerators the viewer itself sends (OpenGL's own values).
constexpr unsigned kGlColorBufferBit = 0x00004000, kGlDepthBufferBit = 0x00000100;
constexpr unsigned kGlProjection = 0x1701, kGlModelView = 0x1700;
constexpr unsigned kGlLightModelTwoSide = 0x0B52, kGlLequal = 0x0203;
constexpr unsigned kGlPerspectiveCorrectionHint = 0x0C50, kGlNicest = 0x1102;
constexpr unsigned kGlMaxLights = 0x0D31;
constexpr unsigned kGlFogMode = 0x0B65, kGlFogColor = 0x0B66, kGlFogStart = 0x0B63, kGlFogEnd = 0x0B64;
constexpr int kGlLinear = 0x2601, kGlExp = 0x0800, kGlExp2 = 0x0801;

QSurfaceFormat CompatibilityFormat() {
  QSurfaceFormat format;
  format.setRenderableType(QSurfaceFormat::OpenGL);
  format.setProfile(QSurfaceFormat::CompatibilityProfile);
  format.setDepthBufferSize(24);
  return format;
}

// At least 1.1 (every context Qt makes on a desktop is; the check keeps an
// odd driver from reaching the 1.1 calls).
bool HasOpenGL11(QOpenGLContext* context) {
  if (context == nullptr || !context->isValid() || context->isOpenGLES()) return false;
  const QPair<int, int> v = context->format().version();
  return v.first > 1 || (v.first == 1 && v.second >= 1);
}

QOpenGLFunctions_1_1* Functions11(QOpenGLContext* context) {
  return QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_1_1>(context);
}

}  // namespace

TGLSceneViewer::TGLSceneViewer(QWidget* parent) : QOpenGLWidget(parent) {
  setFormat(CompatibilityFormat());
  resize(100, 100);
  setMouseTracking(true);
  if (View3dViewState.ForceContextFailure) SetUnavailable();
}

TGLSceneViewer::~TGLSceneViewer() {
  QObject::disconnect(contextGone_);
  if (camera_ != nullptr && camera_->Scene != nullptr)
    static_cast<TGLScene*>(camera_->Scene)->UnregisterViewer(this);
  if (initialised_ && context() != nullptr) {
    makeCurrent();
    ReleaseSceneLists(false);
    if (View3dState.CurrentApi == api_.get()) SetCurrentGlApi(nullptr);
    doneCurrent();
  }
}

void TGLSceneViewer::SetUnavailable() {
  if (!available_ && unavailableText_.size() > 0) return;
  available_ = false;
  unavailableText_ = QString::fromLatin1(kNeedOpenGLText);
  // The message stands where the picture would be; the 2-D views and the
  // rest of the window keep working.
  auto* label = new QLabel(unavailableText_, this);
  label->setObjectName(QStringLiteral("NoOpenGLMessage"));
  label->setAlignment(Qt::AlignCenter);
  label->setAutoFillBackground(true);
  label->setWordWrap(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(label);
}

void TGLSceneViewer::SetCamera(TGLCamera* camera) {
  if (camera == camera_) return;
  if (camera_ != nullptr && camera_->Scene != nullptr)
    static_cast<TGLScene*>(camera_->Scene)->UnregisterViewer(this);
  camera_ = camera != nullptr && camera->Scene != nullptr ? camera : nullptr;
  if (camera_ != nullptr) camera_->MarkTransformationChanged();
  Invalidate();
}

GlApi* TGLSceneViewer::ContextApi() { return api_.get(); }

void TGLSceneViewer::Invalidate() {
  if (invalidatePending_) return;
  invalidatePending_ = true;
  update();
}

void TGLSceneViewer::ChangeState(TGLState state, bool on) {
  if (initialised_ && available_ && renderMode_ == 0) {
    makeCurrent();
    GlApi* before = CurrentGlApi();
    SetCurrentGlApi(api_.get());
    if (on)
      EnableState(States, state);
    else
      DisableState(States, state);
    SetCurrentGlApi(before);
    doneCurrent();
  } else if (on) {
    States |= TGLStates(1) << static_cast<int>(state);
  } else {
    States &= ~(TGLStates(1) << static_cast<int>(state));
  }
  Invalidate();
}

void TGLSceneViewer::SetDepthTest(bool on) {
  if (on == depthTest_) return;
  depthTest_ = on;
  ChangeState(TGLState::DepthTest, on);
}
void TGLSceneViewer::SetFaceCulling(bool on) {
  if (on == faceCulling_) return;
  faceCulling_ = on;
  ChangeState(TGLState::CullFace, on);
}
void TGLSceneViewer::SetLighting(bool on) {
  if (on == lighting_) return;
  lighting_ = on;
  ChangeState(TGLState::Lighting, on);
}
void TGLSceneViewer::SetFogEnable(bool on) {
  if (on == fogEnable_) return;
  fogEnable_ = on;
  fog_.Changed = true;
  ChangeState(TGLState::Fog, on);
}
void TGLSceneViewer::SetBackgroundColor(const TColorVector& color) {
  if (color == background_) return;
  background_ = color;
  Invalidate();
}
void TGLSceneViewer::SetFogEnvironment(const TGLFogEnvironment& fog) {
  fog_ = fog;
  fog_.Changed = true;
  Invalidate();
}

void TGLSceneViewer::SetViewport(int32_t x, int32_t y, int32_t width, int32_t height) {
  viewport_ = {x, y, width, height};
  // The size follows the control, as after a resize.
  viewport_[2] = this->width();
  viewport_[3] = std::max(1, this->height());
  Invalidate();
}

void TGLSceneViewer::SetDefaultStates() {
  QOpenGLFunctions_1_1* f = api_->Functions();
  f->glLightModeli(kGlLightModelTwoSide, (ContextOptions & kRoTwoSideLighting) != 0 ? 1 : 0);
  EnableState(States, TGLState::Normalize);
  if (depthTest_) EnableState(States, TGLState::DepthTest);
  if (faceCulling_) EnableState(States, TGLState::CullFace);
  if (lighting_) EnableState(States, TGLState::Lighting);
  if (fogEnable_) EnableState(States, TGLState::Fog);
  f->glDepthFunc(kGlLequal);
  f->glHint(kGlPerspectiveCorrectionHint, kGlNicest);
}

void TGLSceneViewer::initializeGL() {
  if (View3dViewState.ForceContextFailure || !HasOpenGL11(context()) || Functions11(context()) == nullptr) {
    SetUnavailable();
    return;
  }
  api_ = std::make_unique<QtGlApi>(Functions11(context()));
  SetCurrentGlApi(api_.get());
  int maxLights = 8;
  api_->Functions()->glGetIntegerv(kGlMaxLights, &maxLights);
  maxLights_ = maxLights;
  States = 0;
  SetDefaultStates();
  viewport_ = {0, 0, width(), std::max(1, height())};
  initialised_ = true;
  // A new context holds none of the scene's lists.
  QObject::disconnect(contextGone_);
  contextGone_ = connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, [this] {
    ReleaseSceneLists(true);
    if (View3dState.CurrentApi == api_.get()) SetCurrentGlApi(nullptr);
    initialised_ = false;
  });
  ReleaseSceneLists(true);
}

void TGLSceneViewer::resizeGL(int w, int h) {
  viewport_[2] = w;
  viewport_[3] = std::max(1, h);
}

void TGLSceneViewer::ReleaseSceneLists(bool contextGone) {
  if (camera_ == nullptr || camera_->Scene == nullptr) return;
  static_cast<TGLScene*>(camera_->Scene)->ObjectRoot.ReleaseDisplayLists(contextGone);
}

void TGLSceneViewer::RenderFrame(const std::array<int32_t, 4>& vp, int32_t width, int32_t height, int32_t dpi) {
  if (camera_ == nullptr || camera_->Scene == nullptr) return;
  auto* scene = static_cast<TGLScene*>(camera_->Scene);
  QOpenGLFunctions_1_1* f = api_->Functions();
  f->glMatrixMode(kGlProjection);
  f->glLoadIdentity();
  camera_->SetProjection(vp[0], vp[1], vp[2], vp[3], width, height, dpi);
  f->glMatrixMode(kGlModelView);
  f->glLoadIdentity();
  scene->PrepareCamera(camera_);
  CameraPosition = camera_->WorldPosition();
  if (BeforeRender) BeforeRender();
  scene->SendLights(maxLights_);
  if (fogEnable_) {
    f->glEnable(gl::Fog);
    if (fog_.Changed) {
      const int mode = fog_.FogMode == TFogMode::Exp ? kGlExp : fog_.FogMode == TFogMode::Exp2 ? kGlExp2 : kGlLinear;
      f->glFogi(kGlFogMode, mode);
      f->glFogfv(kGlFogColor, fog_.FogColor.data());
      f->glFogf(kGlFogStart, fog_.FogStart);
      f->glFogf(kGlFogEnd, fog_.FogEnd);
      fog_.Changed = false;
    }
  } else {
    f->glDisable(gl::Fog);
  }
  scene->RenderPass(this, width, height);
  if (PostRender) PostRender();
}

void TGLSceneViewer::paintEvent(QPaintEvent* event) {
  QOpenGLWidget::paintEvent(event);
  invalidatePending_ = false;
  if (available_ && !View3dViewState.ForceContextFailure && isVisible() && !isValid() && context() == nullptr)
    SetUnavailable();
}

void TGLSceneViewer::paintGL() {
  if (!available_ || !initialised_ || renderMode_ != 0) return;
  if (camera_ != nullptr && camera_->Scene != nullptr) static_cast<TGLScene*>(camera_->Scene)->RegisterViewer(this);
  renderMode_ = 1;
  QElapsedTimer timer;
  if (Monitor) timer.start();
  SetCurrentGlApi(api_.get());
  QOpenGLFunctions_1_1* f = api_->Functions();
  // The 2-D painting of the last frame's AfterRender left its own states:
  // put the set back exactly.
  ApplyStates(States);
  f->glShadeModel(0x1D01);  // smooth
  f->glViewport(0, 0, int(width() * devicePixelRatio()), int(height() * devicePixelRatio()));
  f->glClearColor(background_[0], background_[1], background_[2], 1);
  f->glClear(kGlColorBufferBit | kGlDepthBufferBit);
  RenderFrame(viewport_, width(), height(), logicalDpiX());
  f->glFlush();
  if (Monitor) {
    ++frameCount_;
    const int64_t ns = timer.nsecsElapsed();
    accumulatedNs_ += frameCount_ == 2 ? 2 * ns : (frameCount_ > 2 ? ns : 0);
    if (accumulatedNs_ > 0) frameRate_ = static_cast<float>(frameCount_ * 1e9 / double(accumulatedNs_));
  }
  renderMode_ = 0;
  QPainter painter(this);
  FireAfterRender(painter);
}

void TGLSceneViewer::FireAfterRender(QPainter& painter) {
  canvas_ = &painter;
  if (AfterRender) AfterRender();
  canvas_ = nullptr;
}

QImage TGLSceneViewer::RenderToBitmap(const QSize& size, int32_t dpi) {
  if (!available_ || renderMode_ != 0 || size.isEmpty() || View3dViewState.ForceContextFailure) return {};
  renderMode_ = 3;
  const TGLStates kept = States;
  // The window's lists belong to its context: delete them there, so the
  // bitmap's context builds its own.
  if (initialised_) {
    makeCurrent();
    SetCurrentGlApi(api_.get());
    ReleaseSceneLists(false);
    doneCurrent();
  }
  QImage picture;
  {
    QOpenGLContext context;
    context.setFormat(CompatibilityFormat());
    QOffscreenSurface surface;
    surface.setFormat(context.format());
    surface.create();
    QOpenGLFunctions_1_1* f = nullptr;
    if (context.create() && context.makeCurrent(&surface) && HasOpenGL11(&context) &&
        (f = Functions11(&context)) != nullptr) {
      // No alpha channel: lines blended into it would leave pixels that are
      // not opaque, and the picture would not be the window's.
      QOpenGLFramebufferObjectFormat fboFormat;
      fboFormat.setAttachment(QOpenGLFramebufferObject::CombinedDepthStencil);
      fboFormat.setInternalTextureFormat(0x8051);  // GL_RGB8
      QOpenGLFramebufferObject fbo(size, fboFormat);
      fbo.bind();
      std::unique_ptr<QtGlApi> windowApi = std::move(api_);
      api_ = std::make_unique<QtGlApi>(f);
      SetCurrentGlApi(api_.get());
      f->glLightModeli(kGlLightModelTwoSide, (ContextOptions & kRoTwoSideLighting) != 0 ? 1 : 0);
      f->glDepthFunc(kGlLequal);
      f->glHint(kGlPerspectiveCorrectionHint, kGlNicest);
      ApplyStates(States);
      f->glClearColor(background_[0], background_[1], background_[2], 1);
      f->glViewport(0, 0, size.width(), size.height());
      f->glClear(kGlColorBufferBit | kGlDepthBufferBit);
      ForgetPolygonModes();
      ResetMaterialColors();
      RenderFrame({0, 0, size.width(), size.height()}, size.width(), size.height(),
                  dpi != 0 ? dpi : logicalDpiX());
      ReleaseSceneLists(true);  // forgotten: the context goes with this block
      f->glFinish();
      picture = fbo.toImage().convertToFormat(QImage::Format_RGB888);
      fbo.release();
      api_ = std::move(windowApi);
      SetCurrentGlApi(api_.get());
      context.doneCurrent();
    }
  }
  States = kept;
  renderMode_ = 0;
  if (picture.isNull()) return picture;
  QPainter painter(&picture);
  FireAfterRender(painter);
  painter.end();
  update();
  return picture;
}

void TGLSceneViewer::mousePressEvent(QMouseEvent* event) {
  if (OnMouseDown) OnMouseDown(event);
}
void TGLSceneViewer::mouseMoveEvent(QMouseEvent* event) {
  if (OnMouseMove) OnMouseMove(event);
}
void TGLSceneViewer::mouseReleaseEvent(QMouseEvent* event) {
  if (OnMouseUp) OnMouseUp(event);
}
void TGLSceneViewer::mouseDoubleClickEvent(QMouseEvent* event) {
  // The press handler measures the double-click time itself.
  if (OnMouseDown) OnMouseDown(event);
}

}  // namespace voq
