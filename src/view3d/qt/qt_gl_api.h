#pragma once
// GlApi over the OpenGL 1.1 functions of the current Qt context.
#include <QOpenGLFunctions_1_1>

#include "view3d/gl_api.h"

namespace voq {

class QtGlApi : public GlApi {
 public:
  explicit QtGlApi(QOpenGLFunctions_1_1* f) : f_(f) {}
  QOpenGLFunctions_1_1* Functions() const { return f_; }

  void Enable(GLenum cap) override { f_->glEnable(cap); }
  void Disable(GLenum cap) override { f_->glDisable(cap); }
  void Materialfv(GLenum face, GLenum name, const float* values) override { f_->glMaterialfv(face, name, values); }
  void Materiali(GLenum face, GLenum name, int32_t value) override { f_->glMateriali(face, name, value); }
  void PolygonMode(GLenum face, GLenum mode) override { f_->glPolygonMode(face, mode); }
  void BlendFunc(GLenum source, GLenum destination) override { f_->glBlendFunc(source, destination); }
  GLuint GenLists(int32_t range) override { return f_->glGenLists(range); }
  void NewList(GLuint list, GLenum mode) override { f_->glNewList(list, mode); }
  void EndList() override { f_->glEndList(); }
  void CallList(GLuint list) override { f_->glCallList(list); }
  void DeleteLists(GLuint list, int32_t range) override { f_->glDeleteLists(list, range); }
  GLenum GetError() override { return f_->glGetError(); }
  void PushMatrix() override { f_->glPushMatrix(); }
  void PopMatrix() override { f_->glPopMatrix(); }
  void MultMatrixf(const float* matrix) override { f_->glMultMatrixf(matrix); }
  void PushAttrib(uint32_t mask) override { f_->glPushAttrib(mask); }
  void PopAttrib() override { f_->glPopAttrib(); }
  void LineWidth(float width) override { f_->glLineWidth(width); }
  void LineStipple(int32_t factor, uint16_t pattern) override { f_->glLineStipple(factor, pattern); }
  void Begin(GLenum mode) override { f_->glBegin(mode); }
  void End() override { f_->glEnd(); }
  void Color3f(float r, float g, float b) override { f_->glColor3f(r, g, b); }
  void Vertex3f(float x, float y, float z) override { f_->glVertex3f(x, y, z); }
  void RasterPos3f(float x, float y, float z) override { f_->glRasterPos3f(x, y, z); }
  void Bitmap(int32_t width, int32_t height, float xOrigin, float yOrigin, float xMove, float yMove,
              const uint8_t* bits) override {
    f_->glBitmap(width, height, xOrigin, yOrigin, xMove, yMove, bits);
  }
  void Normal3fv(const float* normal) override { f_->glNormal3fv(normal); }
  void Color4fv(const float* color) override { f_->glColor4fv(color); }
  void TexCoord2fv(const float* point) override { f_->glTexCoord2fv(point); }
  void ColorMaterial(GLenum face, GLenum mode) override { f_->glColorMaterial(face, mode); }
  void Frustum(double left, double right, double bottom, double top, double zNear, double zFar) override {
    f_->glFrustum(left, right, bottom, top, zNear, zFar);
  }
  void Ortho(double left, double right, double bottom, double top, double zNear, double zFar) override {
    f_->glOrtho(left, right, bottom, top, zNear, zFar);
  }
  void Lightfv(GLenum light, GLenum name, const float* values) override { f_->glLightfv(light, name, values); }
  void Lightf(GLenum light, GLenum name, float value) override { f_->glLightf(light, name, value); }

 private:
  QOpenGLFunctions_1_1* f_;
};

}  // namespace voq
