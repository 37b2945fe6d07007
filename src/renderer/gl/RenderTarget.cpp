/*
 * Allocates the size-dependent GL storage that the passes draw into: a colour texture attached to
 * a framebuffer, and a depth renderbuffer. Both ensure methods return early when the size is
 * unchanged. They report a refusal by the driver as false and drain pending GL errors, so those
 * errors are not read as a later frame's.
 */
#include "renderer/gl/RenderTarget.h"

namespace tess::gl {

namespace {

// Clears the pending GL errors; true when there were any.
bool drainErrors(GlFunctions& gl) {
    bool any = false;
    // The loop stops after 16 reads, so a driver that keeps reporting errors cannot hold it
    // forever.
    for (int i = 0; i < 16 && gl.glGetError() != GL_NO_ERROR; ++i) {
        any = true;
    }
    return any;
}

}  // namespace

bool RenderTarget::ensure(GlFunctions& gl, int width, int height) {
    if (ready() && width_ == width && height_ == height) {
        return true;
    }
    // The old texture and framebuffer are dropped before the new ones are made, so a failed resize
    // leaves the target empty rather than at its old size.
    reset();
    texture_ = Texture(gl);
    gl.glBindTexture(GL_TEXTURE_2D, texture_.name());
    gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                    nullptr);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl.glBindTexture(GL_TEXTURE_2D, 0);
    framebuffer_ = Framebuffer(gl);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_.name());
    gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_.name(),
                              0);
    const bool complete = gl.glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // A refused size leaves errors behind that are not the next frame's.
    drainErrors(gl);
    if (!complete) {
        reset();
        return false;
    }
    width_ = width;
    height_ = height;
    return true;
}

void RenderTarget::reset() {
    framebuffer_.reset();
    texture_.reset();
    width_ = 0;
    height_ = 0;
}

bool DepthBuffer::ensure(GlFunctions& gl, int width, int height) {
    if (buffer_ && width_ == width && height_ == height) {
        return true;
    }
    // The renderbuffer name is kept across resizes, and only its storage is respecified.
    if (!buffer_) {
        buffer_ = Renderbuffer(gl);
    }
    gl.glBindRenderbuffer(GL_RENDERBUFFER, buffer_.name());
    gl.glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT32F, width, height);
    gl.glBindRenderbuffer(GL_RENDERBUFFER, 0);
    if (drainErrors(gl)) {
        // Zeroed sizes make the next call retry the storage, even at the same size.
        width_ = height_ = 0;
        return false;
    }
    width_ = width;
    height_ = height;
    return true;
}

}  // namespace tess::gl
