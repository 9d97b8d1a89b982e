/*
 * Copies the outline settings into the sheet under the shader's property names, then adds the
 * inverse of the projection. The projection is converted to its texture form before it is
 * inverted, so that the result undoes the clip space drawn into a texture.
 */
#include "game/fx/PostProcessOutlineRenderer.h"

#include "engine/Camera.h"
#include "game/fx/PostProcessOutline.h"

void PostProcessOutlineRenderer::Render(const PostProcessOutline& settings, const eng::Camera& camera,
                                        eng::Material& sheet) const {
    sheet.shader = kShader;
    sheet.SetColor("_Color", settings.color);
    sheet.SetFloat("_Scale", static_cast<float>(settings.scale));
    sheet.SetFloat("_DepthThreshold", settings.depthThreshold);
    sheet.SetFloat("_NormalThreshold", settings.normalThreshold);
    sheet.SetFloat("_DepthNormalThreshold", settings.depthNormalThreshold);
    sheet.SetFloat("_DepthNormalThresholdScale", settings.depthNormalThresholdScale);
    eng::Mat4 clipToView;
    // A singular projection (a zero field of view) leaves identity, which the shader still reads safely.
    TextureProjection(camera.projectionMatrix()).Inverse(clipToView);
    sheet.SetMatrix("_ClipToView", clipToView);
}

eng::Mat4 PostProcessOutlineRenderer::TextureProjection(const eng::Mat4& projection) {
    eng::Mat4 m = projection;
    for (int col = 0; col < 4; ++col) {
        // Row 1 produces clip-space y, so negating it turns the picture upside down.
        m.At(1, col) = -projection.At(1, col);
        // Row 2 produces z and row 3 w, so the new z is (z + w) / 2: after the divide by w, depth
        // -1 becomes 0, 0 becomes 0.5 and 1 stays 1.
        m.At(2, col) = 0.5f * projection.At(2, col) + 0.5f * projection.At(3, col);
    }
    return m;
}
