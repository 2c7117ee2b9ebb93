#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace viz
{
namespace scene
{
class ISceneManager;
class ISceneUserDataSerializer;
} // namespace scene
} // namespace viz

namespace test
{

//! The bytes of the manager's scene as its XML writer produces them.
std::vector<uint8_t> saveSceneBytes(viz::scene::ISceneManager* manager,
                                    viz::scene::ISceneUserDataSerializer* userData = nullptr);
//! Loads the bytes as a scene file into the manager.
bool loadSceneBytes(viz::scene::ISceneManager* manager, const std::vector<uint8_t>& bytes,
                    viz::scene::ISceneUserDataSerializer* userData = nullptr);
//! The bytes of a text in one byte per character, as a hand-written scene file would be.
std::vector<uint8_t> sceneText(const std::string& text);

/*! A small scene, saved: a group "group" at (1, 2, 3) holding a cube "cube" with a rotation
    animator and a shininess of 20, a light "light" of radius 50, a camera "camera" and a
    billboard "billboard" of 4 by 2. */
std::vector<uint8_t> sampleSceneBytes();

} // namespace test
