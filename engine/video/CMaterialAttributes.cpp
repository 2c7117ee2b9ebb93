/*
 * Converts a material to a named attribute list and back. Both directions share the flag and
 * texture name tables, so what one writes the other finds under the same name. When reading,
 * colours, floats and the depth comparison are stored only if they differ, and a bit in DirtyFlags
 * is raised with them. Colour changes also touch the derived EMF_COLOR_MATERIAL_IN_USE bit, which
 * updateColorMaterialInUse recomputes from the material's current state.
 */
#include "engine/video/CMaterialAttributes.h"

#include <cstring>

#include "engine/io/CAttributes.h"
#include "engine/video/IVideoDriver.h"

namespace viz
{
namespace video
{

namespace
{

// Ties an attribute name to one switch bit. After renaming an entry, a list stored under the old
// name would read as the default for that switch.
struct SFlagName
{
    const c8* Name;
    E_MATERIAL_FLAG Flag;
};

// Written in two groups with "ZBufferFunc" between them.
const SFlagName FirstFlags[] = {{"Wireframe", EMF_WIREFRAME},
                                {"GouraudShading", EMF_GOURAUD_SHADING},
                                {"Lighting", EMF_LIGHTING},
                                {"ZWriteEnable", EMF_ZWRITE_ENABLE},
                                {"ZBuffer", EMF_ZBUFFER}};
const SFlagName LastFlags[] = {{"BackfaceCulling", EMF_BACK_FACE_CULLING},
                               {"FrontfaceCulling", EMF_FRONT_FACE_CULLING},
                               {"FogEnable", EMF_FOG_ENABLE},
                               {"NormalizeNormals", EMF_NORMALIZE_NORMALS}};

// Indexed by texture layer. Raising MATERIAL_MAX_TEXTURES without adding names here would leave
// null entries for the loops below.
const c8* const TextureNames[MATERIAL_MAX_TEXTURES] = {"Texture1", "Texture2", "Texture3",
                                                       "Texture4"};

// Vertex colours drive ambient and diffuse while lighting is off, the
// colour-material request is on, or the two colours are equal.
void updateColorMaterialInUse(SMaterial& material)
{
    const bool inUse = !(material.Flags & EMF_LIGHTING) || (material.HashValue & 1) ||
                       material.AmbientColor == material.DiffuseColor;
    // Both sides are compared as booleans, since the masked flag is a bit value and need not be 1.
    // Without a change the dirty flags stay as they are.
    if (((material.Flags & EMF_COLOR_MATERIAL_IN_USE) != 0) == inUse)
        return;
    if (inUse)
        material.Flags |= EMF_COLOR_MATERIAL_IN_USE;
    else
        material.Flags &= ~EMF_COLOR_MATERIAL_IN_USE;
    material.DirtyFlags |= EMD_TYPE_AND_FLAGS;
}

// field must belong to material, because the dirty bit goes to that object. The caller picks the
// bit: diffuse has its own, EMD_DIFFUSE, and the other colours use EMD_OTHER.
void setColor(SColor& field, SColor value, u32 dirty, SMaterial& material)
{
    if (field == value)
        return;
    field = value;
    material.DirtyFlags |= dirty;
}

// Compares exactly, without a tolerance, so even the smallest difference marks the material dirty.
void setFloat(f32& field, f32 value, SMaterial& material)
{
    if (field == value)
        return;
    field = value;
    material.DirtyFlags |= EMD_OTHER;
}

} // namespace

io::IAttributes* createAttributesFromMaterial(IVideoDriver* driver, const SMaterial& material)
{
    io::CAttributes* attr = VIZ_NEW io::CAttributes(driver);
    if (!attr)
        return nullptr;
    attr->addEnum("Type", material.MaterialType, sBuiltInMaterialTypeNames, false);

    attr->addColor("Ambient", material.AmbientColor, false);
    attr->addColor("Diffuse", material.DiffuseColor, false);
    attr->addColor("Emissive", material.EmissiveColor, false);
    attr->addColor("Specular", material.SpecularColor, false);

    attr->addFloat("Shininess", material.Shininess, false);
    attr->addFloat("Param1", material.Param1, false);
    attr->addFloat("Param2", material.Param2, false);

    for (u32 i = 0; i < MATERIAL_MAX_TEXTURES; ++i)
        attr->addTexture(TextureNames[i], material.TextureLayer[i].Texture, false);

    for (const SFlagName& f : FirstFlags)
        attr->addBool(f.Name, (material.Flags & f.Flag) != 0, false);
    attr->addInt("ZBufferFunc", static_cast<s32>(material.ZBufferFunc & 7), false);
    for (const SFlagName& f : LastFlags)
        attr->addBool(f.Name, (material.Flags & f.Flag) != 0, false);
    return attr;
}

void fillMaterialStructureFromAttributes(IVideoDriver* driver, SMaterial& material,
                                         io::IAttributes* attributes)
{
    if (!attributes)
        return;

    // Type 0 is the fallback: it stays when the driver is null or no renderer bears the listed
    // name.
    if (material.MaterialType != 0) {
        material.MaterialType = 0;
        material.DirtyFlags |= EMD_TYPE_AND_FLAGS;
    }
    const core::stringc type = attributes->getAttributeAsString("Type");
    const u32 rendererCount = driver ? driver->getMaterialRendererCount() : 0;
    for (u32 i = 0; i < rendererCount; ++i) {
        const c8* name = driver->getMaterialRendererName(i);
        // The match is exact and case-sensitive, and the first renderer with the name wins; its
        // index becomes the type.
        if (name && std::strcmp(name, type.c_str()) == 0) {
            if (material.MaterialType != static_cast<s32>(i)) {
                material.MaterialType = static_cast<s32>(i);
                material.DirtyFlags |= EMD_TYPE_AND_FLAGS;
            }
            break;
        }
    }

    const SColor ambient = attributes->getAttributeAsColor("Ambient");
    if (material.AmbientColor != ambient) {
        setColor(material.AmbientColor, ambient, EMD_OTHER, material);
        updateColorMaterialInUse(material);
    }
    const SColor diffuse = attributes->getAttributeAsColor("Diffuse");
    // This second recomputation sees both new colours. With lighting on and the request off, going
    // from white ambient and red diffuse to green for both, the bit stays clear after the ambient
    // step and is set here.
    if (material.DiffuseColor != diffuse) {
        setColor(material.DiffuseColor, diffuse, EMD_DIFFUSE, material);
        updateColorMaterialInUse(material);
    }
    setColor(material.EmissiveColor, attributes->getAttributeAsColor("Emissive"), EMD_OTHER,
             material);
    setColor(material.SpecularColor, attributes->getAttributeAsColor("Specular"), EMD_OTHER,
             material);
    setFloat(material.Shininess, attributes->getAttributeAsFloat("Shininess"), material);
    setFloat(material.Param1, attributes->getAttributeAsFloat("Param1"), material);
    setFloat(material.Param2, attributes->getAttributeAsFloat("Param2"), material);

    for (u32 i = 0; i < MATERIAL_MAX_TEXTURES; ++i)
        material.setTexture(i, attributes->getAttributeAsTexture(TextureNames[i]));

    // setFlag marks each switch dirty as its hash part needs and recomputes
    // the colour-material state when lighting changes.
    for (const SFlagName& f : FirstFlags)
        material.setFlag(f.Flag, attributes->getAttributeAsBool(f.Name));
    // Only the comparison bits are replaced; other bits of the word stay.
    const u32 func = static_cast<u32>(attributes->getAttributeAsInt("ZBufferFunc")) & 7;
    // With func 3, a word of 0x1A has comparison bits 2, so it becomes 0x1B and keeps its upper
    // bits.
    if ((material.ZBufferFunc & 7) != func) {
        material.ZBufferFunc = (material.ZBufferFunc & ~7u) | func;
        material.DirtyFlags |= EMD_OTHER;
    }
    for (const SFlagName& f : LastFlags)
        material.setFlag(f.Flag, attributes->getAttributeAsBool(f.Name));
}

} // namespace video
} // namespace viz
