/*
 * Sets up fixed-function texture stages and blend factors for three blend modes, and undoes them
 * when the material is left. A Param1 outside those modes keeps just the basic render states.
 */
#include "swf/render/material_renderer_swf_player.h"

#include "engine/video/SMaterial.h"
#include "engine/video/gles/CCommonGLDriver.h"

using namespace viz;
using namespace viz::video;

namespace swfplayer
{

void MaterialRenderer_SwfPlayer::onSetMaterial(const SMaterial& material,
                                               const SMaterial& lastMaterial, bool reset,
                                               IMaterialRendererServices* services)
{
    Driver->disableTextures(2);
    // Unit 1 reads only GL_PREVIOUS, yet it gets a texture too, because a fixed-function unit
    // without one enabled is passed over, combiner included.
    Driver->setTexture(1, material.TextureLayer[0].Texture);
    Driver->setTexture(0, material.TextureLayer[0].Texture);
    Driver->setBasicRenderStates(material, lastMaterial, reset);

    GLenum source = 0;
    GLenum destination = 0;
    switch (static_cast<int>(material.Param1)) {
    case 3: // multiply
        source = GL_DST_COLOR;
        destination = GL_ONE_MINUS_SRC_ALPHA;
        break;
    case 4: // screen
        source = GL_ONE;
        destination = GL_ONE_MINUS_SRC_COLOR;
        break;
    case 13: // overlay
        source = GL_DST_COLOR;
        destination = GL_ONE;
        break;
    default:
        return;
    }

    texEnv(GL_TEXTURE_ENV_MODE, GL_MODULATE);
    selectUnit(1);
    // Unit 1 outputs the colour of unit 0 times its alpha, with that alpha.
    texEnv(GL_TEXTURE_ENV_MODE, GL_COMBINE);
    texEnv(GL_COMBINE_ALPHA, GL_REPLACE);
    texEnv(GL_SRC0_ALPHA, GL_PREVIOUS);
    texEnv(GL_OPERAND0_ALPHA, GL_SRC_ALPHA);
    texEnv(GL_COMBINE_RGB, GL_MODULATE);
    texEnv(GL_SRC0_RGB, GL_PREVIOUS);
    texEnv(GL_SRC1_RGB, GL_PREVIOUS);
    texEnv(GL_OPERAND0_RGB, GL_SRC_ALPHA);
    texEnv(GL_OPERAND1_RGB, GL_SRC_COLOR);
    texEnvScale(1.0f);
    // The source arrives as colour times alpha. For multiply with colour 0.5, alpha 0.5 and frame
    // 0.8 this gives 0.25 * 0.8 + 0.8 * 0.5 = 0.6.
    platform::gl.glBlendFunc(source, destination);
    platform::gl.glEnable(GL_BLEND);
}

void MaterialRenderer_SwfPlayer::onUnsetMaterial()
{
    // Unit 1 is put back first and unit 0 selected again, so the calls after this branch act on
    // unit 0.
    if (hasMultitexture()) {
        selectUnit(1);
        texEnv(GL_TEXTURE_ENV_MODE, GL_MODULATE);
        texEnv(GL_OPERAND2_RGB, GL_SRC_COLOR);
        selectUnit(0);
    }
    texEnv(GL_TEXTURE_ENV_MODE, GL_MODULATE);
    texEnvScale(1.0f);
    texEnv(GL_SRC1_RGB, GL_PREVIOUS);
    platform::gl.glDisable(GL_BLEND);
}

} // namespace swfplayer
