#pragma once

#include <map>
#include <string>
#include <vector>

namespace viz
{
namespace video
{
class ITexture;
}
} // namespace viz

//! One ingredient a mini-game of a recipe shows: its key in the script,
//! its type and its name.
struct RecipeIngredient
{
    std::string key;
    std::string type;
    std::string name;
};

//! The record of one recipe, read from its script.
struct RecipeInformation
{
    int index = -1;
    std::string name;
    std::string icon;
    std::string title;
    std::string description;
    std::string endScene;
    std::string endSceneAnim;
    std::string ingredientContent;
    std::string ingredientDirection;
    std::string level;
    int score = 0;
    //! The finished dish; its count is kept by whoever writes it.
    viz::video::ITexture* capturedScreen = nullptr;
    std::vector<std::string> minigames;
    std::map<std::string, std::vector<RecipeIngredient>> ingredients;
    //! Per mini-game, the script global that holds its configuration table.
    std::map<std::string, std::string> config;
};
