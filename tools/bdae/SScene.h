#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/bdae/SAnimationLibrary.h"

namespace tools
{
namespace bdae
{

// A scene as CSceneWriter writes it into a ".bdae" file. Indices name
// elements of the scene's own lists; empty texts are written as null slots.

struct SColor4
{
    uint8_t R = 255, G = 255, B = 255, A = 255;
};

struct SImage
{
    std::string Name;
    std::string FileName;
};

//! A texture of an effect parameter: a sampler slot of the effect and its
//! transformation.
struct STexture
{
    int32_t Sampler = 0;
    float OffsetU = 0.f, OffsetV = 0.f, Rotation = 0.f, ScaleU = 1.f, ScaleV = 1.f;
};

//! A colour (or, with HasColor false, a colour slot without a value) or a
//! texture list.
struct SParameter
{
    bool IsTexture = false;
    bool HasColor = true;
    SColor4 Color;
    std::vector<STexture> Textures;
};

struct SEffect
{
    std::string Name;
    SParameter Ambient, Diffuse, Specular, Emissive, Further, Transparent;
    float Shininess = 0.f;
    float Transparency = 1.f;
    bool DoubleSided = false;
    //! Indices into ImageSlots.
    std::vector<int32_t> SamplerSlots;
    //! Indices into the scene's images.
    std::vector<int32_t> ImageSlots;
};

struct SMaterial
{
    std::string Name;
    std::string AnimationTarget;
    //! Index of the effect; -1 writes none.
    int32_t Effect = 0;
    bool Additive = false;
    SColor4 Color;
    int32_t BaseImage = -1;
    int32_t ReflectionImage = -1;
    float Parameter1 = 0.f;
    uint32_t Transparent = 0;
    bool BackFaceCulling = true;
    bool FrontFaceCulling = false;
};

//! A separate vertex stream: component type and values as bytes.
struct SStream
{
    int32_t Type = 6;
    int32_t ValueCount = 0;
    std::vector<uint8_t> Values;
};

//! One stream of the interleaved block: where its component sits in a
//! vertex, its type, and the scale and offset of a quantised component.
struct SInterleavedStream
{
    int32_t Offset = 0;
    int32_t Type = 6;
    bool HasScaleOffset = false;
    float Scale[3] = {1.f, 1.f, 1.f};
    float Bias[3] = {0.f, 0.f, 0.f};
};

struct SMeshBuffer
{
    int32_t Primitive = 0;
    int8_t Position = 0, Normal = -1, TexCoord0 = -1, TexCoord1 = -1, Color = -1;
    std::vector<uint16_t> Indices;
    int16_t FirstVertex = 0, LastVertex = 0;
    float Box[6] = {-1.f, -1.f, -1.f, 1.f, 1.f, 1.f};
};

struct SGeometry
{
    std::string Name;
    bool Skip = false;
    bool Interleaved = false;
    //! Separate layout.
    std::vector<SStream> Streams;
    //! Interleaved layout.
    int32_t Stride = 0;
    int32_t VertexCount = 0;
    std::vector<SInterleavedStream> Layout;
    std::vector<uint8_t> VertexData;

    std::vector<SMeshBuffer> Buffers;
    float Box[6] = {-1.f, -1.f, -1.f, 1.f, 1.f, 1.f};
};

struct SCamera
{
    std::string Name;
    uint32_t Projection = 0;
    float XFovOrMag = 45.f;
    float Aspect = 1.f;
    std::string Target;
};

struct SLight
{
    std::string Name;
    uint32_t Kind = 0;
    SColor4 Color;
    float Intensity = 255.f;
    bool HasParameters = true;
    float Attenuation[3] = {1.f, 0.f, 0.f};
    float OuterCone = 45.f;
    float Falloff = 2.f;
};

//! The arrays of a skin, in the order the record holds them.
enum E_SKIN_ARRAY
{
    ESA_NONE = 0,
    ESA_INVERSE_BIND_MATRICES,
    ESA_WEIGHTS,
    ESA_INFLUENCE_COUNTS,
    ESA_INFLUENCES,
    ESA_JOINT_BOXES
};

//! A skin: its source ("#" and the name of a geometry or a controller),
//! the bind-shape matrix, its joints (scope ids of nodes) with one inverse
//! bind matrix each (16 floats, the engine's element order), the weights,
//! one influence count per source vertex and the (joint, weight index)
//! pairs of all vertices in vertex order; joint boxes (6 floats each) only
//! when given. Arrays are written as given, so skins that do not fit their
//! source can be written too.
struct SSkin
{
    std::string Source;
    float BindShape[16] = {1.f, 0.f, 0.f, 0.f, 0.f, 1.f, 0.f, 0.f,
                           0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 0.f, 1.f};
    std::vector<std::string> Joints;
    std::vector<float> InverseBindMatrices;
    std::vector<float> Weights;
    std::vector<uint8_t> InfluenceCounts;
    std::vector<uint16_t> Influences;
    std::vector<float> JointBoxes;
    //! Written instead of the number of joints when not -1.
    int32_t JointCount = -1;
    //! This array is written after everything else, so that one too short
    //! for the skin ends at the end of the file.
    E_SKIN_ARRAY Last = ESA_NONE;
};

//! A morph: its base ("#" and a name), method (0 normalized, else
//! relative), targets as indices of the scene's geometries and their
//! initial weights.
struct SMorph
{
    std::string Base;
    uint32_t Method = 0;
    std::vector<int32_t> Targets;
    std::vector<float> Weights;
    //! Written instead of the number of targets when not -1.
    int32_t TargetCount = -1;
};

//! A controller record: its kind (0 skin, 1 morph), name and the data of
//! its kind.
struct SController
{
    uint32_t Kind = 0;
    std::string Name;
    SSkin Skin{};
    SMorph Morph{};
};

struct SInstance;

//! A category of a modular skin: its name, the module shown at first (by
//! its name, the URL of its controller instance) and the modules, each a
//! controller instance.
struct SModularCategory
{
    std::string Name;
    std::string Shown;
    std::vector<SInstance> Modules;
};

//! A material bound to a mesh buffer: by index in this file, or by URL
//! in another file.
struct SBinding
{
    std::string FileName;
    std::string Url;
    int32_t Index = 0;
};

struct SInstance
{
    uint32_t Kind = 3;
    std::string FileName;
    std::string Url;
    std::vector<SBinding> Bindings;
    int32_t RenderingLayer = 0;
    //! Kind 11, a modular skin: its categories, the last
    //! FurtherCategories of them only getting a slot.
    std::vector<SModularCategory> Categories{};
    int32_t FurtherCategories = 0;
    //! Written instead of the number of reported categories when not -1.
    int32_t CategoryCount = -1;
    //! Emitter instances: "#" and the UID of each node carrying forces.
    std::vector<std::string> Forces = {};
};

//! An emitter: shape (0 box, 1 sphere, 2 cylinder) and direction kind
//! (0 random, 1 given, 2 variation only) with their blocks (empty writes
//! none), and the particle parameters.
struct SEmitter
{
    std::string Name;
    int32_t Shape = 0;
    std::vector<float> ShapeBlock;
    int32_t MaxParticles = 100;
    float BirthRate = 1.f;
    float Life = 1.f, LifeVariation = 0.f;
    float TargetSize = 1.f, SizeVariation = 0.f, SizeGrowthTime = 0.f, SizeFadeTime = 0.f;
    float Speed = 0.f, SpeedVariation = 0.f;
    int32_t DirectionKind = 0;
    std::vector<float> DirectionBlock;
    float AnimOffset = 0.f, AnimOffsetVariation = 0.f;
    int32_t AnimKeyMappingType = 0;
    float AnimLength = 0.f, AnimLengthVariation = 0.f;
    float AnimScaleMultiplier = 1.f, AnimScaleMultiplierVariation = 0.f;
};

//! A force: kind (0 gravity, 1 wind, 2 deflector, others build nothing)
//! and its parameter block as words.
struct SForce
{
    std::string Name;
    int32_t Kind = 0;
    std::vector<uint32_t> Words;

    //! type 0 planar, else spherical.
    static SForce gravity(const std::string& name, float strength, float decay, int32_t type);
    static SForce wind(const std::string& name, float strength, float decay, int32_t shape,
                       float turbulence, float frequency, float scale);
    static SForce deflector(const std::string& name, float bounce, float variation, float chaos,
                            float friction, float inheritVelocity, float width, float length);
};

struct SBillboard
{
    uint32_t Mode = 0;
    uint32_t Facing = 0;
    float FirstAxis[3] = {0.f, 0.f, 1.f};
    float SecondAxis[3] = {0.f, 1.f, 0.f};
};

struct SNode
{
    std::string UID, Name, ScopeID;
    float Position[3] = {0.f, 0.f, 0.f};
    //! X, Y, Z, W.
    float Rotation[4] = {0.f, 0.f, 0.f, 1.f};
    float Scale[3] = {1.f, 1.f, 1.f};
    std::vector<SNode> Children;
    std::vector<SInstance> Instances;
    std::string UserProperty;
    bool IsBillboard = false;
    SBillboard Billboard;
};

struct SVisualScene
{
    std::string Name;
    std::string DisplayName;
    std::vector<SNode> Nodes;
};

struct SSceneInstance
{
    uint32_t Kind = 6;
    std::string Url;
};

struct SScene
{
    std::string Version = "0,0,0,324";
    uint32_t UpAxis = 1;
    std::vector<SImage> Images;
    std::vector<SEffect> Effects;
    std::vector<SMaterial> Materials;
    std::vector<SGeometry> Geometries;
    std::vector<SController> Controllers;
    std::vector<SCamera> Cameras;
    std::vector<SLight> Lights;
    std::vector<SEmitter> Emitters;
    std::vector<SForce> Forces;
    std::vector<SVisualScene> VisualScenes;
    std::vector<SSceneInstance> SceneInstances;
    SAnimationLibrary Animation;
};

} // namespace bdae
} // namespace tools
