#include "engine/ps/PSManager.h"

namespace viz
{
namespace ps
{

PSManager& PSManager::getInstance()
{
    static PSManager instance;
    return instance;
}

} // namespace ps
} // namespace viz
